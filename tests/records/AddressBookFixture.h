#pragma once
// A data folder with the address-book tables, the link table, the two contract tables, the
// bookkeeping table and the ID counter, in the system's own layout, and small helpers to fill
// and read them.
#include "data/QORTable.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class AddressBookFixture : public ::testing::TestWithParam<Engine> {
protected:
    // The tables of the data folder; a test of a missing or older table changes the list.
    virtual std::vector<db::TableDef> Tables() const {
        std::vector<db::TableDef> tables;
        for (const char* name : {"NextNumber", "PersonEr", "Places", "Professional", "Atneed", "Preneed", "books"})
            tables.push_back(*db::FindTableDef(QString::fromLatin1(name)));
        return tables;
    }

    void SetUp() override {
        location = NewDataLocation(EngineOfTest(*this), tree.File("Data"));
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location, Tables());
        // IDs drawn for new rows stay clear of the ones the tests write.
        db->SetAutoIncrementAtLeast("NextNumber", 1000);
    }

    void AddPlace(int id, const QString& bond, const QString& name, const QString& city = "Springfield",
                  const QString& state = "IL") {
        db->ExecuteNative("INSERT INTO Places (ID, Bond, Name, City, State) VALUES (?, ?, ?, ?, ?)",
                          {Variant(id), Text(bond), Text(name), Text(city), Text(state)});
    }
    void AddProf(int id, const QString& bond, const QString& prefix, const QString& first, const QString& last,
                 const QString& suffix = QString(), const QString& license = QString()) {
        db->ExecuteNative("INSERT INTO Professional (ID, Bond, Prefix, FirstName, LastName, Suffix, LastFirstMiddle, "
                          "License, City, State) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Dayton', 'OH')",
                          {Variant(id), Text(bond), Text(prefix), Text(first), Text(last), Text(suffix),
                           Text(LastFirst(last, suffix, first)), Text(license)});
    }
    // A link row of deceased 1 to the entity, with stale copies.
    void AddEr(int personId, const QString& bond, const QString& copy = "stale") {
        db->ExecuteNative("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName, SearchName, CityState) "
                          "VALUES (1, ?, ?, ?, ?, ?)",
                          {Variant(personId), Text(bond), Text(copy), Text(copy), Text(copy)});
    }
    void AddContract(const QString& table, const QString& id, int locationId, int directorId) {
        const QString idField = table == "Preneed" ? "PreneedID" : "ID";
        db->ExecuteNative("INSERT INTO " + table + " (" + idField +
                              ", LocationID, Location, DirectorID, Director) VALUES (?, ?, 'stale', ?, 'stale')",
                          {Variant(id), Variant(locationId), Variant(directorId)});
    }
    void AddBooks(const QString& saleCode, int location) {
        db->ExecuteNative("INSERT INTO books (SaleCode, Location) VALUES (?, ?)", {Variant(saleCode), Variant(location)});
    }

    // The rows of a query in the engine's own dialect, each row's columns joined by "|".
    QStringList Rows(const QString& sql) const {
        QStringList rows;
        for (const auto& row : db->QueryNative(sql).rows) {
            QStringList columns;
            for (const Variant& value : row) columns << value.AsString();
            rows << columns.join('|');
        }
        return rows;
    }
    // A table whose rows and copies a test compares before and after an operation.
    QStringList Snapshot() const {
        return Rows("SELECT PersonID, Bond, PersonName, SearchName, CityState FROM PersonEr ORDER BY rowid") +
               Rows("SELECT ID, LocationID, Location, DirectorID, Director FROM Atneed ORDER BY rowid") +
               Rows("SELECT PreneedID, LocationID, Location, DirectorID, Director FROM Preneed ORDER BY rowid") +
               Rows("SELECT ID, OldID, Name FROM Places ORDER BY rowid") +
               Rows("SELECT ID, OldID, LastFirstMiddle FROM Professional ORDER BY rowid");
    }

    static Variant Text(const QString& text) { return text.isEmpty() ? Variant() : Variant(text); }
    static QString LastFirst(const QString& last, const QString& suffix, const QString& first) {
        QString name = last;
        if (!suffix.isEmpty()) name += ", " + suffix;
        if (!first.isEmpty()) name += ", " + first;
        return name;
    }

    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;
};

}  // namespace qor::test
