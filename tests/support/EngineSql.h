#pragma once
// What a data test writes in SQL of its own and the two engines spell differently: triggers
// that stand in for a refusing or busy database, and checks that read rows as one text. Checks
// read values through the engine (logicals as 1/0, money as a number, dates as ISO texts), so
// that a test compares the same text on each engine instead of each engine's text casts.
#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace qor::test {

// Whether the database is one on the run's server (else a data folder).
bool OnServer(db::Database& db);

// Every row of a query in the engine's own SQL: values joined by columnSeparator, rows by
// rowSeparator, a null shown as nullText.
QString RowsText(db::Database& db, const QString& sql, const QString& columnSeparator = QStringLiteral(" "),
                 const QString& rowSeparator = QStringLiteral("|"), const QString& nullText = QStringLiteral("-"));
// The first column of every row of the select, in its order, joined by the separator; nulls
// are left out, as group_concat leaves them.
QString JoinedColumn(db::Database& db, const QString& select, const QString& separator = QStringLiteral(","),
                     const std::vector<Variant>& params = {});
// Every column of the first row joined by the separator, a null as "-"; "<no row>" without one.
QString JoinedRow(db::Database& db, const QString& select, const QString& separator = QString(),
                  const std::vector<Variant>& params = {});

// A row trigger in each engine's own language. event is "BEFORE UPDATE OF col ON t" or the
// like; condition (empty for none) may name OLD and NEW. serverBody is PL/pgSQL statements.
void CreateTrigger(db::Database& db, const QString& name, const QString& event, const QString& condition,
                   const QString& sqliteBody, const QString& serverBody);
// A trigger that refuses its event with message, as a locked row or a full disk would.
void CreateRefusingTrigger(db::Database& db, const QString& name, const QString& event, const QString& message,
                           const QString& condition = {});
void DropTrigger(db::Database& db, const QString& name, const QString& table);

// Where a trigger stops a draw of the ID counter (the refusal or the cut a test stands in for): a
// data folder draws by a row of the counter's table, inserted (atDelete false) and deleted again;
// the server draws without a row there, and records each draw as it makes it.
QString IdDrawEvent(db::Database& db, bool atDelete = false);
// The table that event is on, for DropTrigger.
QString IdDrawTable(db::Database& db);

}  // namespace qor::test
