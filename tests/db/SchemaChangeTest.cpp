// The structure of a data folder changed by another program: the next open sees the new
// structure, and a name that is no column never reads as a text.
#include "DataSetFixture.h"
#include "platform/db/EADSDatabaseError.h"
#include "tests/support/QtPrinters.h"
#include <sqlite3.h>

namespace {

class SchemaChange : public qor::test::EngineDataSetFixture {
protected:
    // What another program's restructure does: the column and its dictionary entry go.
    void DropNotesElsewhere() {
        if (GetParam() == qor::test::Engine::Postgres) {
            qor::test::SeparateSession(location)->Restructure("People", "", "Notes", "");
            return;
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((folder.Path() + "/qor.add").toUtf8().constData(), &other), SQLITE_OK);
        const int rc = sqlite3_exec(other,
                                    "BEGIN IMMEDIATE; ALTER TABLE People DROP COLUMN Notes;"
                                    " DELETE FROM qor_dd_fields WHERE table_name = 'People' AND name = 'Notes';"
                                    " COMMIT",
                                    nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
};

TEST_P(SchemaChange, ReopenedTableHasTheStructureAnotherProgramLeft) {
    AddPeople();
    auto table = Table();
    table->Open();
    ASSERT_NE(table->FindField("Notes"), nullptr);
    table->Close();

    DropNotesElsewhere();
    table->Open();
    EXPECT_EQ(table->FindField("Notes"), nullptr);
    EXPECT_EQ(db->TableDefinition("People")->fields.size(), 9u);
    EXPECT_EQ(Column(*table, "LastName").size(), 5);
    table->First();
    table->Edit();
    table->FieldByName("City")->SetAsString("Bend");
    table->Post();  // the post goes through: no column of the old structure is written
    table->Close();
}

// The engine has already learnt of the change (another statement ran), so the statement built
// from the old definition no longer compiles: the opening starts again from the new one.
TEST_P(SchemaChange, AnOpeningInAnOrderNotUsedBeforeTakesTheNewStructure) {
    AddPeople();
    auto table = Table();
    table->Open();
    table->Close();

    DropNotesElsewhere();
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM People").rows.at(0).at(0).AsInteger(), 5);
    table->SetIndexName("BIRTH");
    table->Open();
    EXPECT_EQ(table->FindField("Notes"), nullptr);
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"O'Brien", "Smith", "Clark", "adams", "Baker"}));
    table->Close();
}

TEST_P(SchemaChange, ADoubleQuotedNameIsNeverAText) {
    AddPeople();
    EXPECT_THROW(db->QueryNative("SELECT \"NoSuchColumn\" FROM People"), EADSDatabaseError);
    EXPECT_THROW(db->Query("select \"NoSuchColumn\" from People"), EADSDatabaseError);
    EXPECT_EQ(db->QueryNative("SELECT \"LastName\" FROM People WHERE ID = 1").rows.at(0).at(0).AsString(), "Smith");
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaChange, qor::test::AllEngines(), qor::test::EngineTestName);

}  // namespace
