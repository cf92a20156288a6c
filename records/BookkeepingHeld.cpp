#include "records/BookkeepingHeld.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/Schema.h"
#include <QStringList>

namespace qor::held {

namespace {

const QString kColumns = QStringLiteral("XactionTable, LineRowId, ID, ContractNo, SaleCode, Date, Description1, Amount, Cost");
const QString kLineColumns = QStringLiteral("rowid, ID, ContractNo, SaleCode, Date, Description1, Amount, Cost");

QString IdList(const std::vector<int64_t>& ids) {
    QStringList list;
    for (const int64_t id : ids) list << QString::number(id);
    return list.join(u',');
}

}  // namespace

// On a server only the administrator makes tables: the working connection's data role cannot,
// and the program's administrator connection, where there is one, makes them.
void EnsureTables(db::Database& db) {
    for (const QString& name : {kHeldTable, kRunsTable}) {
        if (db.TableExists(name)) continue;
        const db::TableDef* def = db::FindTableDef(name);
        if (!def) continue;
        try {
            db.CreateTable(*def);
            continue;
        } catch (...) {
            // Another workstation may have made it at the same moment.
            if (db.TableExists(name)) continue;
        }
        try {
            QorAdsConnection* admin = QORTable::AdssysConnection;
            if (admin && &admin->Db() != &db) {
                admin->Db().CreateTable(*def);
                if (db.TableExists(name)) continue;
            }
        } catch (...) {
        }
        throw ERecordRefused(QStringLiteral("The record of what bookkeeping holds (%1) is not in this database yet, "
                                            "and this workstation may not make it: ask the administrator to upgrade "
                                            "the database. Nothing was changed.")
                                 .arg(name));
    }
}

QString TableKey(const QString& sqlName) {
    QString key = sqlName;
    key.remove(u'"');
    return key.toLower();
}

void CaptureStored(db::Database& db, const QString& sqlName, int64_t rowId) {
    db.ExecuteNative(QStringLiteral("INSERT INTO %1 (%2) SELECT ?, %3 FROM %4 WHERE rowid = ? AND Posted = ? AND NOT EXISTS "
                                    "(SELECT 1 FROM %1 WHERE XactionTable = ? AND LineRowId = ?)")
                         .arg(kHeldTable, kColumns, kLineColumns, sqlName),
                     {Variant(TableKey(sqlName)), Variant(rowId), Variant(true), Variant(TableKey(sqlName)), Variant(rowId)});
}

void Forget(db::Database& db, const QString& sqlName, int64_t rowId) {
    db.ExecuteNative(QStringLiteral("DELETE FROM %1 WHERE XactionTable = ? AND LineRowId = ?").arg(kHeldTable),
                     {Variant(TableKey(sqlName)), Variant(rowId)});
}

void Forget(db::Database& db, const QString& sqlName, const std::vector<int64_t>& rowIds) {
    const QString lines = rowIds.empty() ? QString() : QStringLiteral("LineRowId IN (%1) OR ").arg(IdList(rowIds));
    db.ExecuteNative(QStringLiteral("DELETE FROM %1 WHERE XactionTable = ? AND (%2NOT EXISTS (SELECT 1 FROM %3 x WHERE "
                                    "x.rowid = %1.LineRowId))")
                         .arg(kHeldTable, lines, sqlName),
                     {Variant(TableKey(sqlName))});
}

bool Holds(db::Database& db, const QString& sqlName, int64_t rowId) {
    return !db.QueryNativeRows(QStringLiteral("SELECT 1 FROM %1 WHERE XactionTable = ? AND LineRowId = ?").arg(kHeldTable),
                               {Variant(TableKey(sqlName)), Variant(rowId)})
                .empty();
}

bool Replace(db::Database& db, const QString& sqlName, const std::vector<int64_t>& sentLines,
             const std::vector<int64_t>& heldBefore) {
    const Variant key(TableKey(sqlName));
    if (!heldBefore.empty()) {
        const int gone = db.ExecuteNative(
            QStringLiteral("DELETE FROM %1 WHERE XactionTable = ? AND LineRowId IN (%2)").arg(kHeldTable, IdList(heldBefore)),
            {key});
        if (gone < int(heldBefore.size())) return false;
    }
    if (!sentLines.empty())
        db.ExecuteNative(QStringLiteral("INSERT INTO %1 (%2) SELECT ?, %3 FROM %4 WHERE rowid IN (%5)")
                             .arg(kHeldTable, kColumns, kLineColumns, sqlName, IdList(sentLines)),
                         {key});
    return true;
}

}  // namespace qor::held
