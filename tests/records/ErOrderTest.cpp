// The obituary order of a case's rows, the relationship tests and the link table's filters.
#include "ErFixture.h"
#include "platform/rtl/TDateTime.h"
#include "records/Qorertable.h"

using qor::test::ErFixture;
using qor::test::LinkRow;
using qor::test::Script;

namespace {

// Each test opens the link table on the obituary order, limited to one case, and checks two things
// after a move: the row the cursor stands on and the order of the whole case.
class ErOrder : public ErFixture {
protected:
    // The rows of case 100 in obituary order.
    void OpenCase(std::initializer_list<std::pair<const char*, double>> rows) {
        for (const auto& [name, order] : rows) AddLink({100, "Relative", name, "", false, false, false, false, false, order});
        // This row lies outside the scope. Tests read its order afterwards to see that a move or a
        // renumbering kept to case 100.
        AddLink({200, "Relative", "Other Case", "", false, false, false, false, false, 1});
        links = std::make_unique<QORErTable>();
        // The scope below is given in deceased IDs, so it needs an index that begins with the
        // deceased ID. The index is therefore chosen before the scope is set.
        links->SetIndexName("OBITORDERSTR");
        ASSERT_TRUE(links->Open());
        links->SetScope(Variant(100), Variant(100));
    }
    void GoTo(const QString& name) { ASSERT_TRUE(links->Locate("PersonName", Variant(name))); }
    QString Current() const { return links->FieldByName("PersonName")->AsString(); }
    // "name=order" over the case's rows, in the table's order.
    QStringList Orders() {
        // The walk takes the cursor to the end, so tests check Current before they call this.
        QStringList rows;
        for (links->First(); !links->Eof(); links->Next())
            rows << links->FieldByName("PersonName")->AsString() + "=" + links->FieldByName("ObitOrder")->AsString();
        return rows;
    }
    // The table is closed while the connection and the folder of the base fixture still exist.
    void TearDown() override { links.reset(); }
    std::unique_ptr<QORErTable> links;
};

TEST_P(ErOrder, MovingUpExchangesWithThePreviousRowAndFollowsTheRow) {
    OpenCase({{"A", 10}, {"B", 20}, {"C", 30}});
    // B and A exchange their numbers: B goes from 20 to 10, A from 10 to 20, and C keeps 30.
    GoTo("B");
    links->MoveOrderUp();
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(links->FieldByName("ObitOrder")->AsInteger(), 10);
    // The move posts its own changes and leaves no edit open for the caller to finish.
    EXPECT_EQ(links->State(), dsBrowse);
    EXPECT_EQ(Orders(), QStringList({"B=10", "A=20", "C=30"}));
    // The index sorts by text, so the number is also kept padded to nine digits: 20 becomes
    // 000000020. Unpadded text would put 100 before 20. Both rows of an exchange need the new
    // text, and A is the one the cursor is not on.
    EXPECT_EQ(Stored("SELECT ObitOrderStr FROM PersonEr WHERE PersonName = 'A'"), "000000020");
}

TEST_P(ErOrder, MovingDownExchangesWithTheNextRow) {
    OpenCase({{"A", 10}, {"B", 20}, {"C", 30}});
    GoTo("B");
    // The same exchange in the other direction: B takes 30 from C, and C takes 20.
    links->MoveOrderDown();
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(Orders(), QStringList({"A=10", "C=20", "B=30"}));
}

TEST_P(ErOrder, NothingMovesPastEitherEnd) {
    OpenCase({{"A", 10}, {"B", 20}, {"C", 30}});
    links->First();
    links->MoveOrderUp();
    EXPECT_EQ(Current(), "A");
    links->Last();
    links->MoveOrderDown();
    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(Orders(), QStringList({"A=10", "B=20", "C=30"}));
    // With the deceased ID leading the index, this row comes right after C. Its order is still 1,
    // so the move down from C did not exchange with the next case.
    EXPECT_EQ(Stored("SELECT ObitOrder FROM PersonEr WHERE PersonName = 'Other Case'"), "1");
}

TEST_P(ErOrder, MovesWorkFromWhereAPostPutTheRow) {
    OpenCase({{"A", 10}, {"B", 20}, {"C", 30}});
    GoTo("A");
    links->Edit();
    // The new order puts A behind C, giving B=20, C=30, A=40. The move after the post has to start
    // from that place, not from the one A had when it was edited.
    links->FieldByName("ObitOrder")->SetAsFloat(40);
    links->Post();
    EXPECT_EQ(Current(), "A");
    links->MoveOrderUp();  // A is last now: it changes places with C
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(Orders(), QStringList({"B=20", "A=30", "C=40"}));
}

TEST_P(ErOrder, OrdersCloserThanTwoAreRenumberedBeforeTheMove) {
    // D and C are only one apart, and B and C share a number, so exchanging values could not be
    // relied on to change the order. The rows are first renumbered to A=10, B=20, C=30, D=40, and
    // then D exchanges with C and gets 30.
    OpenCase({{"A", 10}, {"B", 11}, {"C", 11}, {"D", 12}});
    GoTo("D");
    links->MoveOrderUp();
    EXPECT_EQ(Current(), "D");
    EXPECT_EQ(Orders(), QStringList({"A=10", "B=20", "D=30", "C=40"}));
}

TEST_P(ErOrder, ReorderNumbersTheRowsInViewByTens) {
    OpenCase({{"A", 5}, {"B", 7}, {"C", 9}});
    // The numbers 5, 7 and 9 become 10, 20 and 30 in the same sequence. The gaps of ten leave
    // every neighbour at least two apart, which the moves need.
    links->Reorder();
    EXPECT_EQ(Orders(), QStringList({"A=10", "B=20", "C=30"}));
    EXPECT_EQ(Stored("SELECT ObitOrder FROM PersonEr WHERE PersonName = 'Other Case'"), "1");
}

TEST_P(ErOrder, AppendGoesAStepAfterTheLastRow) {
    OpenCase({{"A", 10}, {"B", 20}, {"C", 30}});
    // The search for the highest order moves the cursor to the row that has it, as the next check
    // shows.
    EXPECT_EQ(links->HighestObitOrder(), 30.0f);
    EXPECT_EQ(Current(), "C");
    // The step is added to the highest order, 30 + 10 = 40, and the new row stays in insert state
    // for the caller to fill in.
    links->ObitAppend(10);
    EXPECT_EQ(links->State(), dsInsert);
    EXPECT_EQ(links->FieldByName("ObitOrder")->AsInteger(), 40);
    links->Cancel();

    // With no rows in view the highest order counts as 0, so the first row gets the step itself,
    // 10.
    links->SetScope(Variant(300), Variant(300));  // no rows
    EXPECT_EQ(links->HighestObitOrder(), 0.0f);
    links->ObitAppend(10);
    EXPECT_EQ(links->FieldByName("ObitOrder")->AsInteger(), 10);
    links->Cancel();
}

TEST(ErRelationship, PredicatesLookForTheirWordsAnywhere) {
    // The words are found inside longer text and without regard to case: "stepmother" is a parent
    // and "Ex-Wife" a spouse. The grand- forms belong to their own kinds alone, so "Grandson" is
    // not among the children although it contains "son". "Parent" and "Child" by themselves match
    // nothing, while "Grandparent" and "Grandchild" do match.
    struct Case {
        const char* relationship;
        bool parent, spouse, sibling, children, grandparent, grandchildren;
    } cases[] = {
        {"Father", true, false, false, false, false, false},
        {"stepmother", true, false, false, false, false, false},
        {"Parent", false, false, false, false, false, false},
        {"Great-Grandmother", false, false, false, false, true, false},
        {"Grandparent", false, false, false, false, true, false},
        {"Ex-Wife", false, true, false, false, false, false},
        {"SPOUSE", false, true, false, false, false, false},
        {"Sister-in-law", false, false, true, false, false, false},
        {"Son", false, false, false, true, false, false},
        {"Child", false, false, false, false, false, false},
        {"Grandson", false, false, false, false, false, true},
        {"Grandchild", false, false, false, false, false, true},
        {"", false, false, false, false, false, false},
    };
    qor::test::InstallTree tree;
    qor::test::TableStateGuard guard;
    // A plain TEST has no engine parameter and no fixture, so the alias, the folder and the
    // database are made here, before the table is opened.
    tree.WriteAdsIni("[Databases]\r\nQOR=" + tree.File("Data") + ";A\r\n");
    QDir().mkpath(tree.File("Data"));
    auto db = qor::db::Database::Open(tree.File("Data"));
    QORErTable links;
    ASSERT_TRUE(links.Open());
    // One unposted row serves all cases. The predicates read the value just set in its buffer, and
    // Cancel at the end drops the row.
    links.Insert();
    for (const Case& c : cases) {
        links.SetRelationship(c.relationship);
        EXPECT_EQ(links.GetRelationship(), c.relationship);
        EXPECT_EQ(links.IsParent(), c.parent) << c.relationship;
        EXPECT_EQ(links.IsSpouse(), c.spouse) << c.relationship;
        EXPECT_EQ(links.IsSibling(), c.sibling) << c.relationship;
        EXPECT_EQ(links.IsChildren(), c.children) << c.relationship;
        EXPECT_EQ(links.IsGrandparent(), c.grandparent) << c.relationship;
        EXPECT_EQ(links.IsGrandchildren(), c.grandchildren) << c.relationship;
    }
    links.Cancel();
}

// The rows are in place before the table opens. It is sorted by search name, so the expected lists
// stand in the order of first names.
class ErFilter : public ErFixture {
protected:
    void SetUp() override {
        ErFixture::SetUp();
        AddRelatives();
        links = std::make_unique<QORErTable>();
        links->SetIndexName("SEARCHNAME");
        ASSERT_TRUE(links->Open());
    }
    void TearDown() override { links.reset(); }
    std::unique_ptr<QORErTable> links;
};

TEST_P(ErFilter, BondAndDeathDatesMakeTheFilter) {
    const TDateTime jan2005 = EncodeDate(2005, 1, 1);
    const TDateTime jan2024 = EncodeDate(2024, 1, 1);
    // A date of 0 sets no limit on its side. Doe died on 2024-03-05 and Roe on 2023-07-01, so of
    // the ten relatives nine pass a start of January 2024 and one passes it as an end. The bond
    // "all" puts no bond into the filter. A quote within a bond is doubled; "Pay O'Day" is a
    // person's name in the data and not a bond, hence no rows.
    struct Case {
        const char* bond;
        TDateTime from, to;
        const char* filter;
        int rows;
    } cases[] = {
        {"Informant", jan2005, 0, "(Bond = 'Informant') and (DeathDate >= '1/1/2005')", 1},
        {"Relative", jan2024, 0, "(Bond = 'Relative') and (DeathDate >= '1/1/2024')", 9},
        {"Relative", 0, jan2024, "(Bond = 'Relative') and (DeathDate <= '1/1/2024')", 1},
        {"all", jan2005, jan2024, "DeathDate >= '1/1/2005' and DeathDate <= '1/1/2024'", 1},
        {"Cemetery", 0, 0, "Bond = 'Cemetery'", 1},
        {"Pay O'Day", 0, 0, "Bond = 'Pay O''Day'", 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(links->ApplyFilter(c.bond, c.from, c.to)) << c.filter;
        EXPECT_EQ(links->Filter(), c.filter);
        EXPECT_EQ(links->RecordCount(), c.rows) << c.filter;
    }
    // This call sets no filter and says so by returning false, and all fourteen rows are in view
    // again.
    EXPECT_FALSE(links->ApplyFilter("", 0, 0));
    EXPECT_EQ(links->RecordCount(), 14);

    // Each setter rebuilds the filter from all the values set so far. Up to January 2024 only
    // Roe's relative is left; with the same day as the start as well, Roe died too early and Doe
    // too late.
    links->SetBond("Relative");
    links->SetToDate(jan2024);
    EXPECT_EQ(Column(*links, "PersonName"), QStringList({"Zed Roe"}));
    links->SetFromDate(jan2024);
    EXPECT_EQ(links->RecordCount(), 0);
}

TEST_P(ErFilter, SpouseBondShowsRelativesWithASpouseRelationship) {
    // A row that really has the bond "Spouse" has to stay out, because this bond is translated
    // into relatives with a spouse's relationship.
    AddLink({100, "Spouse", "Not A Relative", "Wife"});
    links->SetBond("Spouse");
    // Each word is listed in three spellings and compared as a whole, unlike IsSpouse, which also
    // accepts a longer text such as "Ex-Wife".
    EXPECT_EQ(links->Filter(),
              "Bond = 'Relative' and (Relationship = 'Wife' or Relationship = 'wife' or Relationship = 'WIFE' or "
              "Relationship = 'Husband' or Relationship = 'husband' or Relationship = 'HUSBAND' or "
              "Relationship = 'Spouse' or Relationship = 'spouse' or Relationship = 'SPOUSE')");
    // Ex-Wife and the informant's "Wife" are left out.
    EXPECT_EQ(Column(*links, "PersonName"), QStringList({"Mary Doe", "Sue Doe", "Tom Doe", "Zed Roe"}));
}

TEST_P(ErFilter, KindFiltersShowEveryBondOfTheKindAndKeepTheBond) {
    // The kind filter takes the place of the bond in the filter text, so the cemetery shows
    // although the bond is "Informant". The bond itself is kept and can still be read at the end.
    links->SetBond("Informant");
    links->PlacesOnly();
    EXPECT_EQ(Column(*links, "PersonName"), QStringList({"Oak Hill"}));
    links->ProfessionalsOnly();
    EXPECT_EQ(Column(*links, "PersonName"), QStringList({"Dr. Wu"}));
    links->PersonsOnly();
    EXPECT_EQ(links->RecordCount(), 11);  // ten relatives and the informant; no payor
    EXPECT_EQ(links->GetBond(), "Informant");
}

TEST_P(ErFilter, DIDLinkLimitsTheTableToOneKeyOfItsIndex) {
    // DIDLink looks its key up in the current index, so that index has to be the one on the
    // deceased ID. A second call replaces the first limit instead of narrowing it.
    links->SetIndexName("DECEASEDID");
    links->DIDLink("200");
    EXPECT_EQ(Column(*links, "PersonName"), QStringList({"Zed Roe"}));
    links->DIDLink("100");
    EXPECT_EQ(links->RecordCount(), 13);
}

TEST_P(ErFilter, CalculatedNamesJoinTheirParts) {
    // Fields are added while the table is closed and take effect with the next open.
    links->Close();
    for (const char* name : {"NameRelation", "NameCity", "NameRelationCity"})
        links->AddStringField(name, 120, QString::fromLatin1(name));
    ASSERT_TRUE(links->Open());
    // The update goes past the open table, which has to be refreshed before its rows show the new
    // city.
    db->ExecuteNative("UPDATE PersonEr SET CityState = 'Salem, OR' WHERE PersonName = 'Mary Doe'");
    links->Refresh();
    ASSERT_TRUE(links->Locate("PersonName", Variant("Mary Doe")));
    EXPECT_EQ(links->FieldByName("NameRelation")->DisplayText(), "Mary Doe, Wife");
    EXPECT_EQ(links->FieldByName("NameCity")->DisplayText(), "Mary Doe, Salem, OR");
    EXPECT_EQ(links->FieldByName("NameRelationCity")->DisplayText(), "Mary Doe, Wife, Salem, OR");
    // Kim Doe has no relationship or city to show, and a missing part leaves no comma behind.
    ASSERT_TRUE(links->Locate("PersonName", Variant("Kim Doe")));
    EXPECT_EQ(links->FieldByName("NameRelationCity")->DisplayText(), "Kim Doe");
}

}  // namespace

// The TEST_P bodies run only for the engines listed here, and each fixture class needs a line of
// its own.
INSTANTIATE_TEST_SUITE_P(Engines, ErOrder, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ErFilter, qor::test::AllEngines(), qor::test::EngineTestName);
