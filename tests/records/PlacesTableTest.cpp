// The places table: the copies in link rows after a rename, an ID change carried into the
// contracts, refused rows without a valid ID, look-up and update from an imported record, and
// the upgrade of an older layout.
#include "AddressBookFixture.h"
#include "tests/support/EngineSql.h"
#include "foundation/QORDBRichEdit.h"
#include "records/Qorcontracttable.h"
#include "records/Qorplacestable.h"

using qor::test::AddressBookFixture;
using qor::test::Script;

namespace {

// Runs the places table against each database engine, through a real table object, and checks the
// outcome with plain SQL. SetUp stores two places and three link rows whose copied columns start
// as "stale", so a test can tell a refreshed row from an untouched one. Tests then edit through
// the open table, whose post sets off the refresh, and read the rows back. The derived fixtures
// add contracts for ID changes or remove an index to force a failure midway. The upgrade tests
// start from the address book fixture instead, so they begin without an open places table.
class PlacesTable : public AddressBookFixture {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        AddPlace(10, "Funeral Home", "Oak Chapel");
        AddPlace(20, "Cemetery", "St. Mary's", "Salem", "OR");
        AddEr(20, "Cemetery");
        AddEr(20, "Informant");
        AddEr(10, "Funeral Home");
        places = std::make_unique<QORPlacesTable>();
        places->SetName("Places");
        places->SetIndexName("NAME");
        ASSERT_TRUE(places->Open());
    }
    void TearDown() override { places.reset(); }

    // Goes through Edit and Post because the refresh of the link rows hangs on the post; an SQL
    // update would bypass it. A failed ASSERT here leaves only this helper, not the calling test.
    void Rename(const QString& name) {
        ASSERT_TRUE(places->Locate("ID", Variant(20)));
        places->Edit();
        places->FieldByName("Name")->SetAsString(name);
        places->Post();
    }
    // Ordering by rowid gives the rows in the order they were added, which the expected lists rely
    // on.
    QStringList LinksOf(int id) const {
        return Rows("SELECT Bond, PersonName, SearchName, CityState FROM PersonEr WHERE PersonID = " +
                    QString::number(id) + " ORDER BY rowid");
    }

    std::unique_ptr<QORPlacesTable> places;
};

TEST_P(PlacesTable, ARenameRefreshesTheLinkRowsOfPlaceBonds) {
    Rename("St. Mary's Cemetery");
    // Both rows point at place 20, but Informant is not a place bond, so its copies stay.
    // CityState is rebuilt from the place's separate fields: Salem and OR give "Salem, OR".
    EXPECT_EQ(LinksOf(20), QStringList({"Cemetery|St. Mary's Cemetery|St. Mary's Cemetery|Salem, OR",
                                        "Informant|stale|stale|stale"}));
    // This row has a place bond but belongs to place 10, so renaming place 20 must not reach it.
    EXPECT_EQ(LinksOf(10), QStringList{"Funeral Home|stale|stale|stale"});
    // The post clears the remembered old name, and the refresh leaves the cursor on the renamed
    // place.
    EXPECT_TRUE(places->NameBeforeEdit.isEmpty());
    EXPECT_EQ(places->FieldByName("ID")->AsInteger(), 20);
}

TEST_P(PlacesTable, NoRefreshWithoutARenameOrWithReferencesOff) {
    ASSERT_TRUE(places->Locate("ID", Variant(20)));
    places->Edit();
    // CityState in the link rows is also a copy, yet a change of city alone does not start the
    // refresh; only a changed name does.
    places->FieldByName("City")->SetAsString("Eugene");
    places->Post();
    places->UpdateReferences = false;
    Rename("Renamed");
    EXPECT_EQ(LinksOf(20), QStringList({"Cemetery|stale|stale|stale", "Informant|stale|stale|stale"}));
}

TEST_P(PlacesTable, TheRefreshWritesItsCountIntoTheLog) {
    QORDBRichEdit log;
    ASSERT_TRUE(places->Locate("ID", Variant(20)));
    places->UpdateEr(&log);
    // Place 20 has two link rows, but the count is 1 because the Informant row is passed over.
    EXPECT_EQ(qor::test::LogLines(log), QStringList{"\tUpdating PersonEr: St. Mary's - 1 records"});

    // A table that is not the link table is turned down with a message.
    QORTable notLinks;
    Script().ExpectMessage("Invalid Table Type in ");
    places->UpdateEr(&notLinks, nullptr);
}

// A link row that refuses its post is reported and left as it was; the place is stored and
// the other link rows are still refreshed.
TEST_P(PlacesTable, ALinkRowThatRefusesItsPostDoesNotStopTheRefresh) {
    AddEr(20, "Cemetery");
    // Row 1 is the Cemetery link from SetUp. The one added above comes after it, so its refresh
    // shows that the loop went on past the refusal.
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON PersonEr", "row is locked", "OLD.rowid = 1");
    Script().ExpectEngineError("row is locked");
    Rename("St. Mary's Cemetery");
    EXPECT_FALSE(places->IsPostable());
    EXPECT_EQ(Rows("SELECT Name FROM Places WHERE ID = 20"), QStringList{"St. Mary's Cemetery"});
    EXPECT_EQ(LinksOf(20), QStringList({"Cemetery|stale|stale|stale", "Informant|stale|stale|stale",
                                        "Cemetery|St. Mary's Cemetery|St. Mary's Cemetery|Salem, OR"}));
    // The refusal belongs to the link row, so it must not be shown as a failure to post the place
    // itself.
    for (const auto& shown : Script().Shown())
        EXPECT_FALSE(shown.text.contains("Error Posting Places")) << shown.text.toStdString();
}

TEST_P(PlacesTable, UpdateAllRefreshesEveryPlace) {
    places->UpdateAllEr(nullptr);
    EXPECT_EQ(Rows("SELECT PersonName FROM PersonEr ORDER BY rowid"),
              QStringList({"St. Mary's", "stale", "Oak Chapel"}));
}

// A place whose ID is lost would be linked to nothing: it is reported and not stored, and
// what was typed stays in the row.
TEST_P(PlacesTable, ARowWithoutAValidIdIsNotStored) {
    places->Insert();
    EXPECT_GE(places->FieldByName("ID")->AsInteger(), 1000);
    // Insert has already given the row an ID of 1000 or more; overwriting it with 0 is what makes
    // the post refuse.
    places->FieldByName("ID")->SetAsInteger(0);
    places->FieldByName("Name")->SetAsString("Lost Chapel");
    Script().ExpectMessage("A Bad ID data error").ExpectMessage("The place was not stored");
    places->Post();
    // The refused post returns with the row still being inserted, so the caller has to correct it
    // or cancel it, as happens below.
    EXPECT_EQ(places->State(), dsInsert);
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "Lost Chapel");
    places->Cancel();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Places"), QStringList{"2"});
}

TEST_P(PlacesTable, NewPlacesGetAnIdAndTheTableBond) {
    // The bond is set on the table before Insert, and the new row takes it without the test
    // writing the field.
    places->SetBond("Church");
    places->Insert();
    places->FieldByName("Name")->SetAsString("First Church");
    places->Post();
    EXPECT_EQ(Rows("SELECT Bond FROM Places WHERE ID >= 1000"), QStringList{"Church"});
}

class PlacesIdChange : public PlacesTable {
protected:
    void SetUp() override {
        PlacesTable::SetUp();
        // Contract IDs are twelve digits: a contract's post writes its ID in that form.
        AddContract("Atneed", "000000000001", 20, 0);
        AddContract("Atneed", "000000000002", 10, 0);
        AddContract("Preneed", "000000000003", 20, 0);
        atneed.SetContractType(IsAtneed);
        preneed.SetContractType(IsPreneed);
        ASSERT_TRUE(atneed.Open());
        ASSERT_TRUE(preneed.Open());
        // ChangeId works on the current row, so the cursor has to stand on place 20 before each
        // test.
        ASSERT_TRUE(places->Locate("ID", Variant(20)));
    }
    void TearDown() override {
        atneed.Close();
        preneed.Close();
        PlacesTable::TearDown();
    }
    // Sorting the IDs as text gives numeric order only because they are padded to the same length.
    QStringList Contracts() const {
        return Rows("SELECT ID, LocationID, Location FROM Atneed UNION ALL "
                    "SELECT PreneedID, LocationID, Location FROM Preneed ORDER BY 1");
    }

    QORContractTable atneed;
    QORContractTable preneed;
};

TEST_P(PlacesIdChange, TheNewIdReachesTheContractsAndNotTheLinkRows) {
    QORDBRichEdit log;
    places->ChangeId(25, nullptr, &atneed, &preneed, &log);
    // The row keeps its former ID in OldID, so 20 can still be traced after the change to 25.
    EXPECT_EQ(Rows("SELECT ID, OldID FROM Places WHERE Name = 'St. Mary''s'"), QStringList{"25|20"});
    // Contracts of place 20 in both tables get the new ID and a fresh copy of the name; the
    // contract of place 10 keeps "stale".
    EXPECT_EQ(Contracts(), QStringList({"000000000001|25|St. Mary's", "000000000002|10|stale", "000000000003|25|St. Mary's"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM PersonEr WHERE PersonID = 20"), QStringList{"2"});
    EXPECT_EQ(qor::test::LogLines(log).value(0), "\tSt. Mary's - Changing Id from 20 to 25");
}

TEST_P(PlacesIdChange, TheSameIdOrNoRowChangesNothing) {
    const QStringList before = Snapshot();
    places->ChangeId(20, nullptr, &atneed, &preneed, nullptr);
    // This table is never opened, so it has no current row whose ID could change.
    QORPlacesTable closed;
    closed.ChangeId(25, nullptr, &atneed, &preneed, nullptr);
    EXPECT_EQ(Snapshot(), before);
}

// The ID of another place: the post is refused by the unique index and nothing moves.
TEST_P(PlacesIdChange, AChangeThatFailsLeavesEverythingAsItWas) {
    const QStringList before = Snapshot();
    Script().ExpectEngineError("");
    places->ChangeId(10, nullptr, &atneed, &preneed, nullptr);
    EXPECT_EQ(Snapshot(), before);
    // The failed edit is given up as well: the table is back in browse state and shows the old ID,
    // not the refused 10.
    EXPECT_EQ(places->State(), dsBrowse);
    EXPECT_EQ(places->FieldByName("ID")->AsInteger(), 20);
}

// A preneed table without its location index: the at-need contracts have moved and the place
// has its new ID when the preneed move fails, and all of it is undone.
class PlacesIdChangeWithoutPreneedIndex : public PlacesIdChange {
protected:
    std::vector<qor::db::TableDef> Tables() const override {
        auto tables = AddressBookFixture::Tables();
        // The table is picked by its position in the fixture's list, so reordering that list would
        // take the index from another table.
        auto& indexes = tables[5].indexes;
        indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                     [](const qor::db::IndexDef& i) { return i.name == "LOCATIONID"; }),
                      indexes.end());
        return tables;
    }
};

TEST_P(PlacesIdChangeWithoutPreneedIndex, AChangeFailingHalfwayLeavesEverythingAsItWas) {
    const QStringList before = Snapshot();
    Script().ExpectMessage("Changing the ID of St. Mary's");
    places->ChangeId(25, nullptr, &atneed, &preneed, nullptr);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(places->FieldByName("ID")->AsInteger(), 20);
    EXPECT_EQ(places->State(), dsBrowse);
}

TEST_P(PlacesTable, FindingAndUpdatingAnImportedPlace) {
    NewPlaceData data;
    data.ID = 10;
    EXPECT_TRUE(places->FindPlace(data));
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "Oak Chapel");

    // With ID 0 the search goes by name. It returns false but still moves the cursor from place 10
    // to place 20, so false does not mean the cursor stayed put.
    data.ID = 0;
    data.Name = "St. Mary's";
    EXPECT_FALSE(places->FindPlace(data));  // a nearest name is no match
    EXPECT_EQ(places->FieldByName("ID")->AsInteger(), 20);
    EXPECT_EQ(places->IndexName(), "NAME");

    data.Name = "St. Mary's Chapel";
    data.Address1 = "1 Hill Rd";
    data.County = "Marion";
    // Fills the current row and leaves it in edit state; the caller decides whether to post or
    // cancel.
    places->UpdatePlace(data);
    EXPECT_EQ(places->State(), dsEdit);
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "St. Mary's Chapel");
    EXPECT_EQ(places->FieldByName("County")->AsString(), "Marion");
    // Empty values are written too: data has no city, so the row's "Salem" is blanked rather than
    // kept.
    EXPECT_TRUE(places->FieldByName("City")->AsString().isEmpty());
    places->Cancel();

    data.Clear();
    EXPECT_EQ(data.ID, 0);
    EXPECT_TRUE(data.Name.isEmpty() && data.Bond.isEmpty() && data.Address1.isEmpty());
}

// An older places table without the logo field.
class PlacesUpgrade : public AddressBookFixture {
protected:
    std::vector<qor::db::TableDef> Tables() const override {
        auto tables = AddressBookFixture::Tables();
        // Also chosen by position, so this index must keep pointing at Places.
        auto& fields = tables[2].fields;
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const qor::db::FieldDef& f) { return f.name == "LogoImage"; }),
                     fields.end());
        return tables;
    }
};

TEST_P(PlacesUpgrade, TheLogoFieldIsAddedAndEveryRowKept) {
    AddPlace(10, "Funeral Home", "Oak Chapel");
    AddPlace(20, "Cemetery", "St. Mary's");
    // Confirms that the old layout is really in place; otherwise the upgrade would have nothing to
    // add and the test would prove nothing.
    ASSERT_EQ(db->TableDefinition("Places")->FindField("LogoImage"), nullptr);
    QORDBRichEdit log;
    UpgradePlaces(&log);
    EXPECT_NE(db->TableDefinition("Places")->FindField("LogoImage"), nullptr);
    EXPECT_EQ(Rows("SELECT ID, Bond, Name, City FROM Places ORDER BY ID"),
              QStringList({"10|Funeral Home|Oak Chapel|Springfield", "20|Cemetery|St. Mary's|Springfield"}));
    const QStringList lines = qor::test::LogLines(log);
    EXPECT_EQ(lines.first(), "Checking Places");
    EXPECT_EQ(lines.last(), "Checking Places - Done");

    // Upgraded once, the table is left alone.
    QORDBRichEdit again;
    UpgradePlaces(&again);
    EXPECT_EQ(qor::test::LogLines(again), QStringList({"Checking Places", "Checking Places - Done"}));
}

TEST_P(PlacesUpgrade, ATableThatWillNotOpenIsReportedInRedWithoutDone) {
    db->DropTable("Places");
    QORDBRichEdit log;
    UpgradePlaces(&log);
    const QStringList lines = qor::test::LogLines(log);
    // Stops here on any other count, since the next checks index the second line directly.
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].startsWith("Unable to open Places")) << lines[1].toStdString();
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
}

}  // namespace

// GoogleTest treats a derived fixture as a suite of its own, so each one needs its own line here
// or its tests would not run on any engine.
INSTANTIATE_TEST_SUITE_P(Engines, PlacesTable, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PlacesIdChange, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PlacesIdChangeWithoutPreneedIndex, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PlacesUpgrade, qor::test::AllEngines(), qor::test::EngineTestName);
