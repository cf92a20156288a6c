#pragma once
// The dictionary kept inside the database, in meta tables whose names begin with "qor_dd_":
// what an engine does not keep itself (field sizes, decimals, the type word, index definitions
// with their options, table properties). The statements are the same on every engine; each
// engine gives the connection they run on, the meta tables' definitions and its few own texts.
#include "platform/db/Database.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace qor::db {

class DictionaryCatalogue {
public:
    virtual ~DictionaryCatalogue() = default;

    virtual bool HasMetaTables() = 0;
    virtual void CreateMetaTables() = 0;

    QStringList TableNames();
    virtual std::shared_ptr<TableDef> Load(const QString& table);
    // Every table's definition, and the names (in lower case) of the tables whose rows are there,
    // read together; nothing where the engine reads them one table at a time (Load), which costs a
    // nearby engine nothing.
    struct WholeCatalogue {
        std::vector<std::shared_ptr<TableDef>> tables;
        QSet<QString> stored;
    };
    virtual std::optional<WholeCatalogue> LoadWhole() { return std::nullopt; }
    // Writes the whole entry of a table, replacing what was stored.
    void Save(const TableDef& table, int position = -1);
    void Remove(const QString& table);

    QString Property(const QString& table, const QString& property);
    void SetProperty(const QString& table, const QString& property, const QString& value);

protected:
    static FieldDef StoredField(const QString& name, int typeCode, const QString& typeWord, int length, int decimals,
                                const QString& defaultValue);
    // Whether the engine keeps the fields in another order than the dictionary lists them.
    static bool StoredInOtherOrder(const TableDef& table, const QStringList& storedColumns);

    virtual int Run(const QByteArray& sql, const std::vector<Variant>& params = {}) = 0;
    virtual ResultSet Rows(const QByteArray& sql, const std::vector<Variant>& params = {}) = 0;
    virtual void InTransaction(const std::function<void()>& work) = 0;
    // The names of a table's columns in the order the engine stores them; one parameter, the
    // table's name as the engine keeps it (StoredTableName).
    virtual QByteArray StoredColumnsSql() const = 0;
    virtual QString StoredTableName(const QString& table) const { return table; }
    // An insert of (name, position, primary_index) that replaces the entry of that name.
    virtual QByteArray ReplaceTableSql() const = 0;
    // An insert of (table_name, property, value) that replaces the property.
    virtual QByteArray ReplacePropertySql() const = 0;

private:
    int PositionOf(const QString& table);
};

// A catalogue whose statements run on one engine's connection.
template <class Connection>
class ConnectionCatalogue : public DictionaryCatalogue {
public:
    explicit ConnectionCatalogue(Connection& connection) : connection_(connection) {}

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

    Connection& connection_;
};

}  // namespace qor::db
