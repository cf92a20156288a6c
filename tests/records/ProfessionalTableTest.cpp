// The professional table: the copies in link rows after a name change, an ID change carried
// into the contracts, and look-up and update from an imported record.
#include "AddressBookFixture.h"
#include "tests/support/EngineSql.h"
#include "foundation/QORDBRichEdit.h"
#include "records/Qorcontracttable.h"
#include "records/Qorprofessionaltable.h"

using qor::test::AddressBookFixture;
using qor::test::Script;

namespace {

// Checks how a change to a professional spreads to the rows that hold copies of it, and how an
// imported record is matched and applied. The setup stores two professionals and link rows whose
// copied texts read "stale", so any row that was refreshed stands out. Tests then act on the open
// table, which starts on professional 50, and read the link and contract rows back by SQL.
// Messages and engine errors that a step will raise are announced to the script before that step.
class ProfessionalTable : public AddressBookFixture {
protected:
    // The rows go in before the table opens, and the final Locate matters: tests that do not move
    // the table themselves work on professional 50.
    void SetUp() override {
        AddressBookFixture::SetUp();
        AddProf(50, "Director", "Mr.", "John", "O'Neil", "", "KY-100");
        AddProf(51, "Clergy", "Rev.", "Ann", "Lee", "", "KY-200");
        AddEr(50, "Director");
        // Same person, but not a professional bond: this row has to stay stale when the Director
        // row is refreshed.
        AddEr(50, "Spouse");
        AddEr(51, "Clergy");
        professionals = std::make_unique<QORProfessionalTable>();
        professionals->SetName("Professionals");
        professionals->SetIndexName("NAME");
        ASSERT_TRUE(professionals->Open());
        ASSERT_TRUE(professionals->Locate("ID", Variant(50)));
    }
    void TearDown() override { professionals.reset(); }

    // Works on the current row. The refresh of the link rows is set off by the Post.
    void Change(const QString& field, const QString& value) {
        professionals->Edit();
        professionals->FieldByName(field)->SetAsString(value);
        professionals->Post();
    }
    // Ordered by rowid, so rows come back as they were inserted and can be compared as a list.
    QStringList LinksOf(int id) const {
        return Rows("SELECT Bond, PersonName, SearchName, CityState FROM PersonEr WHERE PersonID = " +
                    QString::number(id) + " ORDER BY rowid");
    }

    std::unique_ptr<QORProfessionalTable> professionals;
};

TEST_P(ProfessionalTable, ANameChangeRefreshesTheLinkRowsOfProfessionalBonds) {
    QORDBRichEdit log;
    // Receives the progress lines of the refresh, one for each link row rewritten in this test.
    professionals->FilterStatusBar = &log;
    Change("Suffix", "Jr.");
    EXPECT_EQ(professionals->FieldByName("LastFirstMiddle")->AsString(), "O'Neil, Jr., John");
    // The suffix goes after the last name in both forms, and the city is copied along with them.
    EXPECT_EQ(LinksOf(50), QStringList({"Director|Mr. John O'Neil, Jr.|O'Neil, Jr., John|Dayton, OH",
                                        "Spouse|stale|stale|stale"}));
    EXPECT_EQ(LinksOf(51), QStringList{"Clergy|stale|stale|stale"});
    EXPECT_EQ(qor::test::LogLines(log).filter("Updating Er - "),
              QStringList{"Updating Er - Director - O'Neil, Jr., John"});
}

// A link row that refuses its post is reported and left as it was; the professional is
// stored and the other link rows are still refreshed.
TEST_P(ProfessionalTable, ALinkRowThatRefusesItsPostDoesNotStopTheRefresh) {
    // Added last, so it comes after the Director row in the table and shows whether the refresh
    // carries on past the refusal.
    AddEr(50, "Embalmer");
    // Row 1 is the Director link, the first one added in the setup, so just that update is
    // refused.
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON PersonEr", "row is locked", "OLD.rowid = 1");
    Script().ExpectEngineError("row is locked");
    Change("Suffix", "Jr.");
    EXPECT_FALSE(professionals->IsPostable());
    EXPECT_EQ(Rows("SELECT LastFirstMiddle FROM Professional WHERE ID = 50"), QStringList{"O'Neil, Jr., John"});
    EXPECT_EQ(LinksOf(50), QStringList({"Director|stale|stale|stale", "Spouse|stale|stale|stale",
                                        "Embalmer|Mr. John O'Neil, Jr.|O'Neil, Jr., John|Dayton, OH"}));
    // The refusal must not also come up as a general posting error.
    for (const auto& shown : Script().Shown())
        EXPECT_FALSE(shown.text.contains("Error Posting")) << shown.text.toStdString();
}

// Both values are part of the link copies, "Mr." in the name and the city in CityState, yet
// changing them alone leaves the copies as they were.
TEST_P(ProfessionalTable, APrefixOrCityChangeStartsNoRefresh) {
    Change("Prefix", "Dr.");
    Change("City", "Lexington");
    EXPECT_EQ(LinksOf(50), QStringList({"Director|stale|stale|stale", "Spouse|stale|stale|stale"}));
}

TEST_P(ProfessionalTable, ARowWithoutAValidIdIsNotStored) {
    professionals->Edit();
    professionals->FieldByName("ID")->Clear();
    Script().ExpectMessage("A Bad ID data error").ExpectMessage("The professional was not stored");
    professionals->Post();
    // The refused post leaves the edit open, so it must be cancelled before the stored rows are
    // read.
    EXPECT_EQ(professionals->State(), dsEdit);
    professionals->Cancel();
    EXPECT_EQ(Rows("SELECT ID FROM Professional ORDER BY ID"), QStringList({"50", "51"}));
}

TEST_P(ProfessionalTable, TheNewIdReachesTheContractsAndNotTheLinkRows) {
    AddContract("Atneed", "000000000001", 0, 50);
    AddContract("Preneed", "000000000002", 0, 50);
    // Belongs to professional 51 and must keep its ID and its stale name.
    AddContract("Preneed", "000000000003", 0, 51);
    QORContractTable atneed, preneed;
    atneed.SetContractType(IsAtneed);
    preneed.SetContractType(IsPreneed);
    ASSERT_TRUE(atneed.Open());
    ASSERT_TRUE(preneed.Open());
    // Both contract tables are already open when they are handed in.
    professionals->ChangeId(55, nullptr, &atneed, &preneed, nullptr);
    EXPECT_EQ(Rows("SELECT ID, OldID FROM Professional WHERE LastName = 'O''Neil'"), QStringList{"55|50"});
    // The contracts of 50 get the new ID and also a fresh director name in place of "stale".
    EXPECT_EQ(Rows("SELECT ID, DirectorID, Director FROM Atneed UNION ALL "
                   "SELECT PreneedID, DirectorID, Director FROM Preneed ORDER BY 1"),
              QStringList({"000000000001|55|O'Neil, John", "000000000002|55|O'Neil, John", "000000000003|51|stale"}));
    // Two link rows still carry the old ID 50, so a caller has to deal with them separately.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM PersonEr WHERE PersonID = 50"), QStringList{"2"});
}

// The order of look-up is ID, licence, then name. The first case gives ID 51 with the licence of
// 50, and the ID wins; "ky-2" finds KY-200 by its beginning.
TEST_P(ProfessionalTable, FindingAnImportedProfessional) {
    struct Case {
        const char* what;
        int id;
        const char* license;
        const char* first;
        const char* last;
        int startsOn;
        bool found;
        int standsOn;
    };
    // A record without a licence is looked up by name: an empty licence would match whichever
    // row comes first ("Lee, Ann" in name order).
    const Case cases[] = {
        {"by ID", 51, "KY-100", "John", "O'Neil", 50, true, 51},
        {"by licence, case ignored", 0, "ky-2", "John", "O'Neil", 50, true, 51},
        {"unknown licence: nearest name", 0, "KY-999", "John", "O'Neil", 51, false, 50},
        {"no licence: nearest name", 0, "", "John", "O'Neil", 51, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts on a row other than the expected one, so a look-up that never moved would fail.
        ASSERT_TRUE(professionals->Locate("ID", Variant(c.startsOn)));
        NewProfData data;
        data.ID = c.id;
        data.License = c.license;
        data.FirstName = c.first;
        data.LastName = c.last;
        // False does not mean the table stayed put: a name look-up moves to the nearest row and
        // still reports no match.
        EXPECT_EQ(professionals->FindProf(data), c.found);
        EXPECT_EQ(professionals->FieldByName("ID")->AsInteger(), c.standsOn);
        // Whichever key was used, the table must be back in name order for its caller.
        EXPECT_EQ(professionals->IndexName(), "NAME");
    }
}

TEST_P(ProfessionalTable, UpdatingFromAnImportedRecordDoesNotPost) {
    NewProfData data;
    data.FirstName = "Jon";
    data.LastName = "O'Neill";
    data.County = "Fayette";
    data.License = "KY-300";
    professionals->UpdateProf(data);
    EXPECT_EQ(professionals->State(), dsEdit);
    EXPECT_EQ(professionals->FieldByName("LastName")->AsString(), "O'Neill");
    EXPECT_EQ(professionals->FieldByName("County")->AsString(), "Fayette");
    // The import brings KY-300, but a licence already on file is kept.
    EXPECT_EQ(professionals->FieldByName("License")->AsString(), "KY-100");
    // An empty import field is not skipped here: the blank prefix replaces "Mr.".
    EXPECT_TRUE(professionals->FieldByName("Prefix")->AsString().isEmpty());
    // Drops the pending changes, as UpdateProf leaves the choice of posting to its caller.
    professionals->Cancel();

    data.Clear();
    EXPECT_TRUE(data.License.isEmpty() && data.LastName.isEmpty() && data.ID == 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ProfessionalTable, qor::test::AllEngines(), qor::test::EngineTestName);
