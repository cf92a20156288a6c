#pragma once
// Technician tools for the health of the table files: reindex or pack the tables checked in a
// list, and delete the records whose integer key is empty.
#include <QString>

class TCheckListBox;
class QWidget;

// Reindexes each checked table of the list, in list order.
void SqlReindexFiles(TCheckListBox* list, QWidget* log);
// The rows the statement reports, or -1 after " - failed" is written in red.
int SqlReindexFile(const QString& fileName, QWidget* log);
// Packs and reindexes each checked table of the list, in list order.
void SqlPackFiles(TCheckListBox* list, QWidget* log);
// Deletes the records whose field is null or 0: their number, or -1 on failure (also for a
// table or field the dictionary lacks).
int SqlRemoveEmptyInteger(const QString& table, const QString& field, QWidget* log);
