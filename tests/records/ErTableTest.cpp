// The link table's rows: what a post stamps, writing both ends, making and finding rows, and
// moving rows between IDs.
#include "ErFixture.h"
#include "data/QorAdsConnection.h"
#include "foundation/QORDBRichEdit.h"
#include "records/Qorertable.h"
#include "records/Qorpersontable.h"

using qor::test::ErFixture;
using qor::test::LinkRow;
using qor::test::Script;

namespace {

// SetUp makes the link table but does not open it, because some tests first set a bond or the
// tables a post copies from. The person and funeral tables are opened when a test first asks for
// them.
class ErTable : public ErFixture {
protected:
    void SetUp() override {
        ErFixture::SetUp();
        links = std::make_unique<QORErTable>();
        links->SetName("Links");
    }
    // The link table goes first, since it may still hold pointers to the other two.
    void TearDown() override {
        links.reset();
        people.reset();
        funerals.reset();
    }

    // The same table is returned throughout a test, so the row a test moves it to is still current
    // at the next call.
    QORTable* People() {
        if (!people) {
            people = Table("Person", "PersonID");
            people->Open();
        }
        return people.get();
    }
    QORTable* Funerals() {
        if (!funerals) {
            funerals = Table("Funeral", "DeceasedID");
            // This index is by case number on purpose: a search by deceased needs another one, and
            // a test checks that this one is put back afterwards.
            funerals->SetIndexName("FUNERAL NO");
            funerals->Open();
        }
        return funerals.get();
    }
    // A new row of case 100 with these fields set, posted.
    void PostNew(const QString& name, std::initializer_list<std::pair<const char*, Variant>> values) {
        // The values are set after the fixed ID and name and so can replace them. The table must
        // be open, and the caller checks whether the post succeeded.
        links->Insert();
        links->FieldByName("DeceasedID")->SetAsInteger(100);
        links->FieldByName("PersonName")->SetAsString(name);
        for (const auto& [field, value] : values) links->FieldByName(field)->SetValue(value);
        links->Post();
    }
    // Reads the stored row and not the table's buffer, and gives "<no row>" when nothing was
    // stored. The name is put between quotes in the statement, so it must not contain one.
    QString Of(const QString& name, const QString& field) {
        return Stored("SELECT " + field + " FROM PersonEr WHERE PersonName = '" + name + "'");
    }

    std::unique_ptr<QORErTable> links;
    std::unique_ptr<QORTable> people;
    std::unique_ptr<QORTable> funerals;
};

TEST_P(ErTable, ConstructionNamesTheTableAndItsNameFields) {
    // A link row holds the full name in one field, so the names with and without a prefix both
    // mean PersonName. Code that works through these field names can then treat the row like a
    // person.
    EXPECT_EQ(links->TableName(), "PersonEr.adt");
    EXPECT_EQ(links->IDFieldName, "DeceasedID");
    EXPECT_EQ(links->FirstMiddleLastFieldName, "PersonName");
    EXPECT_EQ(links->PrefixFirstMiddleLastFieldName, "PersonName");
    EXPECT_EQ(links->LastFirstMiddleFieldName, "SearchName");
}

TEST_P(ErTable, PostStampsOrderContractIdSearchNameAndDisplayRelationship) {
    ASSERT_TRUE(links->Open());
    // A negative order is raised to 0, and the contract ID is padded to twelve digits, 47 becoming
    // 000000000047. With no search name given, the person's name is used.
    PostNew("Al One", {{"ObitOrder", -3.0}, {"ContractID", "47"}, {"Bond", "Relative"}, {"Relationship", "Nephew"}});
    // A contract ID that is not a number becomes twelve zeros. A relative without a relationship
    // displays the bond instead.
    PostNew("Bo Two", {{"ObitOrder", 12.0}, {"ContractID", "ab"}, {"Bond", "Relative"}});
    // Only a relative displays its relationship: this informant is a nephew but displays
    // "Informant". A search name that is already set is kept.
    PostNew("Cy Three", {{"Bond", "Informant"}, {"Relationship", "Nephew"}, {"SearchName", "Three, Cy"}});
    struct Case {
        const char* name;
        const char* field;
        const char* value;
    } cases[] = {{"Al One", "ObitOrder", "0"},
                 {"Al One", "ObitOrderStr", "000000000"},
                 {"Al One", "ContractID", "000000000047"},
                 {"Al One", "DisplayRelationship", "Nephew"},
                 {"Al One", "SearchName", "Al One"},
                 {"Bo Two", "ObitOrderStr", "000000012"},
                 {"Bo Two", "ContractID", "000000000000"},
                 {"Bo Two", "DisplayRelationship", "Relative"},
                 {"Cy Three", "ContractID", "000000000000"},
                 {"Cy Three", "DisplayRelationship", "Informant"},
                 {"Cy Three", "SearchName", "Three, Cy"}};
    for (const Case& c : cases) EXPECT_EQ(Of(c.name, c.field), c.value) << c.name << "." << c.field;
}

TEST_P(ErTable, ARowOfNoValidDeceasedIsReportedAndNotStored) {
    ASSERT_TRUE(links->Open());
    // A missing, a zero and a negative ID are refused alike. The refusal shows as a message and
    // through PostFailed, not as an exception, and the row stays open until Cancel, which the next
    // round needs.
    for (const Variant& id : {Variant(), Variant(0), Variant(-4)}) {
        links->Insert();
        links->FieldByName("DeceasedID")->SetValue(id);
        links->FieldByName("PersonName")->SetAsString("No Case");
        Script().ExpectMessage("names no valid deceased");
        links->Post();
        EXPECT_TRUE(links->PostFailed());
        links->Cancel();
    }
    EXPECT_EQ(Count("PersonName = 'No Case'"), 0);

    // The deceased table fills the ID in before the check.
    links->DeceasedTable = nullptr;
    links->Insert();
    links->FieldByName("PersonName")->SetAsString("Has Case");
    // The ID is copied from the person found, so the post that follows has a valid deceased.
    EXPECT_TRUE(links->SetDeceased(People(), 200));
    links->Post();
    EXPECT_EQ(Of("Has Case", "DeceasedID"), "200");
}

TEST_P(ErTable, DeceasedAndFuneralCopiesComeFromTheirTables) {
    ASSERT_TRUE(links->Open());
    links->Insert();
    links->FieldByName("PersonName")->SetAsString("Al One");
    // The deceased has to be set first, because the funeral is searched by the deceased ID that
    // the link row holds at that moment.
    ASSERT_TRUE(links->SetDeceased(People(), 100));
    EXPECT_TRUE(links->SetFuneral(Funerals()));
    links->Post();
    EXPECT_EQ(Of("Al One", "DeceasedName"), "Doe, John Q");
    EXPECT_EQ(Of("Al One", "DeathDate"), "2024-03-05");
    EXPECT_EQ(Of("Al One", "FuneralNo"), "2024-0007");
    EXPECT_EQ(Funerals()->IndexName(), "FUNERAL NO");  // restored, standing on the row found
    EXPECT_EQ(Funerals()->FieldByName("FuneralNo")->AsString(), "2024-0007");

    // A deceased without a date of death leaves none; an unknown ID changes nothing.
    links->Edit();
    // The date copied earlier, 2024-03-05, has to be cleared here. If it were kept, the row would
    // show one person's name with another's date.
    ASSERT_TRUE(links->SetDeceased(People(), 300));
    EXPECT_TRUE(links->FieldByName("DeathDate")->IsNull());
    EXPECT_FALSE(links->SetDeceased(People(), 999));
    EXPECT_FALSE(links->SetFuneral(Funerals()));  // case 300 has no funeral
    EXPECT_EQ(links->FieldByName("DeceasedID")->AsInteger(), 300);
    links->Cancel();

    Funerals()->SetIndexName("DECEASEDID");
    links->Insert();
    // This overload takes the ID directly and fills in the copies from both tables with one call.
    EXPECT_TRUE(links->SetDeceased(200, Funerals(), People()));
    EXPECT_EQ(links->FieldByName("FuneralNo")->AsString(), "2023-0042");
    EXPECT_EQ(links->FieldByName("DeceasedName")->AsString(), "Roe, Ann");
    links->Cancel();
}

TEST_P(ErTable, EveryPostCopiesTheDeceasedAndFuneralOfTheTablesSetForThem) {
    QORPersonTable deceased;
    ASSERT_TRUE(deceased.Open());
    // The deceased table stands on person 200, and its current row is what each post copies.
    ASSERT_TRUE(deceased.FindInt(200));
    links->DeceasedTable = &deceased;
    links->FuneralTable = Funerals();
    ASSERT_TRUE(links->Open());
    // Both values given here are overwritten by the post: the ID 100 by 200, and the number by the
    // one of Roe's funeral.
    PostNew("Al One", {{"DeceasedID", 100}, {"FuneralNo", "wrong"}});
    EXPECT_EQ(Of("Al One", "DeceasedID"), "200");
    EXPECT_EQ(Of("Al One", "DeceasedName"), "Roe, Ann");
    EXPECT_EQ(Of("Al One", "FuneralNo"), "2023-0042");
    EXPECT_EQ(Of("Al One", "DeathDate"), "2023-07-01");
    links->FuneralTable = nullptr;
}

TEST_P(ErTable, SetPersonCopiesTheEntityOnlyWhenBothHaveARow) {
    ASSERT_TRUE(links->Open());
    auto places = Table("Places", "ID");
    ASSERT_TRUE(places->Open());
    links->Insert();
    links->SetPerson(places.get(), false);  // no place: nothing, even while inserting
    EXPECT_TRUE(links->FieldByName("PersonName")->IsNull());
    // Name and address are joined from the fields of person 300. Her empty middle name leaves no
    // second space in "Jane Doe", and the search name puts the last name first.
    EXPECT_TRUE(links->SetPerson(People(), 300));
    EXPECT_EQ(links->FieldByName("PersonName")->AsString(), "Jane Doe");
    EXPECT_EQ(links->FieldByName("SearchName")->AsString(), "Doe, Jane");
    EXPECT_EQ(links->FieldByName("CityState")->AsString(), "Eugene, OR");
    EXPECT_EQ(links->FieldByName("PersonID")->AsInteger(), 300);
    links->Cancel();

    // A null table is answered with a message, one wording for the person and another for the
    // deceased, so each is announced to the script before its call.
    Script().ExpectMessage("Invalid Table found while adding Er to ");
    links->SetPerson(nullptr, false);
    Script().ExpectMessage("Invalid Deceased Table found while adding Er to ");
    links->SetDeceased(nullptr);
}

TEST_P(ErTable, SetPlaceCreatesAMissingPlaceOfTheRowsName) {
    AddLink({100, "Cemetery", "Oak Hill"});
    AddLink({100, "Florist", ""});
    auto places = Table("Places.adt", "ID");
    // The table name carries its extension here, so the component is given a plain name in place
    // of the one the helper formed from it.
    places->SetName("Places");
    ASSERT_TRUE(places->Open());
    ASSERT_TRUE(links->Open());
    // In this order the florist without a name comes first and Oak Hill last, which the calls to
    // First and Last below rely on.
    links->SetIndexName("SEARCHNAME");
    links->First();  // the florist without a name: nothing happens
    links->SetPlace(places.get());
    EXPECT_EQ(places->RecordCount(), 0);
    links->Last();
    links->SetPlace(places.get());
    EXPECT_EQ(Stored("SELECT Name FROM Places"), "Oak Hill");
    // Linking the row to the new place is posted as well, so no edit stays open, and the name is
    // the one it had.
    EXPECT_EQ(links->State(), dsBrowse);
    EXPECT_EQ(Of("Oak Hill", "PersonName"), "Oak Hill");
}

TEST_P(ErTable, MakeNewErFillsTheRowAndTheTablesBondWins) {
    // A bond set on the table takes precedence over the one a call implies, so the row made by
    // MakeNewRelative is stored as an informant.
    links->SetBond("Informant");
    ASSERT_TRUE(links->Open());
    People()->FindInt(300);
    Funerals()->First();  // 2023-0042, the other case: the funeral row of the deceased is searched
    // The relative and the deceased are two rows of the same table, and the call reads the current
    // row of each, so two table objects are needed.
    auto deceased = Table("Person", "PersonID");
    ASSERT_TRUE(deceased->Open());
    deceased->FindInt(100);
    links->MakeNewRelative(People(), deceased.get(), Funerals(), "Daughter");
    EXPECT_EQ(Of("Jane Doe", "Bond"), "Informant");
    EXPECT_EQ(Of("Jane Doe", "Relationship"), "Daughter");
    EXPECT_EQ(Of("Jane Doe", "PersonID"), "300");
    EXPECT_EQ(Of("Jane Doe", "DeceasedID"), "100");
    EXPECT_EQ(Of("Jane Doe", "SearchName"), "Doe, Jane");
    EXPECT_EQ(Of("Jane Doe", "FuneralNo"), "2023-0042");  // the funeral table's current row, as given

    links->SetBond("");
    // The last name comes first among the three parts, followed by the first and middle name. They
    // are joined as "Rev T Fay" for display and "Fay, Rev T" for searching. The funeral number is
    // now the one of deceased 100, unlike in the call above.
    links->MakeNewEr(Funerals(), deceased.get(), "Clergy", "Fay", "Rev", "T");
    EXPECT_EQ(Of("Rev T Fay", "SearchName"), "Fay, Rev T");
    EXPECT_EQ(Of("Rev T Fay", "Bond"), "Clergy");
    EXPECT_EQ(Of("Rev T Fay", "FuneralNo"), "2024-0007");
    // A name of nothing but blanks makes no row at all, so the whole table is counted before and
    // after.
    const int before = Count("1 = 1");
    links->MakeNewEr(Funerals(), deceased.get(), "Clergy", " ", "", "");
    EXPECT_EQ(Count("1 = 1"), before);

    // A typed name is used unchanged for both name fields, and since no person stands behind it
    // the person ID stays empty.
    links->MakeNewEr("Typed Name", Funerals(), deceased.get());
    EXPECT_EQ(Of("Typed Name", "SearchName"), "Typed Name");
    EXPECT_EQ(Of("Typed Name", "PersonID"), "");
}

TEST_P(ErTable, MakeNewFuneralStartsBothRowsForTheCaller) {
    auto funeral = Table("Funeral", "DeceasedID");
    ASSERT_TRUE(funeral->Open());
    ASSERT_TRUE(links->Open());
    People()->FindInt(300);
    // Neither row is posted. Both are left in insert state with the person's ID filled in, and the
    // caller has to post or cancel each of them, as the end of the test does.
    links->MakeNewFuneral(People(), funeral.get());
    EXPECT_EQ(funeral->State(), dsInsert);
    EXPECT_EQ(links->State(), dsInsert);
    EXPECT_EQ(funeral->FieldByName("DeceasedID")->AsInteger(), 300);
    EXPECT_TRUE(funeral->FieldByName("IsAtneed")->AsBoolean());
    EXPECT_EQ(links->FieldByName("DeceasedID")->AsInteger(), 300);
    EXPECT_EQ(links->FieldByName("PersonName")->AsString(), "Jane Doe");
    funeral->Cancel();
    links->Cancel();
}

TEST_P(ErTable, LocatesIgnoreCase) {
    AddRelatives();
    // Gus is the only relative linked to a person, since the rows of AddRelatives all have person
    // ID 0.
    AddLink({100, "Relative", "Gus Doe", "Brother", false, false, false, false, false, 0, 300});
    ASSERT_TRUE(links->Open());
    EXPECT_TRUE(links->LocateEr(100, "cemetery"));
    EXPECT_EQ(links->FieldByName("PersonName")->AsString(), "Oak Hill");
    // The case ID and the bond must match in the same row; a cemetery of case 100 does not count
    // for case 200.
    EXPECT_FALSE(links->LocateEr(200, "Cemetery"));
    EXPECT_TRUE(links->LocateEr(100, "RELATIVE", 300));
    EXPECT_TRUE(links->LocateRelative(100, 300, "brother"));
    EXPECT_EQ(links->FieldByName("PersonName")->AsString(), "Gus Doe");
    // The person is linked to the case, but as a brother. The relationship has to match too.
    EXPECT_FALSE(links->LocateRelative(100, 300, "Sister"));
    // Without a person ID the text does not narrow the search: Zed Roe is found although his
    // relationship is "Spouse".
    EXPECT_TRUE(links->LocateRelative(200, "anything"));
    EXPECT_EQ(links->FieldByName("PersonName")->AsString(), "Zed Roe");
}

// Places keep their former ID in OldID after a renumbering.
class ChangePerson : public ErTable {
protected:
    void SetUp() override {
        ErTable::SetUp();
        // Three rows of different bonds share person 77, to show that a change of ID reaches every
        // bond. The rows with 78 and with 0 have to be left alone.
        for (const char* bond : {"Cemetery", "Informant", "Payor"})
            AddLink({100, bond, "Old Name", QString(), false, false, false, false, false, 0, 77});
        AddLink({200, "Cemetery", "Other", QString(), false, false, false, false, false, 0, 78});
        AddLink({200, "Cemetery", "Typed In", QString(), false, false, false, false, false, 0, 0});
    }
    void AddPlace(int oldId, int newId) {
        // Only one place exists at a time, so the newly opened table stands on it without a
        // search.
        db->ExecuteNative("DELETE FROM Places");
        db->ExecuteNative("INSERT INTO Places (ID, OldID, Name, City, State) VALUES (?, ?, 'Oak Hill', 'Salem', 'OR')",
                          {Variant(newId), Variant(oldId)});
        place = Table("Places.adt", "ID");
        place->Open();
    }
    std::unique_ptr<QORTable> place;
};

TEST_P(ChangePerson, MovesEveryRowOfTheFormerIdAndCountsThem) {
    AddPlace(77, 310);
    ASSERT_TRUE(links->Open());
    QORDBRichEdit log;
    // The former ID 77 is looked up in the link rows and replaced by 310. The three rows also take
    // the place's name and city, so their copies agree with the place again.
    links->ChangePerson(place.get(), &log);
    EXPECT_EQ(Count("PersonID = 77"), 0);
    EXPECT_EQ(Count("PersonID = 310 AND PersonName = 'Oak Hill' AND CityState = 'Salem, OR'"), 3);
    EXPECT_EQ(Count("PersonID = 78"), 1);
    EXPECT_EQ(qor::test::LogLines(log), QStringList({"\tChanging Person ID in PersonEr.adt: Oak Hill - 3 records"}));
}

TEST_P(ChangePerson, TheSameIdOrNoFormerIdMovesNothing) {
    // The first place has the same ID as before. The second has 0 as its former ID, which means
    // none: taken literally, it would link every name that was typed in. The third has a former ID
    // that no link row uses.
    struct Case {
        int oldId;
        int newId;
    } cases[] = {{77, 77}, {0, 311}, {55, 312}};
    for (const Case& c : cases) {
        AddPlace(c.oldId, c.newId);
        ASSERT_TRUE(links->Open());
        // The log may be null; the work is then done without a report.
        links->ChangePerson(place.get(), nullptr);
        EXPECT_EQ(Count("PersonID = 77"), 3) << c.oldId;
        EXPECT_EQ(Count("PersonID = 0"), 1) << c.oldId;  // names typed in stay unlinked
        EXPECT_EQ(Count("PersonName = 'Oak Hill'"), 0) << c.oldId;
    }
}

class ErSql : public ErFixture {
protected:
    void SetUp() override {
        ErFixture::SetUp();
        QORTable().CheckConnection();  // makes the administrator connection the statements run on
    }
};

TEST_P(ErSql, ChangeErPersonIdMovesOneBondOrAllAndQuotesTheBond) {
    for (const char* bond : {"Relative", "Informant", "Pay'or"})
        AddLink({100, bond, "Old Name", QString(), false, false, false, false, false, 0, 77});
    // The quote belongs to the bond and is matched as text, so just the one row with this bond
    // moves to 81.
    EXPECT_EQ(SqlChangeErPersonId(81, 77, "Pay'or", nullptr), 1);
    EXPECT_EQ(Count("PersonID = 81 AND Bond = 'Pay''or'"), 1);
    // The whole text is compared as a bond. Were its quotes to end the string, the condition would
    // be true for every row and the result would not be 0.
    EXPECT_EQ(SqlChangeErPersonId(82, 77, "x' or '1'='1", nullptr), 0);
    // This call is not limited to one bond. It moves the two rows still at 77, the third having
    // gone to 81 above.
    EXPECT_EQ(SqlChangeErPersonId(82, 77, "", nullptr), 2);
    EXPECT_EQ(Count("PersonID = 82"), 2);
}

TEST_P(ErSql, RemoveBadErDeletesRowsOfNoCaseOrNoName) {
    AddLink({100, "Relative", "Kept"});
    AddLink({0, "Relative", "No case"});
    // Of five rows three are removed and two stay. Two belong to no case, with an ID of 0 or NULL.
    // The two nameless rows of case 100 differ only in their person ID, 0 or 5, and just one of
    // them is removed.
    db->ExecuteNative("INSERT INTO PersonEr (DeceasedID, Bond, PersonID) VALUES (100, 'Relative', 0), "
                      "(100, 'Relative', 5), (NULL, 'Relative', 9)");
    QORDBRichEdit log;
    EXPECT_EQ(SqlRemoveBadEr(&log), 3);
    EXPECT_EQ(Count("1 = 1"), 2);
    EXPECT_EQ(qor::test::LogLines(log), QStringList({"", "Removing empty records from Er -----------",
                                                     "Packing & Reindexing: PersonEr - done",
                                                     "\t3 empty er records removed"}));
}

}  // namespace

// ChangePerson derives from ErTable, but it counts as a suite of its own and does not run the
// tests of its base again.
INSTANTIATE_TEST_SUITE_P(Engines, ErTable, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ChangePerson, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ErSql, qor::test::AllEngines(), qor::test::EngineTestName);
