#pragma once
// The data-dictionary component: the tables of a data folder's dictionary with their table,
// field and index properties, and the addition and removal of tables.
#include "platform/db/Database.h"
#include "platform/db/TAdsConnection.h"

#include <QStringList>
#include <memory>
#include <vector>

// A connection to a data folder's dictionary, as the client library makes it.
class TAdsDictionary : public TAdsConnection {
    Q_OBJECT
    Q_PROPERTY(bool IsConnected READ IsConnected WRITE SetConnected STORED false)
public:
    // Property numbers of the dictionary (2-byte values).
    static constexpr int TableAutoCreate = 203;  // 0 off
    static constexpr int FieldType = 306;        // the type code of FieldType.h
    static constexpr int FieldLength = 307;
    static constexpr int FieldDecimals = 308;
    // Table types of AddTable.
    static constexpr int AdtTableType = 2;

    explicit TAdsDictionary(QObject* owner = nullptr);
    ~TAdsDictionary() override;

    // Each raises EADSDatabaseError for an unknown table or field, EDatabaseError when not connected.
    int GetTableProperty(const QString& table, int property);
    void SetTableProperty(const QString& table, int property, int value);
    QStringList GetFieldNames(const QString& table);
    int GetFieldProperty(const QString& table, const QString& field, int property);
    QStringList GetIndexNames(const QString& table);
    std::vector<qor::db::IndexDef> GetIndexDefinitions(const QString& table);

    // Adds the table stored at path (a table of another data folder, "<folder>/<name>.adt") to
    // this dictionary under the given name, with its rows. Raises when the dictionary has a table
    // of that name already or the path names no table. indexFile, password and the character
    // type are accepted for the client's signature and have no meaning here.
    void AddTable(const QString& name, const QString& path, const QString& indexFile = QString(),
                  const QString& password = QString(), int tableType = AdtTableType, int charType = 0);
    // Removes the table from the dictionary with its rows. Rows cannot live outside the
    // dictionary here, so deleteFiles false raises and changes nothing.
    void RemoveTable(const QString& name, bool deleteFiles);

private:
    std::shared_ptr<const qor::db::TableDef> Table(const QString& table);
};
