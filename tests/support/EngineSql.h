#pragma once
// Set-ups and checks that a data test writes behind the system's back, in a form both engines
// run: triggers in each engine's own language, and the joining of values that SQLite does with
// group_concat and the server with string_agg.
#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace qor::test {

// A row trigger. event is "BEFORE INSERT ON t", "AFTER UPDATE OF f ON t" or the like; condition,
// when given, limits it to the rows it holds for ("OLD.rowid = 1"). The server's body ends in
// RETURN NULL unless it returns itself, so a BEFORE trigger there either raises or returns NEW.
void CreateTrigger(db::Database& db, const QString& name, const QString& event, const QString& condition,
                   const QString& sqliteBody, const QString& serverBody);
// A trigger that refuses the statement with the message, as a locked row or full disk would.
void CreateRefusingTrigger(db::Database& db, const QString& name, const QString& event, const QString& message,
                           const QString& condition = QString());
void DropTrigger(db::Database& db, const QString& name, const QString& table);

// The first column of every row of the select, in its order, joined by the separator; nulls
// are left out, as group_concat leaves them.
QString JoinedColumn(db::Database& db, const QString& select, const QString& separator = QStringLiteral(","),
                     const std::vector<Variant>& params = {});
// Every column of the first row joined by the separator, a null as "-"; "<no row>" without one.
QString JoinedRow(db::Database& db, const QString& select, const QString& separator = QString(),
                  const std::vector<Variant>& params = {});

}  // namespace qor::test
