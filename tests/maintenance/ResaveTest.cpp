// The repair pass: every record through edit, field repair and post.
#include "MaintenanceFixture.h"
#include "platform/rtl/Exception.h"

using qor::test::LogLines;
using qor::test::Script;

namespace {

// A table whose edit of one record raises past the table's own reporting, as a derived
// table's override may.
class RefusingPlaces : public QORTable {
public:
    // The test rows have IDs 5 to 7, so the default of 0 refuses none of them.
    int refusedId = 0;
    // Throws before the base Edit is reached, so the refused record is never posted.
    void Edit() override {
        if (FieldByName("ID")->AsInteger() == refusedId) throw Exception("the record is damaged");
        QORTable::Edit();
    }
};

class Resave : public qor::test::MaintenanceFixture {
protected:
    void AddPlaces(const QString& values) { db->ExecuteNative("INSERT INTO Places (ID, Name) VALUES " + values); }
    // AfterPost runs once a post has gone through, so failed records are not counted. The handler
    // keeps a pointer to the fixture, which must outlive the table; tables local to a test do end
    // first.
    void CountPosts(QORTable& table) {
        table.AfterPost = [this](TDataSet*) { ++posts; };
    }

    QORDBRichEdit log;
    int posts = 0;
};

// The tool on a data folder and on a database of the run's server.
using ResaveOnEngines = qor::test::OnEngines<Resave>;

TEST_P(ResaveOnEngines, AnEmptyTableReportsRecordZeroOfZero) {
    auto places = std::make_unique<QORTable>();
    places->SetTableName("Places");
    // The table was never opened, so Resave has to open it for the pass and close it again.
    places->Resave(&log);
    EXPECT_EQ(LogLines(log), (QStringList{"Resaving Places: record 0 of 0 - done",
                                          "0 records with unrepairable errors found"}));
    EXPECT_FALSE(places->Active());  // left as it was found
}

TEST_P(ResaveOnEngines, SoundRecordsArePostedOnceEachAndKeepTheirValues) {
    AddPlaces("(5, 'A'), (6, 'B'), (7, 'C')");
    auto places = OpenTable("Places", "ID");
    CountPosts(*places);
    places->Resave(&log);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(Values("SELECT Name FROM Places ORDER BY ID"), "A,B,C");
    // Three records still leave one progress line, which ends at the last record.
    EXPECT_EQ(LogLines(log), (QStringList{"Resaving Places: record 3 of 3 - done",
                                          "0 records with unrepairable errors found"}));
    EXPECT_TRUE(places->Active());
}

TEST_P(ResaveOnEngines, ALongMemoIsKeptWhole) {
    // Far longer than the other values here, so a step in the pass that cut long text would show.
    const QString notes(9000, QChar('n'));
    db->ExecuteNative("INSERT INTO Places (ID, Notes) VALUES (5, ?)", {Variant(notes)});
    auto places = OpenTable("Places", "ID");
    places->Resave(&log);
    EXPECT_EQ(Value("SELECT Notes FROM Places"), notes);
}

TEST_P(ResaveOnEngines, ARecordThatCannotBeSavedIsReportedCountedAndKept) {
    AddPlaces("(5, 'A'), (6, 'B'), (7, 'C')");
    RefusingPlaces places;
    places.SetTableName("Places");
    places.SetIndexName("ID");
    // The refused record is the middle one, so the pass must carry on beyond it to reach 7.
    places.refusedId = 6;
    ASSERT_TRUE(places.Open());
    CountPosts(places);
    Script().ExpectMessage("Unrepairable record left in");
    places.Resave(&log);
    EXPECT_EQ(Values("SELECT ID FROM Places ORDER BY ID"), "5,6,7");
    // Records 5 and 7 were posted; 6 was counted as unrepairable but remains in the table.
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(LogLines(log).last(), "1 records with unrepairable errors found");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ResaveOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
