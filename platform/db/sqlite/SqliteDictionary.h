#pragma once
// The dictionary's meta tables in a data folder's database file.
#include "platform/db/DictionaryCatalogue.h"
#include "platform/db/sqlite/SqliteConnection.h"

namespace qor::db::sqlite {

class SqliteDictionary : public DictionaryCatalogue {
public:
    explicit SqliteDictionary(SqliteConnection& connection) : connection_(connection) {}

    static bool IsMetaTable(const QString& name);
    void CreateMetaTables() override;
    bool HasMetaTables() override;

protected:
    int Run(const QByteArray& sql, const std::vector<Variant>& params = {}) override
    {
        return connection_.Execute(sql, params);
    }
    ResultSet Rows(const QByteArray& sql, const std::vector<Variant>& params = {}) override
    {
        return connection_.Query(sql, params);
    }
    void InTransaction(const std::function<void()>& work) override { connection_.InTransaction(work); }
    QByteArray StoredColumnsSql() const override { return "SELECT name FROM pragma_table_info(?) ORDER BY cid"; }
    QByteArray ReplaceTableSql() const override
    {
        return "INSERT OR REPLACE INTO qor_dd_tables (name, position, primary_index) VALUES (?, ?, ?)";
    }
    QByteArray ReplacePropertySql() const override
    {
        return "INSERT OR REPLACE INTO qor_dd_properties (table_name, property, value) VALUES (?, ?, ?)";
    }

private:
    SqliteConnection& connection_;
};

}  // namespace qor::db::sqlite
