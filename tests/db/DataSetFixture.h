/*
 * Builds a fresh database in a temporary folder for each test and supplies the rows and cursors to
 * test with. SetUp opens it through OpenData() with the table definitions of FixtureTables(), and
 * TearDown lets go of it. The tables start empty: a test calls AddPeople() or AddOrder() itself,
 * then takes a table from Table() and opens it. DataSetData holds the shared state, and the two
 * fixtures at the end differ only in how they choose the engine.
 */
#pragma once
// A small database in the test's own folder: a People table with indexes of every kind the
// data sets handle, and an Orders table to link to it as a detail.
#include "support/TempFolder.h"
#include "support/TestEngines.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

inline db::FieldDef Field(const QString& name, TAdsFieldType type, int length = 0) {
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

// The three flags are easy to mix up at a call: descending, then case-insensitive, then unique.
// Index("ID", "ID", false, false, true) is thus an ascending unique index.
inline db::IndexDef Index(const QString& name, const QString& expression, bool descending = false,
                          bool caseInsensitive = false, bool unique = false) {
    db::IndexDef index;
    index.name = name;
    index.expression = expression;
    index.descending = descending;
    index.caseInsensitive = caseInsensitive;
    index.unique = unique;
    return index;
}

inline std::vector<db::TableDef> FixtureTables() {
    db::TableDef people;
    people.name = "People";
    // LastName has a case-insensitive type, so "Last First" needs no flag to put adams before
    // Baker. City is a plain character field, and its index asks for case-insensitive order
    // itself.
    people.fields = {Field("ID", aftAutoInc), Field("LastName", aftCiCharacter, 20),
                     Field("FirstName", aftCharacter, 10), Field("City", aftCharacter, 20),
                     Field("BirthDate", aftDate), Field("Amount", aftMoney), Field("Active", aftLogical),
                     Field("Notes", aftMemo), Field("Stamp", aftTimestamp), Field("Visits", aftInteger)};
    people.indexes = {Index("ID", "ID", false, false, true), Index("Last First", "LastName;FirstName"),
                      Index("CITY DESC", "City", true, true), Index("BIRTH", "BirthDate")};
    people.primaryIndex = "ID";
    db::TableDef orders;
    orders.name = "Orders";
    orders.fields = {Field("OrderID", aftAutoInc), Field("PersonID", aftInteger), Field("OrderDate", aftDate),
                     Field("Total", aftMoney), Field("Status", aftCharacter, 8)};
    // Status is reached by its position, so a field inserted before it would silently give the
    // default to another one.
    orders.fields[4].defaultValue = "Open";
    orders.indexes = {Index("PERSONID", "PersonID;OrderDate"), Index("ORDERID", "OrderID", false, false, true)};
    return {people, orders};
}

// The fixture's data and helpers on one engine; location is the text the database was opened by.
class DataSetData {
protected:
    void OpenData(Engine engine) {
        location = NewDataLocation(engine, folder.Path());
        db = db::Database::Open(location, FixtureTables());
    }

    void AddPerson(const QString& last, const QString& first, const QString& city,
                   const Variant& birth = Variant(), double amount = 0, int visits = 0) {
        // Values are bound as parameters, so a name such as O'Brien needs no quoting. ID is left
        // to the auto-increment, Active is true for everyone, and a birth date left out is stored
        // as null.
        db->ExecuteNative("INSERT INTO People (LastName, FirstName, City, BirthDate, Amount, Active, Visits) "
                          "VALUES (?, ?, ?, ?, ?, TRUE, ?)",
                          {Variant(last), Variant(first), Variant(city), birth, Variant(amount), Variant(visits)});
    }
    void AddOrder(int personId, const QString& date, double total) {
        // Status is not in the list, so it is left to its default.
        db->ExecuteNative("INSERT INTO Orders (PersonID, OrderDate, Total) VALUES (?, ?, ?)",
                          {Variant(personId), Variant(date), Variant(total)});
    }
    // Five people, IDs 1..5.
    void AddPeople() {
        // IDs follow from the order of these calls, and tests name people by ID, so new rows
        // belong at the end. The mixed case of "adams" and "salem" and the missing birth date
        // serve the tests of case and empty values.
        AddPerson("Smith", "John", "Salem", Variant("1950-01-31"), 10.5, 1);
        AddPerson("adams", "Amy", "Portland", Variant("1960-02-01"), 0, 2);
        AddPerson("Baker", "Bob", "salem", Variant("1970-03-15"), 99.99, 3);
        AddPerson("O'Brien", "Pat", "Eugene", Variant(), 5, 4);
        AddPerson("Clark", "Cy", "Bend", Variant("1950-02-28"), 1, 5);
    }
    std::unique_ptr<TAdsTable> Table(const QString& name = "People", const QString& index = QString()) {
        auto table = std::make_unique<TAdsTable>();
        table->SetDatabase(db);
        table->SetTableName(name);
        // With no name given, the table's index is left unset. The table is returned closed, so a
        // caller can still set filters, links or exclusive use before opening it.
        if (!index.isEmpty()) table->SetIndexName(index);
        return table;
    }
    // The values of one field over the whole data set, from the first record.
    static QStringList Column(TDataSet& set, const QString& field) {
        QStringList values;
        // This moves the caller's cursor and leaves it at the end, so a test that needs a position
        // afterwards must set it again.
        set.First();
        while (!set.Eof()) {
            values << set.FieldByName(field)->AsString();
            set.Next();
        }
        return values;
    }

    // Declared before db so that it is destroyed after it, with the database released before its
    // folder goes.
    TempFolder folder;
    QString location;
    std::shared_ptr<db::Database> db;
};

// On a data folder.
class DataSetFixture : public ::testing::Test, public DataSetData {
protected:
    void SetUp() override { OpenData(Engine::Sqlite); }
    void TearDown() override { db.reset(); }
};

// On each engine in turn (instantiate with AllEngines()).
class EngineDataSetFixture : public ::testing::TestWithParam<Engine>, public DataSetData {
protected:
    void SetUp() override { OpenData(GetParam()); }
    void TearDown() override { db.reset(); }
};

}  // namespace qor::test
