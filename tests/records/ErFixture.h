/*
 * Builds a fresh database for each test, fills it with three persons and two funerals, and gives
 * the derived fixtures helpers to add PersonEr rows and to read back what was stored. SetUp makes
 * the location, writes the alias file from it, opens the connection and inserts the base rows, in
 * that order. AddLink, Stored and Count then run SQL on that one connection, so what they write or
 * read does not pass through the row buffer of a table under test. Person 300 has neither a date
 * of death nor a funeral, for the tests of missing data.
 */
#pragma once
// A data folder with the system's own tables as the alias QOR, holding one case (deceased 100,
// John Doe) with its relatives and other link rows, a second case (200), and the address-book
// rows they link to.
#include "data/InstallTree.h"
#include "data/QORTable.h"
#include "platform/db/Database.h"
#include "platform/db/TField.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

// One PersonEr row given by position. A test names the leading fields and leaves the rest to their
// defaults, but to reach a late field it must spell out all before it: after the relationship come
// five flags, then the order, then the person ID.
struct LinkRow {
    LinkRow(int deceasedId, const QString& bond, const QString& personName, const QString& relationship = QString(),
            bool onObit = false, bool deceased = false, bool pallbearer = false, bool honorary = false,
            bool usher = false, double order = 0, int personId = 0)
        : deceasedId(deceasedId), bond(bond), personName(personName), relationship(relationship), onObit(onObit),
          deceased(deceased), pallbearer(pallbearer), honorary(honorary), usher(usher), order(order),
          personId(personId) {}
    int deceasedId;
    QString bond;
    QString personName;
    // A null string is bound as NULL and an empty one as an empty string, so QString() and "" make
    // different rows.
    QString relationship;
    bool onObit, deceased, pallbearer, honorary, usher;
    double order;
    int personId;
};

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class ErFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        location = NewDataLocation(EngineOfTest(*this), tree.File("Data"));
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location);
        db->ExecuteNative("INSERT INTO Person (PersonID, LastName, FirstName, MiddleName, LastFirstMiddle, City, State, "
                          "DeathDate, OldPersonID) VALUES (100, 'Doe', 'John', 'Q', 'Doe, John Q', 'Salem', 'OR', "
                          "'2024-03-05', 0), (200, 'Roe', 'Ann', '', 'Roe, Ann', 'Bend', 'OR', '2023-07-01', 0), "
                          "(300, 'Doe', 'Jane', '', 'Doe, Jane', 'Eugene', 'OR', NULL, 0)");
        db->ExecuteNative("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName, DeathDate, IsAtneed) VALUES "
                          "('2024-0007', 100, 'Doe, John Q', '2024-03-05', TRUE), "
                          "('2023-0042', 200, 'Roe, Ann', '2023-07-01', TRUE)");
    }

    // Inserts by SQL and names neither ObitOrderStr, FuneralNo nor CityState. The name and date of
    // the deceased follow from the ID: 100 gives Doe, and every other ID, even 0, gives Roe.
    // SearchName repeats the plain name, so a search-name order is one by first name.
    void AddLink(const LinkRow& row) {
        db->ExecuteNative("INSERT INTO PersonEr (DeceasedID, DeceasedName, DeathDate, Bond, PersonName, SearchName, "
                          "Relationship, OnObit, Deceased, Pallbearer, Honorary, Usher, ObitOrder, PersonID) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {Variant(row.deceasedId), Variant(row.deceasedId == 100 ? "Doe, John Q" : "Roe, Ann"),
                           Variant(row.deceasedId == 100 ? "2024-03-05" : "2023-07-01"), Variant(row.bond),
                           Variant(row.personName), Variant(row.personName),
                           row.relationship.isNull() ? Variant() : Variant(row.relationship), Variant(row.onObit),
                           Variant(row.deceased), Variant(row.pallbearer), Variant(row.honorary), Variant(row.usher),
                           Variant(row.order), Variant(row.personId)});
    }

    // The relatives of case 100: case of names, empty and missing relationships, a quote.
    void AddRelatives() {
        // Thirteen rows go to case 100, nine of them relatives, and one to case 200. The filter
        // tests count on these fourteen, so a row added here changes their expected numbers.
        AddLink({100, "Relative", "Mary Doe", "Wife", true, false, false, false, false, 10});
        AddLink({100, "Relative", "Sue Doe", "WIFE", true, true, false, false, false, 20});
        AddLink({100, "Relative", "Tom Doe", "husband", false, false, true, false, false, 30});
        AddLink({100, "Relative", "Bill Doe", "Father", true, true, false, true, false, 40});
        AddLink({100, "Relative", "Ada Doe", "MOTHER", true, false, false, false, true, 50});
        AddLink({100, "Relative", "Kim Doe", "", true, false, true, false, false, 60});
        AddLink({100, "Relative", "Lou O'Neil", QString(), true, false, false, false, true, 70});
        AddLink({100, "Relative", "Pat Doe", "Son", false, false, false, false, true, 80});
        AddLink({100, "Relative", "Rae Doe", "Ex-Wife", true, false, false, false, false, 90});
        AddLink({100, "Informant", "Ned Doe", "Wife", true});
        AddLink({100, "Cemetery", "Oak Hill", QString()});
        AddLink({100, "Director", "Dr. Wu", QString()});
        AddLink({100, "Payor", "Pay O'Day", QString()});
        AddLink({200, "Relative", "Zed Roe", "Spouse", true});
    }

    // The values of one field over the rows in view, from the first.
    static QStringList Column(TDataSet& set, const QString& field) {
        // The walk follows the filter, scope and index in force and leaves the set at its end.
        QStringList values;
        for (set.First(); !set.Eof(); set.Next()) values << set.FieldByName(field)->AsString();
        return values;
    }

    // The first value of a query; "<no row>" when it gives none.
    QString Stored(const QString& sql) {
        const auto result = db->QueryNative(sql);
        return result.rows.empty() ? QStringLiteral("<no row>") : result.rows[0][0].AsString();
    }
    // The condition goes into the statement as it is; "1 = 1" counts the whole table. A count
    // gives a row even when nothing matches, so the first row can be read without a check.
    int Count(const QString& where) {
        return db->QueryNative("SELECT count(*) FROM PersonEr WHERE " + where).rows[0][0].AsInteger();
    }

    // A plain table of the system, named as a form would name it.
    std::unique_ptr<QORTable> Table(const QString& tableName, const QString& idField) {
        // The table comes back closed, so that a caller can still choose an index or another name
        // before opening it.
        auto table = std::make_unique<QORTable>();
        table->SetName(tableName + "Table");
        table->SetTableName(tableName);
        table->IDFieldName = idField;
        return table;
    }

    // Members are destroyed in reverse order: the connection is let go first and the folder's
    // object last.
    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;
};

}  // namespace qor::test
