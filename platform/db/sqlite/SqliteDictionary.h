/*
 * Supplies the SQLite wording of the catalogue statements that ConnectionCatalogue leaves to its
 * engine, and the handling of the meta tables themselves.
 */
#pragma once
// The dictionary's meta tables in a data folder's database file.
#include "platform/db/DictionaryCatalogue.h"
#include "platform/db/sqlite/SqliteConnection.h"

namespace qor::db::sqlite {

class SqliteDictionary : public ConnectionCatalogue<SqliteConnection> {
public:
    using ConnectionCatalogue::ConnectionCatalogue;

    static bool IsMetaTable(const QString& name);
    void CreateMetaTables() override;
    bool HasMetaTables() override;

protected:
    QByteArray StoredColumnsSql() const override { return "SELECT name FROM pragma_table_info(?) ORDER BY cid"; }
    QByteArray ReplaceTableSql() const override
    {
        // REPLACE finds the old row by the table's primary key.
        return "INSERT OR REPLACE INTO qor_dd_tables (name, position, primary_index) VALUES (?, ?, ?)";
    }
    QByteArray ReplacePropertySql() const override
    {
        return "INSERT OR REPLACE INTO qor_dd_properties (table_name, property, value) VALUES (?, ?, ?)";
    }
};

}  // namespace qor::db::sqlite
