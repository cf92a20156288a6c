// Index tags and field restructures, with their progress lines.
#include "TableFixture.h"
#include "foundation/QORDBRichEdit.h"

using qor::test::LogLines;
using qor::test::Script;
using qor::test::TableFixture;

namespace {

// Changes index tags and columns of a one-row Person table and reads back the progress lines that
// the operations write to log. The operations need the table to themselves, so they switch it to
// exclusive, do the work and must return it open and shared, whether they succeed or fail. A
// second open cursor on the same table is how the tests make them fail.
class TableIndexes : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        AddPerson("Smith", "John", "", "", "111");
        people = Table("Person", "People");
        // Tags and restructures are the administrator's: a server refuses them to the data role.
        people->SetAdsConnection(QORTable::AdssysConnection);
    }
    void TearDown() override { people.reset(); }
    std::unique_ptr<QORTable> people;
    QORDBRichEdit log;
};

TEST(IndexOptions, NamesTheOptionsInTheirOrder) {
    // The expected strings fix the exact spacing. Some option names bring a trailing blank and
    // ixCaseInsensitive does not, so the result must not be compared as if it were trimmed.
    EXPECT_EQ(IndexOptionsString(ixPrimary | ixCaseInsensitive), "ixPrimary ixCaseInsensitive");
    EXPECT_EQ(IndexOptionsString(ixDescending | ixExpression), "ixDescending ixExpression ");
    // ixNonMaintained adds nothing to the text; only ixUnique is named.
    EXPECT_EQ(IndexOptionsString(ixUnique | ixNonMaintained), "ixUnique ");
    EXPECT_EQ(IndexOptionsString(0), "");
}

TEST_P(TableIndexes, IndexNamesAreFoundWithoutRegardToCase) {
    EXPECT_TRUE(people->IndexExists("lastname"));
    EXPECT_GE(people->IndexOfIndex("SSN"), 0);
    EXPECT_FALSE(people->IndexExists("Nope"));
    // The log is optional, and a call without one must simply do no harm. All the lines checked
    // below come from the second call.
    people->ReadIndexes(nullptr);
    people->ReadIndexes(&log);
    const QStringList lines = LogLines(log);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "People");
    // An index over several fields is listed with its field names joined by semicolons, two tabs
    // in.
    EXPECT_TRUE(lines.contains("\t\tLastName;FirstName")) << lines.join('|').toStdString();
}

TEST_P(TableIndexes, DeletingAMissingTagWritesOneLine) {
    people->DeleteIndex("Nope", &log);
    // Just the opening line is written: no "Finished", no "Failed" and no message box, so a
    // missing tag does not count as an error.
    EXPECT_EQ(LogLines(log), QStringList{"Person - Deleting Index: Nope"});
}

TEST_P(TableIndexes, DeleteIndexFinishesAndKeepsTheTableShared) {
    ASSERT_TRUE(people->Open());
    people->DeleteIndex("SSN", &log);
    EXPECT_EQ(LogLines(log).last(), "Person - Deleting Index Index: SSN - Finished");
    EXPECT_FALSE(people->IndexExists("SSN"));
    // The table was open and shared before the call and has to be so afterwards, although the
    // deletion itself needs exclusive use.
    EXPECT_TRUE(people->Active());
    EXPECT_FALSE(people->Exclusive());
}

TEST_P(TableIndexes, DefineIndexRedefinesTheTagOnAnOpenSharedTable) {
    ASSERT_TRUE(people->Open());
    people->QorDefineIndex("LastName", "LastName", 0, &log);
    EXPECT_EQ(LogLines(log).last(), "Person - Adjusting Index: LastName - Finished");
    EXPECT_TRUE(people->Active());
    EXPECT_FALSE(people->Exclusive());
    // Reads the definitions afresh, so that the check sees the stored tag and not a list loaded
    // earlier.
    people->IndexDefs().Update();
    EXPECT_EQ(people->IndexDefs().Find("LastName")->Fields, "LastName");
}

TEST_P(TableIndexes, DefineIndexFailsWhileAnotherUserHoldsTheTable) {
    auto other = Table("Person", "Other");
    // This second cursor keeps the table from being taken exclusively.
    ASSERT_TRUE(other->Open());
    ASSERT_TRUE(people->Open());
    // The message names DeleteIndex although the call is QorDefineIndex, so look there first when
    // this text changes.
    Script().ExpectMessage("People DeleteIndex - ");
    people->QorDefineIndex("City", "City", 0, &log);
    const QStringList lines = LogLines(log);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.contains("Person - Adjusting Index: City - Failed")) << lines.join('|').toStdString();
    EXPECT_TRUE(people->Active());
    EXPECT_FALSE(people->Exclusive());
}

TEST_P(TableIndexes, RestructureAddsAFieldAndReopens) {
    ASSERT_TRUE(people->Open());
    // The first argument lists fields to add, each as name, type and length.
    EXPECT_TRUE(people->QorRestructure("Phone, character, 20", "", "", &log));
    EXPECT_EQ(LogLines(log).first(), "Person: Restructuring fields");
    EXPECT_TRUE(people->Active());
    EXPECT_NE(people->FindField("Phone"), nullptr);
}

TEST_P(TableIndexes, RestructureFailureIsLoggedInRedAndReturnsFalse) {
    ASSERT_TRUE(people->Open());
    Script().ExpectMessage("People Field Restructure - ");
    // The third argument changes existing fields: current name, new name, type and length. Naming
    // a field that does not exist forces the failure.
    EXPECT_FALSE(people->QorRestructure("", "", "NoSuchField, Other, character, 5", &log));
    const QStringList lines = LogLines(log);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("\tField Restructure Failed: "));
    // Lines count from 0, so this is the second one, the failure text.
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
    EXPECT_TRUE(people->Active());
}

TEST_P(TableIndexes, RestructureFailsWhileAnotherUserHoldsTheTable) {
    auto other = Table("Person", "Other");
    ASSERT_TRUE(other->Open());
    ASSERT_TRUE(people->Open());
    Script().ExpectMessage("People Field Restructure - ");
    EXPECT_FALSE(people->QorRestructure("Phone, character, 20", "", "", &log));
    const QStringList lines = LogLines(log);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("\tField Restructure Failed: "));
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
    EXPECT_TRUE(people->Active());
    // The reopened table has no trace of the refused column.
    EXPECT_EQ(people->FindField("Phone"), nullptr);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TableIndexes, qor::test::AllEngines(), qor::test::EngineTestName);
