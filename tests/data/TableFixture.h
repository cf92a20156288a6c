#pragma once
// A program folder whose ads.ini names a small data folder as the alias QOR, with tables shaped
// like the system's own, and a clean table-framework state for each test.
#include "InstallTree.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

inline db::FieldDef Column(const QString& name, TAdsFieldType type, int length = 0) {
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

inline db::IndexDef KeyIndex(const QString& name, const QString& expression, bool unique) {
    db::IndexDef index;
    index.name = name;
    index.expression = expression;
    index.unique = unique;
    return index;
}

inline std::vector<db::TableDef> TableFixtureTables() {
    db::TableDef person;
    person.name = "Person";
    person.fields = {Column("PersonID", aftAutoInc), Column("Prefix", aftCharacter, 10),
                     Column("FirstName", aftCharacter, 20), Column("MiddleName", aftCharacter, 20),
                     Column("LastName", aftCiCharacter, 30), Column("Suffix", aftCharacter, 10),
                     Column("MaidenName", aftCharacter, 30), Column("LastFirstMiddle", aftCharacter, 60),
                     Column("Address1", aftCharacter, 40), Column("Address2", aftCharacter, 40),
                     Column("City", aftCharacter, 30), Column("County", aftCharacter, 30),
                     Column("State", aftCharacter, 2), Column("Zip", aftCharacter, 10),
                     Column("DeathDate", aftDate), Column("Amount", aftInteger), Column("SSN", aftCharacter, 11),
                     Column("Bond", aftCharacter, 20)};
    person.indexes = {KeyIndex("PersonID", "PersonID", true), KeyIndex("LastName", "LastName;FirstName", false),
                      KeyIndex("SSN", "SSN", true)};
    person.primaryIndex = "PersonID";

    db::TableDef places;
    places.name = "Places";
    places.fields = {Column("ID", aftInteger), Column("Name", aftCharacter, 40), Column("City", aftCharacter, 30),
                     Column("State", aftCharacter, 2)};
    places.indexes = {KeyIndex("ID", "ID", true)};
    places.primaryIndex = "ID";

    db::TableDef orders;
    orders.name = "Orders";
    orders.fields = {Column("ID", aftInteger), Column("PersonID", aftInteger), Column("Amount", aftMoney),
                     Column("SaleDate", aftDate)};
    orders.indexes = {KeyIndex("PersonID", "PersonID;ID", false), KeyIndex("ID", "ID", true)};
    orders.primaryIndex = "ID";

    db::TableDef stock;
    stock.name = "Stock";
    stock.fields = {Column("Stock", aftCharacter, 10), Column("Cost", aftDouble)};
    return {person, places, orders, stock};
}

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).(or one engine, saying why).
class TableFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { OpenData(TableFixtureTables()); }

    // A new data folder or server database made from tables, named in ads.ini as the alias QOR.
    void OpenData(const std::vector<db::TableDef>& tables) {
        location = NewDataLocation(EngineOfTest(*this), DataFolder());
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location, tables);
    }

    // The data folder of the SQLite engine (the server keeps no folder).
    QString DataFolder() const { return tree.File("Data"); }

    void AddPerson(const QString& last, const QString& first, const QString& middle = QString(),
                   const QString& suffix = QString(), const QString& ssn = QString()) {
        db->ExecuteNative("INSERT INTO Person (LastName, FirstName, MiddleName, Suffix, SSN) VALUES (?, ?, ?, ?, ?)",
                          {Variant(last), Variant(first), Variant(middle), Variant(suffix),
                           ssn.isEmpty() ? Variant() : Variant(ssn)});
    }

    // A table on the shared connection, named and owned as a form would own it.
    std::unique_ptr<QORTable> Table(const QString& tableName, const QString& name = QString(),
                                    QObject* owner = nullptr) {
        auto table = std::make_unique<QORTable>(owner);
        table->SetName(name);
        table->SetTableName(tableName);
        return table;
    }

    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;
};

}  // namespace qor::test
