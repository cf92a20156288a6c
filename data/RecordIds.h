#pragma once
// Record IDs from the database-wide counter, series numbers kept in the System table, the
// highest ID in use, the cases that use an ID, and data-source states as text.
#include <QString>

class TAdsConnection;
class TDataSource;

// A new record ID from the counter table NextNumber; 0 when none could be drawn, after one report
// of the refusal.
int GetNewID();
// The highest ID in use over every table that takes IDs from the counter, but for one the counter
// keeps out of its way (see platform/db/schema/IdCounter.h); 0 when none. A null connection means
// one of its own.
int GetHighestID(TAdsConnection* connection);
// The highest value of the field named like the index; a null connection means one of its own.
int FindHighValue(TAdsConnection* connection, const QString& tableName, const QString& indexName);
// The next number of the series kept in the System field; the field is not changed. Empty when
// the field is missing.
QString GetNewAutonumber(const QString& fieldName, const QString& prefix);
// Stores the number used last in the series, on the connection given (the shared data connection
// when null); a number behind the stored one is not stored. Inside a transaction of that
// connection, what refuses the write is raised unreported: the caller's whole unit of work stops,
// and the caller tells the user once. Otherwise a refusal is reported here. False after a report
// ("Didn't Find Field" for a missing series, which raises nothing).
bool SaveNewAutonumber(const QString& fieldName, const QString& value, TAdsConnection* connection = nullptr);
// Restarts the series from the number, also one behind the stored number, in one write
// transaction; the unique case-number index keeps numbers drawn afterwards from repeating.
// A refusal is reported or raised as SaveNewAutonumber's is. False after a report ("Didn't Find
// Field" for a missing series).
bool RestartAutonumber(const QString& fieldName, const QString& value);
// The trimmed text with its last run of digits incremented (keeping at least its width); text
// after the run is dropped, text without digits comes back unchanged.
QString NextInSeries(const QString& text);
// The number of distinct cases with a row of the table whose field holds the ID, the case
// deceasedId left out when it is not 0; -1 after a report on failure.
int SqlIdInUse(const QString& tableName, const QString& fieldName, int id, int deceasedId);
// "dsInactive" ... "dsFilter", "unknown", or "null datasource".
QString GetStatus(const TDataSource* source);
