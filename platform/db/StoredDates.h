#pragma once
// Dates and times as the database stores them: "yyyy-mm-dd", "hh:mm:ss" and
// "yyyy-mm-dd hh:mm:ss". Day 0 (30 December 1899) is an ordinary date here, not "no date".
#include "platform/db/DataSetTypes.h"
#include "platform/rtl/TDateTime.h"
#include <QDate>
#include <QString>

namespace qor::db {
// The stored text of a value for a date (ftDate), time (ftTime) or timestamp column.
QString StoredDateTime(TDateTime value, TFieldType type);
// The stored text of a calendar date.
QString StoredDate(const QDate& date);
// Reads any of the stored forms (also with "T" or fractions of seconds); false when invalid.
bool ParseStoredDateTime(const QString& text, TDateTime& value);
// The stored text of a parameter value whose column type is not known: a date when it has no
// time of day, a time when it has no date, else both.
QByteArray StoredDateTimeText(double value);
}  // namespace qor::db
