#include "records/BookkeepingHeld.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/Schema.h"
#include <QStringList>
#include <QUuid>
#include <functional>

namespace qor::held {

namespace {

const QString kLineColumns = QStringLiteral("ContractNo, SaleCode, Date, Description1, Amount, Cost");
const QStringList kTransactionTables{QStringLiteral("AnXactions"), QStringLiteral("PnXactions"),
                                     QStringLiteral("StdXactions")};
// Lines per statement: each writes its own parameters, within what both engines take.
constexpr size_t kLinesPerStatement = 200;

// The statement of the record's row of that line, by the line's key as it stands.
QString KeyOfRow(const QString& sqlName) {
    return QStringLiteral("(SELECT LineKey FROM %1 WHERE rowid = ?)").arg(sqlName);
}

QString Placeholders(size_t count) { return QStringList(qsizetype(count), QStringLiteral("?")).join(u','); }

// The structure work is done where it may be: on the working connection, else on the
// administrator's; a workstation that may do neither changes nothing and says so.
void OnConnectionThatMay(db::Database& db, const std::function<void(db::Database&)>& change,
                         const std::function<bool(db::Database&)>& done) {
    QString why;
    try {
        change(db);
        return;
    } catch (...) {
        // Another workstation may have made it at the same moment.
        if (done(db)) return;
        why = ErrorText(std::current_exception());
    }
    try {
        QorAdsConnection* admin = QORTable::AdssysConnection;
        if (admin && &admin->Db() != &db) {
            change(admin->Db());
            if (done(db)) return;
        }
    } catch (...) {
    }
    throw ERecordRefused(QStringLiteral("The record of what bookkeeping holds is not in this database yet, and this "
                                        "workstation may not make it (%1): ask the administrator to upgrade the "
                                        "database. Nothing was changed.")
                             .arg(why.trimmed()));
}

// The definition this session knows first; one that lacks the field is read again once the
// news of other sessions' changes are in (the administrator may have upgraded it since).
bool HasField(db::Database& db, const QString& table, const QString& field) {
    const auto known = db.TableDefinition(table);
    if (known && known->FindField(field)) return true;
    db.DataVersion();
    const auto current = db.TableDefinition(table);
    return current && current->FindField(field);
}

// A data set made before the lines had keys: each line gets one (the engine draws it).
void GiveLinesKeys(db::Database& db, const QString& table) {
    db.Restructure(table, QStringLiteral("LineKey, character, 32, default %1").arg(db::kNewRowKeyDefault), QString(),
                   QString());
    db.AddIndex(table, {QStringLiteral("LINEKEY"), QStringLiteral("LineKey"), true, false, false});
}

// The earlier record named a line by its row number and the contract ID it was sent under: both
// still hold at the moment of the upgrade, and a row number another line took since (whose ID
// differs) is a deleted line's. A deleted line's record gets a key no line has.
// Each step finds what an earlier, stopped upgrade left and goes on from there.
void ConvertEarlierRecord(db::Database& db) {
    const QString held = kHeldTable;
    if (!HasField(db, held, kLineKey))
        db.Restructure(held,
                       QStringLiteral("LineKey, character, 32; ContractName, character, 60; Accounted, logical, "
                                      "default false; PriceDebit, character, 50; PriceCredit, character, 50; CostDebit, "
                                      "character, 50; CostCredit, character, 50; TotalAccount, character, 50"),
                       QString(), QString());
    for (const QString& table : kTransactionTables) {
        if (!db.TableExists(table)) continue;
        db.ExecuteNative(QStringLiteral("UPDATE %1 SET LineKey = (SELECT x.LineKey FROM %2 x WHERE x.rowid = %1.LineRowId "
                                        "AND x.ID = %1.ID) WHERE XactionTable = ? AND LineKey IS NULL")
                             .arg(held, table),
                         {Variant(TableKey(table))});
    }
    for (const auto& row : db.QueryNativeRows(QStringLiteral("SELECT rowid FROM %1 WHERE LineKey IS NULL").arg(held)))
        db.ExecuteNative(QStringLiteral("UPDATE %1 SET LineKey = ? WHERE rowid = ?").arg(held),
                         {Variant(QUuid::createUuid().toString(QUuid::Id128)), row[0]});
    // The earlier index named the row number: it goes with it.
    db.Restructure(held, QString(), QStringLiteral("LineRowId; ID"), QString());
    db.AddIndex(held, {QStringLiteral("LINE"), QStringLiteral("XactionTable;LineKey"), false, false, false});
}

// The earlier record of posting runs named the files of runs that stopped: a run's files are its
// workstation's alone, settled from its own disk, so what it named is not acted on and it goes.
void ReplaceEarlierRuns(db::Database& db) {
    db.DropTable(kRunsTable);
    db.CreateTable(*db::FindTableDef(kRunsTable));
}

}  // namespace

void EnsureTables(db::Database& db) {
    for (const QString& name : {kHeldTable, kRunsTable}) {
        if (db.TableExists(name)) continue;
        const db::TableDef* def = db::FindTableDef(name);
        if (!def) continue;
        OnConnectionThatMay(db, [def](db::Database& on) { on.CreateTable(*def); },
                            [name](db::Database& on) { return on.TableExists(name); });
    }
    for (const QString& table : kTransactionTables) {
        if (!db.TableExists(table) || HasField(db, table, kLineKey)) continue;
        OnConnectionThatMay(db, [table](db::Database& on) { GiveLinesKeys(on, table); },
                            [table](db::Database& on) { return HasField(on, table, kLineKey); });
    }
    const QString token = QStringLiteral("Token");
    if (!HasField(db, kRunsTable, token))
        OnConnectionThatMay(db, ReplaceEarlierRuns,
                            [token](db::Database& on) { return HasField(on, kRunsTable, token); });
    if (HasField(db, kHeldTable, QStringLiteral("LineRowId")))
        OnConnectionThatMay(db, [](db::Database& on) { ConvertEarlierRecord(on); },
                            [](db::Database& on) { return !HasField(on, kHeldTable, QStringLiteral("LineRowId")); });
}

QString TableKey(const QString& sqlName) {
    QString key = sqlName;
    key.remove(u'"');
    return key.toLower();
}

void CaptureStored(db::Database& db, const QString& sqlName, int64_t rowId) {
    db.ExecuteNative(QStringLiteral("INSERT INTO %1 (XactionTable, LineKey, %2, Accounted) SELECT ?, x.LineKey, %3, ? FROM "
                                    "%4 x WHERE x.rowid = ? AND x.Posted = ? AND NOT EXISTS (SELECT 1 FROM %1 h WHERE "
                                    "h.XactionTable = ? AND h.LineKey = x.LineKey)")
                         .arg(kHeldTable, kLineColumns, QStringLiteral("x.ContractNo, x.SaleCode, x.Date, "
                                                                               "x.Description1, x.Amount, x.Cost"),
                              sqlName),
                     {Variant(TableKey(sqlName)), Variant(false), Variant(rowId), Variant(true), Variant(TableKey(sqlName))});
}

void Forget(db::Database& db, const QString& sqlName, int64_t rowId) {
    db.ExecuteNative(QStringLiteral("DELETE FROM %1 WHERE XactionTable = ? AND LineKey = %2").arg(kHeldTable, KeyOfRow(sqlName)),
                     {Variant(TableKey(sqlName)), Variant(rowId)});
}

void Forget(db::Database& db, const QString& sqlName, const std::vector<QString>& lineKeys) {
    for (size_t from = 0; from < lineKeys.size(); from += kLinesPerStatement) {
        const size_t count = std::min(kLinesPerStatement, lineKeys.size() - from);
        std::vector<Variant> params{Variant(TableKey(sqlName))};
        for (size_t i = from; i < from + count; ++i) params.emplace_back(lineKeys[i]);
        db.ExecuteNative(QStringLiteral("DELETE FROM %1 WHERE XactionTable = ? AND LineKey IN (%2)")
                             .arg(kHeldTable, Placeholders(count)),
                         params);
    }
}

bool Holds(db::Database& db, const QString& sqlName, int64_t rowId) {
    return !db.QueryNativeRows(QStringLiteral("SELECT 1 FROM %1 WHERE XactionTable = ? AND LineKey = %2")
                                   .arg(kHeldTable, KeyOfRow(sqlName)),
                               {Variant(TableKey(sqlName)), Variant(rowId)})
                .empty();
}

std::optional<Variant> HeldStoredAmount(db::Database& db, const QString& sqlName, int64_t rowId) {
    const auto rows = db.QueryNativeRows(
        QStringLiteral("SELECT h.Amount, 0 FROM %1 x JOIN %2 h ON h.XactionTable = ? AND h.LineKey = x.LineKey WHERE "
                       "x.rowid = ? UNION ALL SELECT x.Amount, 1 FROM %1 x WHERE x.rowid = ? AND x.Posted = ?")
            .arg(sqlName, kHeldTable),
        {Variant(TableKey(sqlName)), Variant(rowId), Variant(rowId), Variant(true)});
    if (rows.empty()) return std::nullopt;
    for (const auto& row : rows)
        if (row[1].AsInteger() == 0) return row[0];
    return rows.front()[0];
}

// The line's side of each entry is its stored values, which the run has just checked against
// what it exported; what the run alone knows (the contract's location and name, the accounts)
// goes with them.
bool Replace(db::Database& db, const QString& sqlName, const std::vector<Entry>& sent,
             const std::vector<QString>& heldBefore) {
    const Variant table(TableKey(sqlName));
    const QString held = kHeldTable;
    for (size_t from = 0; from < heldBefore.size(); from += kLinesPerStatement) {
        const size_t count = std::min(kLinesPerStatement, heldBefore.size() - from);
        std::vector<Variant> params{table};
        for (size_t i = from; i < from + count; ++i) params.emplace_back(heldBefore[i]);
        const int gone = db.ExecuteNative(
            QStringLiteral("DELETE FROM %1 WHERE XactionTable = ? AND LineKey IN (%2)").arg(held, Placeholders(count)),
            params);
        if (gone < int(count)) return false;
    }
    const QString select =
        QStringLiteral("SELECT CAST(? AS varchar(20)), x.LineKey, x.ContractNo, x.SaleCode, x.Date, x.Description1, "
                       "x.Amount, x.Cost, CAST(? AS integer), CAST(? AS varchar(60)), CAST(? AS integer) <> 0, "
                       "CAST(? AS varchar(50)), CAST(? AS varchar(50)), CAST(? AS varchar(50)), CAST(? AS varchar(50)), "
                       "CAST(? AS varchar(50)) FROM %1 x WHERE x.LineKey = ?")
            .arg(sqlName);
    for (size_t from = 0; from < sent.size(); from += kLinesPerStatement) {
        const size_t count = std::min(kLinesPerStatement, sent.size() - from);
        std::vector<Variant> params;
        QStringList selects;
        for (size_t i = from; i < from + count; ++i) {
            const Entry& e = sent[i];
            selects << select;
            params.insert(params.end(), {table, Variant(e.location), Variant(e.contractName), Variant(e.accounted ? 1 : 0),
                                         Variant(e.priceDebit), Variant(e.priceCredit), Variant(e.costDebit),
                                         Variant(e.costCredit), Variant(e.totalAccount), Variant(e.lineKey)});
        }
        db.ExecuteNative(QStringLiteral("INSERT INTO %1 (XactionTable, LineKey, %2, Location, ContractName, Accounted, "
                                        "PriceDebit, PriceCredit, CostDebit, CostCredit, TotalAccount) %3")
                             .arg(held, kLineColumns, selects.join(QStringLiteral(" UNION ALL "))),
                         params);
    }
    return true;
}

}  // namespace qor::held
