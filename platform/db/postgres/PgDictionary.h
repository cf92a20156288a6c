#pragma once
// The dictionary's meta tables in a server's database: the same tables and content as a data
// folder's, with names that compare without case.
#include "platform/db/DictionaryCatalogue.h"
#include "platform/db/postgres/PgConnection.h"

namespace qor::db::postgres {

class PgDictionary : public DictionaryCatalogue {
public:
    explicit PgDictionary(PgConnection& connection) : connection_(connection) {}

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
    QByteArray StoredColumnsSql() const override;
    QByteArray ReplaceTableSql() const override;
    QByteArray ReplacePropertySql() const override;

private:
    PgConnection& connection_;
};

}  // namespace qor::db::postgres
