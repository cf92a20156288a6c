// The relatives groups, their obituary names and the free relatives filter.
#include "ErFixture.h"
#include "tests/support/EngineSql.h"
#include "records/Qorrelativestable.h"

using qor::test::ErFixture;
using qor::test::LinkRow;

namespace {

// Checks which PersonEr rows a relatives table shows for each group, the filter text behind each
// group, and how the obituary name is put together. SetUp stores the relatives and then creates
// the table without opening it, so a test can still set group, bond or index before Open. A test
// changes the option fields and reads the outcome through Shown, which lists PersonName in
// SEARCHNAME order, or through Filter. Only SetRelativesOption acts at once; the public fields
// wait for the next rebuild. The free function MakeRelativeFilter builds its text apart from the
// table's options and is tried on the same rows.
class Relatives : public ErFixture {
protected:
    void SetUp() override {
        ErFixture::SetUp();
        AddRelatives();
        relatives = std::make_unique<QORRelativesTable>();
        relatives->SetIndexName("SEARCHNAME");
    }
    void TearDown() override { relatives.reset(); }
    QStringList Shown() { return Column(*relatives, "PersonName"); }
    std::unique_ptr<QORRelativesTable> relatives;
};

// Names sort by SearchName, which the fixture fills with the name; Zed Roe is the spouse of
// the other case.
TEST_P(Relatives, EachGroupShowsItsRelatives) {
    // The two switches narrow the all, living and deceased groups: with both off, AllRelatives
    // drops spouses and parents and leaves Kim, Lou and Rae. Groups that name a role disregard
    // them, so Spouse with both switches off still lists Mary, Sue and Zed. AllRecords also brings
    // in Pat and Tom, who are in no AllRelatives row.
    struct Case {
        QORRelativesOptions option;
        bool spouse, parents;
        QStringList names;
    } cases[] = {
        {AllRecords, true, true,
         {"Ada Doe", "Bill Doe", "Kim Doe", "Lou O'Neil", "Mary Doe", "Pat Doe", "Rae Doe", "Sue Doe", "Tom Doe",
          "Zed Roe"}},
        {AllRelatives, true, true, {"Ada Doe", "Bill Doe", "Kim Doe", "Lou O'Neil", "Mary Doe", "Rae Doe", "Sue Doe", "Zed Roe"}},
        {AllRelatives, false, true, {"Ada Doe", "Bill Doe", "Kim Doe", "Lou O'Neil", "Rae Doe"}},
        {AllRelatives, true, false, {"Kim Doe", "Lou O'Neil", "Mary Doe", "Rae Doe", "Sue Doe", "Zed Roe"}},
        {AllRelatives, false, false, {"Kim Doe", "Lou O'Neil", "Rae Doe"}},
        {LivingRelatives, true, true, {"Ada Doe", "Kim Doe", "Lou O'Neil", "Mary Doe", "Rae Doe", "Zed Roe"}},
        {LivingRelatives, false, false, {"Kim Doe", "Lou O'Neil", "Rae Doe"}},
        {DeceasedRelatives, true, true, {"Bill Doe", "Sue Doe"}},
        {DeceasedRelatives, false, true, {"Bill Doe"}},
        {DeceasedRelatives, true, false, {"Sue Doe"}},
        {Spouse, false, false, {"Mary Doe", "Sue Doe", "Zed Roe"}},
        {SurvivingSpouse, true, true, {"Mary Doe", "Zed Roe"}},
        {Father, true, true, {"Bill Doe"}},
        {Mother, true, true, {"Ada Doe"}},
        {Pallbearers, true, true, {"Kim Doe", "Tom Doe"}},
        {Honorary, true, true, {"Bill Doe"}},
        {Ushers, true, true, {"Ada Doe", "Lou O'Neil"}},
    };
    ASSERT_TRUE(relatives->Open());
    // One open table runs through all the groups, so each rebuild must replace the filter of the
    // group before it and leave nothing of it behind.
    for (const Case& c : cases) {
        relatives->ListIncludesSpouse = c.spouse;
        relatives->ListIncludesParents = c.parents;
        relatives->RelativesOption = c.option;
        // The three fields above are written directly and change nothing by themselves; without
        // this call Shown would still list the previous group.
        relatives->MakeFilter();
        EXPECT_EQ(Shown(), c.names) << c.option << " " << c.spouse << c.parents << " " << relatives->Filter().toStdString();
    }
}

TEST_P(Relatives, FilterTextsAreTheDocumentedOnes) {
    // The switch is set before the option, because the filter text takes it up at the moment it is
    // built.
    relatives->ListIncludesSpouse = false;
    relatives->SetRelativesOption(AllRelatives);
    // The conditions are joined with "and", which binds tighter than "or", so the final Empty
    // stands as an alternative to all of them: a relative with no relationship stays in the list.
    EXPECT_EQ(relatives->Filter(),
              "Bond = 'Relative' and OnObit = true and (lower(Relationship) <> 'husband' and lower(Relationship) <> "
              "'wife' and lower(Relationship) <> 'spouse' or Empty(lower(Relationship)))");
    relatives->ListIncludesParents = false;
    relatives->SetRelativesOption(DeceasedRelatives);
    // The comparison is character for character, so the double space after 'spouse' and the plain
    // Empty(Relationship), without lower, are part of the expected text.
    EXPECT_EQ(relatives->Filter(),
              "Bond = 'Relative' and OnObit = true and Deceased = true and (lower(Relationship) <> 'husband' and "
              "lower(Relationship) <> 'wife' and lower(Relationship) <> 'spouse'  and lower(Relationship) <> 'father' "
              "and lower(Relationship) <> 'mother' or Empty(Relationship))");
    // Both switches are still off here, yet the filter asks for spouses: this group does not look
    // at them.
    relatives->SetRelativesOption(SurvivingSpouse);
    EXPECT_EQ(relatives->Filter(),
              "Bond = 'Relative' and OnObit = true and (lower(Relationship) = 'husband' or lower(Relationship) = "
              "'wife' or lower(Relationship) = 'spouse') and Deceased = false");
}

TEST_P(Relatives, OnlySetRelativesOptionAppliesAtOnce) {
    relatives->SetRelativesOption(Pallbearers);
    EXPECT_EQ(relatives->Filter(), "Bond = 'Relative' and Pallbearer = true");
    // A foreign filter serves as a marker: if the next call rebuilt anything, this text would be
    // gone.
    relatives->ApplyFilter(QStringLiteral("Bond = 'Payor'"));
    relatives->SetRelativesOption(Pallbearers);  // the same option: nothing rebuilt
    EXPECT_EQ(relatives->Filter(), "Bond = 'Payor'");
    relatives->RelativesOption = Ushers;  // written directly: waits for the next rebuild
    EXPECT_EQ(relatives->Filter(), "Bond = 'Payor'");
    relatives->SetBond("Informant");  // bond and dates end in the group's filter
    // Neither the marker filter nor the bond Informant survives: the group fixes the bond to
    // 'Relative'. Ushers are limited to people on the obituary, which the pallbearer text above
    // does not ask for.
    EXPECT_EQ(relatives->Filter(), "Bond = 'Relative' and OnObit = true and Usher = true");
}

TEST_P(Relatives, AnOpenedTableShowsItsGroupWhateverItsBond) {
    // No bond is set and MakeFilter is not called, so Open itself has to build and switch on the
    // filter from this field.
    relatives->RelativesOption = Father;
    ASSERT_TRUE(relatives->Open());
    EXPECT_TRUE(relatives->Filtered());
    EXPECT_EQ(Shown(), QStringList({"Bill Doe"}));
}

TEST_P(Relatives, NewRelativesAreOnTheObituaryAndLiving) {
    // The bond is set before the insert because the new record takes it over; the test never
    // writes the Bond field, yet the stored row must hold 'Relative'.
    relatives->SetBond("Relative");
    ASSERT_TRUE(relatives->Open());
    relatives->Insert();
    EXPECT_TRUE(relatives->FieldByName("OnObit")->AsBoolean());
    // Each flag must hold a real false. Null fails the check just as true does.
    for (const char* flag : {"Deceased", "Pallbearer", "Honorary", "Usher"})
        EXPECT_FALSE(relatives->FieldByName(flag)->IsNull() || relatives->FieldByName(flag)->AsBoolean()) << flag;
    relatives->FieldByName("DeceasedID")->SetAsInteger(100);
    relatives->FieldByName("PersonName")->SetAsString("New Kid");
    relatives->Post();
    // JoinedRow puts the columns together without a separator: OnObit 1, Deceased 0, Usher 0 and
    // the bond give "100Relative".
    EXPECT_EQ(qor::test::JoinedRow(*db, "SELECT OnObit, Deceased, Usher, Bond FROM PersonEr WHERE PersonName = 'New Kid'"),
              "100Relative");
}

TEST_P(Relatives, ObituaryNameFollowsTheSwitches) {
    // Bill and Kim get a city so that the city switch has something to show; the cases that turn
    // it on use only these two.
    db->ExecuteNative("UPDATE PersonEr SET CityState = 'Salem, OR' WHERE PersonName IN ('Bill Doe', 'Kim Doe')");
    ASSERT_TRUE(relatives->Open());
    ASSERT_NE(relatives->FindField("NameOnObit"), nullptr);
    EXPECT_EQ(relatives->FindField("NameOnObit")->DisplayLabel(), "Name On Obit");
    // The parts follow in a fixed order: name, relationship, city, deceased. A part with nothing
    // to say leaves no stray comma: Kim shows no relationship and, being alive, no "deceased". The
    // relationship appears as it is stored, hence MOTHER in capitals for Ada.
    struct Case {
        const char* person;
        bool relationship, city, deceased;
        const char* text;
    } cases[] = {
        {"Bill Doe", true, false, false, "Bill Doe, Father"},
        {"Kim Doe", true, false, false, "Kim Doe"},
        {"Bill Doe", true, true, true, "Bill Doe, Father, Salem, OR, deceased"},
        {"Bill Doe", false, false, true, "Bill Doe, deceased"},
        {"Kim Doe", false, true, true, "Kim Doe, Salem, OR"},
        {"Ada Doe", true, false, true, "Ada Doe, MOTHER"},
    };
    // Bill is read twice running, first with all three switches on and then with only the last, so
    // the text must follow the switches even when the person stays the same.
    for (const Case& c : cases) {
        relatives->NameIncludesRelationship = c.relationship;
        relatives->NameIncludesCity = c.city;
        relatives->NameIndicatesDeceased = c.deceased;
        ASSERT_TRUE(relatives->Locate("PersonName", Variant(c.person)));
        EXPECT_EQ(relatives->FieldByName("NameOnObit")->DisplayText(), c.text);
    }
}

class OwnRelatives : public QORRelativesTable {
    Q_OBJECT
public:
    using QORRelativesTable::QORRelativesTable;
};

// A subclass need not declare Q_OBJECT to be one.
class PlainRelatives : public QORRelativesTable {
public:
    using QORRelativesTable::QORRelativesTable;
};

TEST_P(Relatives, ASubclassGetsNoObituaryNameField) {
    // Both kinds of subclass are opened, since the field is looked for after Open, where a plain
    // QORRelativesTable does have it.
    OwnRelatives own;
    ASSERT_TRUE(own.Open());
    EXPECT_EQ(own.FindField("NameOnObit"), nullptr);
    PlainRelatives plain;
    ASSERT_TRUE(plain.Open());
    EXPECT_EQ(plain.FindField("NameOnObit"), nullptr);
}

TEST_P(Relatives, MakeRelativeFilterJoinsItsConditionsInAFixedOrder) {
    EXPECT_EQ(MakeRelativeFilter({}), "Bond = 'Relative'");
    // The options are given as living, then obituary, but the text names OnObit first: the order
    // of the conditions does not depend on the order of the call.
    EXPECT_EQ(MakeRelativeFilter({IncludeLiving, IncludeOnObit}),
              "Bond = 'Relative' and OnObit = True and Deceased = False");
    // Here the relationship is compared with three fixed spellings, not through lower as in the
    // table's own filter, so a spelling such as 'FaTher' would not match.
    EXPECT_EQ(MakeRelativeFilter({IncludeFather, IncludeUshers}),
              "Bond = 'Relative' and Usher = True and (Relationship = 'Father' or Relationship = 'father' or "
              "Relationship = 'FATHER')");

    // Options narrow each other and never add up. Kim and Tom are pallbearers and Bill is
    // honorary, so asking for both finds nobody, as does living together with deceased. The first
    // case also leaves out Lou O'Neil, whom the table's LivingRelatives group lists.
    struct Case {
        QorIncludeRelativeOptions options;
        QStringList names;
    } cases[] = {
        {{IncludeOnObit, IncludeLiving, IncludeNoParents}, {"Kim Doe", "Mary Doe", "Rae Doe", "Zed Roe"}},
        {{IncludeSpouse, IncludeDeceased}, {"Sue Doe"}},
        {{IncludeMother, IncludeUshers}, {"Ada Doe"}},
        {{IncludePallbearers, IncludeHonorary}, {}},
        {{IncludeLiving, IncludeDeceased}, {}},
    };
    ASSERT_TRUE(relatives->Open());
    for (const Case& c : cases) {
        // The text goes straight onto the open table and replaces the filter of its group, so the
        // rows shown depend on MakeRelativeFilter alone.
        relatives->ApplyFilter(MakeRelativeFilter(c.options));
        EXPECT_EQ(Shown(), c.names) << relatives->Filter().toStdString();
    }
}

}  // namespace

#include "RelativesTest.moc"

INSTANTIATE_TEST_SUITE_P(Engines, Relatives, qor::test::AllEngines(), qor::test::EngineTestName);
