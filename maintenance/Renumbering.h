#pragma once
// Technician tools that shift record IDs and every value that refers to them by one offset,
// or set one column of one record.
#include <QString>

class QorAdsConnection;
class QWidget;

// Shifts every ID column of the fixed renumbering list by the offset, in one transaction: a
// failing statement undoes every table. Columns the dictionary lacks are skipped. True when the
// shift was kept.
bool SqlRenumberAll(QorAdsConnection* connection, int offset, QWidget* log);
// Shifts one integer column; the rows affected, or -1 on failure (also for a name the
// dictionary lacks).
int SqlRenumberInteger(QorAdsConnection* connection, const QString& table, const QString& column, int offset,
                       QWidget* log);
// Shifts one column of numbers held as digits, keeping each value's width; -1 on failure,
// also when a value is not all digits (then nothing is changed).
int SqlRenumberString(QorAdsConnection* connection, const QString& table, const QString& column, int offset,
                      QWidget* log);
// Sets the column of the record whose Id is id; the rows affected, or -1.
int SqlIdRenumber(const QString& table, const QString& column, int newValue, int id);
