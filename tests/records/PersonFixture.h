#pragma once
// A data folder with the system's own tables (alias QOR), a clean table-framework state, and
// helpers that write and read rows behind the tables' back.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "records/Qorpersontable.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class PersonFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        location = NewDataLocation(EngineOfTest(*this), DataFolder());
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location, Tables());
    }

    // The system's tables; a test may add its own.
    virtual std::vector<db::TableDef> Tables() const { return db::Schema(); }

    // The data folder of the SQLite engine (the server keeps no folder).
    QString DataFolder() const { return tree.File("Data"); }

    void Exec(const QString& sql, const std::vector<Variant>& params = {}) { db->ExecuteNative(sql, params); }

    // Dates are ISO texts as stored.
    void AddPerson(int id, const QString& last, const QString& first, const QString& birth = QString(),
                   const QString& death = QString()) {
        Exec("INSERT INTO Person (PersonID, LastName, FirstName, LastFirstMiddle, BirthDate, DeathDate) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {Variant(id), Variant(last), Variant(first), Variant(last + ", " + first), Nullable(birth),
              Nullable(death)});
    }

    QString Text(const QString& sql, const std::vector<Variant>& params = {}) {
        const auto result = db->QueryNative(sql, params);
        return result.rows.empty() ? QStringLiteral("<no row>") : result.rows.at(0).at(0).AsString();
    }
    int Int(const QString& sql, const std::vector<Variant>& params = {}) {
        return db->QueryNative(sql, params).rows.at(0).at(0).AsInteger();
    }
    // Every row of a table as one text, to compare a table before and after.
    QString Dump(const QString& table) {
        QString text;
        for (const auto& row : db->QueryNative("SELECT * FROM " + table + " ORDER BY rowid").rows) {
            for (const Variant& value : row)
                text += (value.IsNull() ? QStringLiteral("<null>") : value.AsString()) + "|";
            text += "\n";
        }
        return text;
    }

    std::unique_ptr<QORPersonTable> People(const QString& index = QStringLiteral("PERSONID")) {
        auto table = std::make_unique<QORPersonTable>();
        table->SetName("People");
        table->SetIndexName(index);
        return table;
    }

    static Variant Nullable(const QString& text) { return text.isEmpty() ? Variant() : Variant(text); }

    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;
};

}  // namespace qor::test
