// Repairs of unreadable values, oversized memos and zero dates in the current record.
#include "TableFixture.h"

using qor::test::Column;
using qor::test::Script;
using qor::test::TableFixture;

namespace {

// Puts one row with a doubtful value into a Notes table and checks what TestField, TestDateField
// and Post make of it. SetUp opens the data with Notes added to the fixture's tables, in place of
// the fixture's own SetUp. A test then calls Row, which inserts the record before it opens the
// table, so that the record is current. A repair opens an edit and leaves it to the caller to post
// or cancel.
class TableValidation : public TableFixture {
protected:
    void SetUp() override {
        qor::db::TableDef notes;
        notes.name = "Notes";
        notes.fields = {Column("ID", aftInteger), Column("Memo", aftMemo), Column("Born", aftDate),
                        Column("Stamp", aftTimestamp)};
        auto tables = qor::test::TableFixtureTables();
        tables.push_back(notes);
        OpenData(tables);
        table = Table("Notes", "Notes");
    }
    void TearDown() override { table.reset(); }
    // An empty date or stamp is stored as null, an empty memo as an empty string. The table should
    // be closed when this is called, as it ends by opening it.
    void Row(const QString& memo, const QString& born, const QString& stamp = QString()) {
        db->ExecuteNative("INSERT INTO Notes (ID, Memo, Born, Stamp) VALUES (1, ?, ?, ?)",
                          {Variant(memo), born.isEmpty() ? Variant() : Variant(born),
                           stamp.isEmpty() ? Variant() : Variant(stamp)});
        ASSERT_TRUE(table->Open());
    }
    std::unique_ptr<QORTable> table;
};

TEST_P(TableValidation, ZeroDateIsClearedRealDateLeftAlone) {
    Row("", "1899-12-30", "1899-12-30 00:00:00");
    table->TestDateField(table->FieldByName("Stamp"));  // date-time: left alone
    EXPECT_EQ(table->State(), dsBrowse);
    // 1899-12-30 is day 0 of a TDateTime, so in a date field it stands for no date and is cleared.
    table->TestDateField(table->FieldByName("Born"));
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_TRUE(table->FieldByName("Born")->IsNull());
    table->Cancel();
    table->Edit();
    table->FieldByName("Born")->SetAsString("3/4/2026");
    table->Post();
    table->TestDateField(table->FieldByName("Born"));
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_P(TableValidation, PostingTurnsZeroDatesIntoNull) {
    Row("", "1899-12-30");
    table->Edit();
    // Changing ID gives the post something to store; Born is not touched, so its null comes from
    // the posting itself.
    table->FieldByName("ID")->SetAsInteger(2);
    table->Post();
    EXPECT_TRUE(db->QueryNative("SELECT Born FROM Notes").rows.at(0).at(0).IsNull());
}

TEST_P(TableValidation, OversizedMemoIsCutWithinTheByteLimit) {
    Row(QString(300, 'x'), "");
    Script().ExpectMessage("Memo is too big. [300 bytes]\nTruncating to 255 bytes.");
    table->TestField(table->FieldByName("Memo"), 255);
    EXPECT_EQ(table->FieldByName("Memo")->AsString(), QString(255, 'x'));
    table->Cancel();

    // Two-byte characters: the cut falls between characters, never clearing the memo.
    db->ExecuteNative("DELETE FROM Notes");
    table->Close();
    Row(QString(200, QChar(0xE9)), "");  // 400 bytes
    Script().ExpectMessage("Memo is too big. [400 bytes]\nTruncating to 255 bytes.");
    table->TestField(table->FieldByName("Memo"), 255);
    // The character takes two bytes in UTF-8: 127 of them make 254 bytes, and a 128th would make
    // 256, over the limit of 255.
    EXPECT_EQ(table->FieldByName("Memo")->AsString(), QString(127, QChar(0xE9)));
}

TEST_P(TableValidation, NoSizeCheckWithMaximumZero) {
    Row(QString(300, 'x'), "1899-12-30");
    table->TestField(table->FieldByName("Memo"), 0);
    EXPECT_EQ(table->State(), dsBrowse);
    // The 0 switches off the size check only; a zero date is still cleared.
    table->TestField(table->FieldByName("Born"), 0);
    EXPECT_TRUE(table->FieldByName("Born")->IsNull());
}

// A value the column cannot hold is only there in a data folder: the server's date column
// refuses it when it is written.
class UnreadableValues : public TableValidation {};

TEST_P(UnreadableValues, UnreadableValueIsReportedAndCleared) {
    Row("", "not a date");
    Script().ExpectMessage("Corrupt field\n");
    table->TestField(table->FieldByName("Born"), 0);
    EXPECT_TRUE(table->FieldByName("Born")->IsNull());
    EXPECT_EQ(table->State(), dsEdit);
    ASSERT_FALSE(Script().Shown().empty());
    EXPECT_TRUE(Script().ShownTexts().first().endsWith("\nBorn"));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TableValidation, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, UnreadableValues, ::testing::Values(qor::test::Engine::Sqlite), qor::test::EngineTestName);
