#pragma once
// A data folder with the system's own tables (alias QOR in the program folder's ads.ini), a
// short sale-code list, and an at-need contract table on it, in a fresh table-framework state.
#include "records/Qorcontracttable.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/support/EngineSql.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include "tests/support/TempFolder.h"
#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qor::test {

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class ContractFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("adsini_path")) savedAdsIniPath_ = qgetenv("adsini_path");
        qunsetenv("adsini_path");
        location = NewDataLocation(EngineOfTest(*this), DataFolder());
        folder_.Write("ads.ini", DataAliases(location).toUtf8());
        db = db::Database::Open(location, db::Schema());
        for (const char* row : {"'SS-01', 10, 'Services', TRUE, TRUE", "'ME-01', 20, 'Casket', TRUE, FALSE",
                                "'CA-01', 30, 'Cash advance', FALSE, FALSE", "'PY-01', 40, 'Payment', FALSE, FALSE",
                                "'TX-01', 900, 'Sales tax', FALSE, FALSE", "'TX-02', 910, 'Local tax', FALSE, FALSE"})
            Sql(QStringLiteral("INSERT INTO salecodes (SaleCode, SortOrder, Description, Taxable1, Taxable2) VALUES (") +
                row + ")");
    }
    void TearDown() override
    {
        if (savedAdsIniPath_) qputenv("adsini_path", *savedAdsIniPath_);
    }

    // The data folder of the SQLite engine (the server keeps no folder).
    QString DataFolder() const { return folder_.File("Data"); }
    void Sql(const QString& statement) { db->ExecuteNative(statement); }
    Variant Value(const QString& query)
    {
        const auto result = db->QueryNative(query);
        return result.rows.empty() ? Variant() : result.rows.at(0).at(0);
    }
    QString Text(const QString& query) { return Value(query).AsString(); }
    int Count(const QString& query) { return Value(query).AsInteger(); }
    // Every row of the query as one text, values as the engine hands them back (a null is "-").
    QString Rows(const QString& query, const QString& columnSeparator = QStringLiteral(" "),
                 const QString& rowSeparator = QStringLiteral("|"))
    {
        return RowsText(*db, query, columnSeparator, rowSeparator);
    }
    // A logical literal both engines take.
    static QString Logical(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

    // An at-need contract row, as the editors would have stored it.
    void AddContract(const QString& id, const QString& number, const QString& saleDate = "2025-03-01",
                     const QString& more = {}, const QString& moreValues = {})
    {
        Sql("INSERT INTO Atneed (ID, ContractNo, DeceasedID, DeceasedName, SaleDate" + more + ") VALUES ('" + id +
            "', '" + number + "', 77, 'Doe, John', '" + saleDate + "'" + moreValues + ")");
    }

    // The contract table as the at-need table sets it up, open.
    template <class Table = QORContractTable>
    std::unique_ptr<Table> Contracts(QORContractType type = IsAtneed)
    {
        auto table = std::make_unique<Table>();
        table->SetName(QStringLiteral("Contracts"));
        table->SetContractType(type);
        table->IDFieldName = QStringLiteral("ID");
        table->ContractIDFieldName = QStringLiteral("ID");
        table->FirstMiddleLastFieldName = QStringLiteral("DeceasedName");
        table->LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
        table->Open();
        return table;
    }

    TempFolder folder_;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;

private:
    std::optional<QByteArray> savedAdsIniPath_;
};

}  // namespace qor::test
