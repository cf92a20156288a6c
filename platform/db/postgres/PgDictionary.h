#pragma once
// The dictionary kept in the server's database, in the same meta tables as a data folder's file: what the engine does not keep itself (field
// sizes, decimals, the type word, index definitions with their options, table properties),
// in meta tables whose names begin with "qor_dd_".
#include "platform/db/Schema.h"
#include "platform/db/postgres/PgConnection.h"

#include <memory>

namespace qor::db::postgres {

class PgDictionary {
public:
    explicit PgDictionary(PgConnection& connection) : connection_(connection) {}

    static bool IsMetaTable(const QString& name);
    void CreateMetaTables();
    bool HasMetaTables();

    QStringList TableNames();
    std::shared_ptr<TableDef> Load(const QString& table);
    // Writes the whole entry of a table, replacing what was stored.
    void Save(const TableDef& table, int position = -1);
    void Remove(const QString& table);

    QString Property(const QString& table, const QString& property);
    void SetProperty(const QString& table, const QString& property, const QString& value);

private:
    int PositionOf(const QString& table);
    PgConnection& connection_;
};

}  // namespace qor::db::postgres
