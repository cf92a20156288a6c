/*
 * Builds the same small set of records for each test, on the engine that test runs with, and
 * offers helpers to read them back. SetUp obtains a data location, writes the aliases made from it
 * to ads.ini, opens db on it and then inserts the rows. Tests run the queries they check on
 * separate connections from MakeQuery, while db serves the fixture's own inserts and counts.
 * Records belong together by number: DeceasedID 4, for example, is the same person in the funerals
 * and in both kinds of contract, and a transaction carries the ID of its contract.
 */
#pragma once
// A program folder whose ads.ini names a data folder with the system's own tables as the alias
// QOR, with a few funerals, at-need and preneed contracts and their transactions. Dates sit on
// both sides of month and year ends; one name holds a quote.
#include "InstallTree.h"
#include "data/QorAdsQuery.h"
#include "platform/db/TField.h"
#include "platform/db/Database.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class QueryFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // The location comes first, because both the aliases and db are made from it.
        location = NewDataLocation(EngineOfTest(*this), tree.File("Data"));
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location);
        AddFunerals();
        AddContracts();
        AddTransactions();
    }

    // A query on a connection of its own, owned by the test.
    template <typename Query = QorAdsQuery>
    std::unique_ptr<Query> MakeQuery(const QString& sql = QString()) {
        // With no sql the query comes back connected but with no line added, which suits a Query
        // type that supplies its own text. It is not opened here.
        auto query = std::make_unique<Query>();
        query->MakeConnection();
        if (!sql.isEmpty()) query->SQL().Add(sql);
        return query;
    }

    // The values of one field over the whole data set, from the first record.
    static QStringList Column(TDataSet& set, const QString& field) {
        // Starts from the first record wherever the set stood before, and leaves it at the end, so
        // a test that goes on reading has to move it again.
        QStringList values;
        for (set.First(); !set.Eof(); set.Next()) values << set.FieldByName(field)->AsString();
        return values;
    }

    // Counts on the fixture's connection, not on that of a query under test. The name goes into
    // the SQL as it stands.
    int Count(const QString& table) { return db->QueryNative("SELECT count(*) FROM " + table).rows[0][0].AsInteger(); }

    // Declared first and therefore destroyed last, after db has given up its hold on the database
    // inside this folder.
    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;

private:
    void AddFunerals() {
        const char* sql = "INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName, DeathDate, IsAtneed, HasPreneed, "
                          "ServiceClass) VALUES (?, ?, ?, ?, ?, ?, 'Traditional')";
        // The rows go in out of number order, F-104 first and F-100 last, so a query that forgets
        // to sort does not come out right by chance. F-105 is the only one not marked at-need, and
        // F-100 has no contract of either kind.
        const std::vector<std::vector<Variant>> rows = {
            {"F-104", 4, "O'Brien, Pat", "2024-01-31", 1, 1}, {"F-101", 1, "Adams, Amy", "2023-12-31", 1, 0},
            {"F-103", 3, "Clark, Cy", "2024-02-01", 1, 0},   {"F-102", 2, "Baker, Bob", "2024-01-01", 1, 0},
            {"F-105", 5, "Dunn, Dee", "2024-01-15", 0, 1},   {"F-100", 6, "Evans, Eve", "2023-11-30", 1, 0}};
        for (const auto& row : rows) db->ExecuteNative(sql, row);
    }
    void AddContracts() {
        const char* atneed = "INSERT INTO Atneed (ID, ContractNo, DeceasedID, DeceasedName, SaleDate, CurrentBalance, "
                             "OriginalCharge, BillingType, BadDebt, Location, LocationID) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Main', 1)";
        // A-4 goes in before A-3, again to expose a missing sort. It is also the only bad debt and
        // the only quarterly one, while A-2 has a zero balance.
        const std::vector<std::vector<Variant>> contracts = {
            {"000000000001", "A-1", 1, "Adams, Amy", "2023-12-31", 100.0, 500.0, "Monthly", 0},
            {"000000000002", "A-2", 2, "Baker, Bob", "2024-01-01", 0.0, 300.0, "Monthly", 0},
            {"000000000004", "A-4", 4, "O'Brien, Pat", "2024-01-31", 250.5, 800.0, "Quarterly", 1},
            {"000000000003", "A-3", 3, "Clark, Cy", "2024-02-01", 40.0, 40.0, "Monthly", 0}};
        for (const auto& row : contracts) db->ExecuteNative(atneed, row);
        // The quote is doubled here because the name is part of the SQL text; rows passed as
        // parameters hold it once. Person 7 has no death date and no funeral.
        db->ExecuteNative("INSERT INTO Person (PersonID, LastName, FirstName, DeathDate) VALUES "
                          "(4, 'O''Brien', 'Pat', '2024-01-31'), (5, 'Dunn', 'Dee', '2024-01-15'), "
                          "(7, 'Fox', 'Flo', NULL)");
        const char* preneed = "INSERT INTO Preneed (PreneedID, ContractNo, DeceasedID, DeceasedName, SaleDate, "
                              "CurrentBalance, OriginalCharge, FundingType, Status, BadDebt) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, FALSE)";
        const std::vector<std::vector<Variant>> plans = {
            {"000000000004", "P-4", 4, "O'Brien, Pat", "2022-06-30", 0.0, 900.0, "Insurance", "Serviced"},
            {"000000000005", "P-5", 5, "Dunn, Dee", "2023-12-31", 120.0, 700.0, "Trust 'A'", "Active"},
            {"000000000007", "P-7", 7, "Fox, Flo", "2024-01-01", 60.0, 600.0, "Trust 'A'", "Active"}};
        for (const auto& row : plans) db->ExecuteNative(preneed, row);
    }
    void AddTransactions() {
        // A table name cannot be bound as a parameter, so it is filled in with arg; both
        // transaction tables take the same columns.
        const char* line = "INSERT INTO %1 (ID, Date, SaleCode, Amount, OnContract) VALUES (?, ?, ?, ?, ?)";
        // Each line marked OnContract equals the OriginalCharge of its contract, such as 500 for
        // A-1. The lines do not have to add up to the stored balance: A-1 comes to 500 + 20 - 300
        // - 100 + 999 + 5 = 1124 against a CurrentBalance of 100. A cut at the end of 2023 takes
        // four of its six lines.
        const std::vector<std::vector<Variant>> atneed = {
            {"000000000001", "2023-12-30", "TX-01", 500.0, 1}, {"000000000001", "2023-12-31", "TX-02", 20.0, 0},
            {"000000000001", "2023-12-31", "PY-01", -300.0, 0}, {"000000000001", "2024-01-01", "PY-01", -100.0, 0},
            {"000000000001", "2023-12-31", "PM-01", 999.0, 0},  {"000000000001", "2024-01-31", "TX-03", 5.0, 0},
            {"000000000002", "2024-01-01", "TX-01", 300.0, 1}, {"000000000002", "2024-01-31", "PN-01", 25.0, 0},
            {"000000000002", "2024-02-01", "PY-01", -300.0, 0}, {"000000000004", "2024-01-31", "TX-01", 800.0, 1}};
        for (const auto& row : atneed) db->ExecuteNative(QString(line).arg("AnXactions"), row);
        // For P-5 the lines do give the stored balance, 700 - 580 = 120, but for P-7 the single
        // line of 600 stands against 60. P-4 has no lines at all.
        const std::vector<std::vector<Variant>> preneed = {
            {"000000000005", "2023-12-31", "TX-01", 700.0, 1}, {"000000000005", "2024-01-01", "PM-01", -580.0, 0},
            {"000000000007", "2024-01-01", "TX-01", 600.0, 1}};
        for (const auto& row : preneed) db->ExecuteNative(QString(line).arg("PnXactions"), row);
    }
};

}  // namespace qor::test
