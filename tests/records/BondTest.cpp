// Bond names by kind and the bond table's filter and stamp.
#include "ErFixture.h"
#include "records/Bondlist.h"
#include "records/Qorbondtable.h"

using qor::test::ErFixture;
using qor::test::LinkRow;
using qor::test::Script;

namespace {

// Returns the names by value in the list's own order, so it can be called on a temporary list and
// its result checked by position.
QStringList Names(const QORBondList& list) { return list.Bonds->ToQStringList(); }

// The kind is matched without regard to capitals. The full list is the entry "All" followed by the
// four kinds: 1 + 6 + 2 + 8 + 11 = 28.
TEST(BondList, KindsGiveTheirNamesInListOrder) {
    struct Case {
        const char* kind;
        int count;
        const char* first;
        const char* last;
    } cases[] = {{"person", 6, "Deceased", "Lot Owner"},   {"PERSON", 6, "Deceased", "Lot Owner"},
                 {"Payor", 2, "Payor", "Purchaser"},       {"professional", 8, "Director", "Counselor"},
                 {"place", 11, "Funeral Home", "Storage"}, {"ALL", 28, "All", "Storage"}};
    for (const Case& c : cases) {
        const QStringList names = Names(QORBondList(c.kind));
        ASSERT_EQ(names.size(), c.count) << c.kind;
        EXPECT_EQ(names.first(), c.first) << c.kind;
        EXPECT_EQ(names.last(), c.last) << c.kind;
    }
    EXPECT_EQ(Names(QORBondList()), Names(QORBondList("all")));
    EXPECT_EQ(Names(QORBondList())[7], "Payor");  // after All and the six person bonds
    // An unknown kind gives an empty list, and an empty list gives an empty filter text, not an
    // error.
    EXPECT_TRUE(Names(QORBondList("relative")).isEmpty());
    EXPECT_EQ(QORBondList("relative").MakeFilterString(), "");
}

TEST(BondList, FilterStringAcceptsEveryBondOfTheList) {
    EXPECT_EQ(QORBondList("payor").MakeFilterString(), "Bond = 'Payor' or Bond = 'Purchaser'");
    EXPECT_TRUE(QORBondList().MakeFilterString().startsWith("Bond = 'All' or Bond = 'Deceased' or "));
    // The filter text is built from the list as it stands at the call, so a name added later is
    // included. Its apostrophe is doubled to keep it inside the SQL text literal.
    QORBondList typed("payor");
    typed.Bonds->Add("Pay O'Day");
    EXPECT_EQ(typed.MakeFilterString(), "Bond = 'Payor' or Bond = 'Purchaser' or Bond = 'Pay O''Day'");
}

// A bond is valid only within the kind the list was made for: "Director" is a professional bond,
// so the place list refuses it. An empty bond is refused too.
TEST(BondList, IsValidIgnoresCaseAndKnowsAllOnlyInTheFullList) {
    struct Case {
        const char* kind;
        const char* bond;
        bool valid;
    } cases[] = {{"place", "funeral home", true}, {"place", "Director", false}, {"all", "All", true},
                 {"person", "All", false},        {"all", "LOT OWNER", true},   {"person", "", false}};
    for (const Case& c : cases) EXPECT_EQ(QORBondList(c.kind).IsValid(c.bond), c.valid) << c.kind << "/" << c.bond;
}

// The table is set up on PersonEr but left closed, so each test decides whether the bond is set
// before or after opening. AddRelatives supplies the 14 rows that the counts below start from.
class BondTable : public ErFixture {
protected:
    void SetUp() override {
        ErFixture::SetUp();
        AddRelatives();
        table = std::make_unique<QORBondTable>();
        table->SetTableName("PersonEr");
        table->SetIndexName("BONDPERSON");
    }
    void TearDown() override { table.reset(); }
    std::unique_ptr<QORBondTable> table;
};

TEST_P(BondTable, BondFilterShowsTheRowsOfThatBondAsTyped) {
    // This fifteenth row gives the bond with an apostrophe something to match.
    AddLink({100, "Friend's", "Al Quote"});
    ASSERT_TRUE(table->Open());
    struct Case {
        const char* bond;
        const char* filter;
        bool filtered;
        int rows;
    } cases[] = {{"", "", false, 15},
                 {"All", "", false, 15},
                 {"Cemetery", "Bond = 'Cemetery'", true, 1},
                 {"cemetery", "Bond = 'cemetery'", true, 0},  // stored bonds keep their capitals
                 {"Relative", "Bond = 'Relative'", true, 10},
                 {"Friend's", "Bond = 'Friend''s'", true, 1},
                 {"x' or '1'='1", "Bond = 'x'' or ''1''=''1'", true, 0}};
    // The bond changes while the table is open, and the row count must follow without reopening.
    // In the last case the doubled quotes keep the whole text one bond name, which no row has.
    for (const Case& c : cases) {
        table->SetBond(c.bond);
        EXPECT_EQ(table->Filter(), c.filter) << c.bond;
        EXPECT_EQ(table->Filtered(), c.filtered) << c.bond;
        EXPECT_EQ(table->RecordCount(), c.rows) << c.bond;
    }
}

// The spouse bond is recognized in either spelling and adds a test on Relationship: three words in
// three spellings each, nine in all. Both conditions must hold, so Vic the husband shows, while
// Wes, a brother under the same bond, does not.
TEST_P(BondTable, SpouseBondShowsRelativesWhoseRelationshipNamesASpouse) {
    table->SetBond("spouse");  // on a closed table too
    EXPECT_EQ(table->Filter(),
              "Bond = 'spouse' and (Relationship = 'Wife' or Relationship = 'wife' or Relationship = 'WIFE' or "
              "Relationship = 'Husband' or Relationship = 'husband' or Relationship = 'HUSBAND' or "
              "Relationship = 'Spouse' or Relationship = 'spouse' or Relationship = 'SPOUSE')");
    AddLink({100, "Spouse", "Vic Doe", "Husband"});
    AddLink({100, "Spouse", "Wes Doe", "Brother"});
    table->SetBond("Spouse");
    ASSERT_TRUE(table->Open());
    EXPECT_EQ(Column(*table, "PersonName"), QStringList({"Vic Doe"}));
}

TEST_P(BondTable, OpeningSwitchesFilteringByTheExactBond) {
    // Only an empty bond or exactly "All" switches filtering off. "ALL" leaves it on, yet all 14
    // rows still show.
    struct Case {
        const char* bond;
        bool filtered;
        int rows;
    } cases[] = {{"", false, 14}, {"All", false, 14}, {"ALL", true, 14}, {"Director", true, 1}};
    for (const Case& c : cases) {
        // Closing first makes each case go through a real opening, and setting the opposite flag
        // below proves that Open sets it and did not merely find it right.
        table->Close();
        table->SetBond(c.bond);
        table->SetFiltered(!c.filtered);  // opening puts it right
        ASSERT_TRUE(table->Open());
        EXPECT_EQ(table->Filtered(), c.filtered) << c.bond;
        EXPECT_EQ(table->RecordCount(), c.rows) << c.bond;
    }
}

TEST_P(BondTable, PostingStampsTheTablesBond) {
    table->SetBond("Informant");
    ASSERT_TRUE(table->Open());
    table->Insert();
    table->FieldByName("DeceasedID")->SetAsInteger(100);
    table->FieldByName("PersonName")->SetAsString("Kay New");
    // The row is given another bond on purpose: the table's own bond, Informant, must replace it
    // when the row is posted.
    table->FieldByName("Bond")->SetAsString("Relative");
    table->Post();
    EXPECT_EQ(Stored("SELECT Bond FROM PersonEr WHERE PersonName = 'Kay New'"), "Informant");

    // Without a bond of its own the table keeps what the row says.
    table->SetBond("");
    table->Insert();
    table->FieldByName("DeceasedID")->SetAsInteger(100);
    table->FieldByName("PersonName")->SetAsString("Lee New");
    table->FieldByName("Bond")->SetAsString("Clergy");
    table->Post();
    EXPECT_EQ(Stored("SELECT Bond FROM PersonEr WHERE PersonName = 'Lee New'"), "Clergy");
}

TEST_P(BondTable, AMissingBondFieldIsReportedOnlyWhenAskedFor) {
    table->SetTableName("Relationships");
    // The fixture chose an index for PersonEr, so it is cleared before another table is opened.
    table->SetIndexName("");
    ASSERT_TRUE(table->Open());  // opening says nothing
    Script().ExpectMessage("Field Bond is missing from");
    // The lookup reports the missing field and returns null, so a caller has to check the result
    // before using it.
    EXPECT_EQ(table->GetBondField(), nullptr);
}

}  // namespace

// Runs the BondTable tests once per engine; the BondList tests need no database and run once.
INSTANTIATE_TEST_SUITE_P(Engines, BondTable, qor::test::AllEngines(), qor::test::EngineTestName);
