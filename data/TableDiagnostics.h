#pragma once
// Diagnostics and bulk operations around tables: field dumps, the missing-table report, field
// tests, opening and closing the data sets of a component, and packing a table file.
#include <QString>

class QORTable;
class QObject;
class QWidget;

void ShowFields(QORTable* table, const QString& caption);
void ShowFieldDefs(QORTable* table, const QString& caption);
// True, after "Missing Table: <name>" is reported, when the table is null.
bool MissingTableMsg(const QString& tableName, QORTable* table);
// Whether the table has the field; false, without a report, when it cannot be opened.
bool FieldExists(const QString& fieldName, const QString& tableName);
void OpenAll(QObject* owner);
void CloseAll(QObject* owner);
// Packs the table file on the server: the rows affected, -1 after " - Failed" on failure.
int SqlPackFile(const QString& fileName, QWidget* log);
