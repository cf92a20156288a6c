// Record operations: moves in a user-kept order, finding and updating by key, copies, clones
// and the lines of a record.
#include "TableFixture.h"
#include "platform/rtl/TStringList.h"

using qor::test::Script;
using qor::test::TableFixture;

namespace {

// Checks QORTable's record operations on three orders whose ID tells which record it is and whose
// PersonID holds its place in the order. SetUp selects the PersonID index before opening, so
// neighbours in the table are neighbours in that order. Order reads the stored rows with its own
// sort, apart from the table's cursor and any unposted edit. The tests on names and addresses open
// tables over Person and Places as well.
class TableRecords : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        db->ExecuteNative("INSERT INTO Orders (ID, PersonID) VALUES (1, 1), (2, 2), (3, 3)");
        orders = Table("Orders", "Orders");
        orders->SetIndexName("PersonID");
        ASSERT_TRUE(orders->Open());
    }
    void TearDown() override { orders.reset(); }
    QString Order() {
        QStringList ids;
        for (const auto& row : db->QueryNative("SELECT ID FROM Orders ORDER BY PersonID").rows) ids << row.at(0).AsString();
        return ids.join(',');
    }
    std::unique_ptr<QORTable> orders;
};

TEST_P(TableRecords, MoveDownExchangesTheOrderValuesAndFollowsTheRecord) {
    orders->First();
    // Orders 1 and 2 trade their PersonID values: 1 gets 2 and 2 gets 1, which sorts as 2,1,3. The
    // cursor goes with order 1 to its new place, and both changes are already stored.
    orders->MoveDown("PersonID");
    EXPECT_EQ(Order(), "2,1,3");
    EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(orders->FieldByName("PersonID")->AsInteger(), 2);
    EXPECT_EQ(orders->State(), dsBrowse);
}

TEST_P(TableRecords, MovesPastEitherEndOrWithABadDirectionChangeNothing) {
    orders->First();
    orders->MoveUp("PersonID");
    orders->Last();
    orders->MoveDown("PersonID");
    // A missing field is passed over without a message; a direction that is out of range, 2 below,
    // shows one. Neither touches the rows.
    orders->MoveRecord("NoSuchField", 1);
    Script().ExpectMessage("UpDown out of range in MoveRecord");
    orders->MoveRecord("PersonID", 2);
    EXPECT_EQ(Order(), "1,2,3");
    EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 3);
}

TEST_P(TableRecords, UpdateIntEditsAFoundRecordOrStartsANewOne) {
    EXPECT_TRUE(orders->UpdateInt(2));
    EXPECT_EQ(orders->State(), dsEdit);
    EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 2);
    orders->Cancel();
    // No order has the key 9, so UpdateInt starts an insert and returns false. Either result
    // leaves a record open, and the caller has to post or cancel it.
    EXPECT_FALSE(orders->UpdateInt(9));
    EXPECT_EQ(orders->State(), dsInsert);
    orders->Cancel();
    EXPECT_FALSE(orders->NoRecords());
}

TEST_P(TableRecords, CopyRecordFromReportsAFieldThatDoesNotConvertAndCopiesTheRest) {
    AddPerson("Smith", "John");
    auto people = Table("Person", "People");
    ASSERT_TRUE(people->Open());
    people->Edit();
    people->FieldByName("Amount")->Clear();
    orders->Edit();
    orders->CopyRecordFrom(people.get(), 0);  // PersonID copied, Amount null copied
    EXPECT_EQ(orders->FieldByName("PersonID")->AsInteger(), 1);
    orders->Cancel();
    people->Cancel();

    // An ID that is not a number is reported; the fields after it are still copied.
    qor::db::TableDef text;
    text.name = "OrderText";
    text.fields = {qor::test::Column("ID", aftCharacter, 10), qor::test::Column("PersonID", aftInteger),
                   qor::test::Column("Amount", aftMoney)};
    db->CreateTable(text);
    db->ExecuteNative("INSERT INTO OrderText (ID, PersonID, Amount) VALUES ('abc', 5, 12.5)");
    auto typed = Table("OrderText", "Typed");
    ASSERT_TRUE(typed->Open());
    orders->First();
    orders->Edit();
    Script().ExpectMessage("Field: ID\nCopyRecordFrom");
    orders->CopyRecordFrom(typed.get(), 0);
    // The text abc cannot become an integer, so ID keeps its 1, while PersonID and Amount after it
    // take 5 and 12.5.
    EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(orders->FieldByName("PersonID")->AsInteger(), 5);
    EXPECT_EQ(orders->FieldByName("Amount")->AsFloat(), 12.5);
    orders->Cancel();
    people->Last();
    people->Next();  // at its end: nothing copied
    orders->Edit();
    // The 7 is a marker: had the person's record been copied, its PersonID of 1 would stand here.
    orders->FieldByName("PersonID")->SetAsInteger(7);
    orders->CopyRecordFrom(people.get(), 0);
    EXPECT_EQ(orders->FieldByName("PersonID")->AsInteger(), 7);
    orders->Cancel();
}

TEST_P(TableRecords, CloneNeedsEveryAddressField) {
    AddPerson("Smith", "John");
    auto people = Table("Person", "People");
    ASSERT_TRUE(people->Open());
    Script().ExpectMessage("Field Phone is missing");
    // A refused clone leaves the table in browse state, so the caller has no half-made record to
    // cancel.
    EXPECT_FALSE(people->Clone());
    EXPECT_EQ(people->State(), dsBrowse);
}

TEST_P(TableRecords, NameAndAddressLines) {
    db->ExecuteNative("INSERT INTO Places (ID, Name, City, State) VALUES (1, 'Chapel', 'Springfield', 'IL')");
    auto places = Table("Places", "Places");
    ASSERT_TRUE(places->Open());
    TStringList lines;
    Script().ExpectMessage("Field Address1 is missing").ExpectMessage("Field Address2 is missing");
    // A field the table lacks is reported and skipped, so the name and the city still come
    // through. With false here the stored state, IL, is left out of the lines.
    places->AddNameAndAddress(lines, false);
    EXPECT_EQ(lines.ToQStringList(), (QStringList{"Chapel", "Springfield"}));
}

// Copies name fields one by one: a field either side lacks ("AKA" here) is passed over and the
// others are still copied.
TEST_P(TableRecords, NameCopyPassesOverAFieldEitherSideLacks) {
    AddPerson("Smith", "John", "Q", "Jr");
    AddPerson("Doe", "Jane");
    // The remaining name fields get values too, so that the six are all different and one copied
    // into the wrong place would show.
    db->ExecuteNative("UPDATE Person SET Prefix = 'Mr.', MaidenName = 'Jones' WHERE LastName = 'Smith'");
    auto source = Table("Person", "Source");
    auto target = Table("Person", "Target");
    ASSERT_TRUE(source->Open());
    ASSERT_TRUE(target->Open());
    ASSERT_TRUE(source->Locate("LastName", Variant("Smith"), {}));
    ASSERT_TRUE(target->Locate("LastName", Variant("Doe"), {}));
    target->CopyNameFrom(source.get());
    QStringList copied;
    for (const char* name : {"Prefix", "Suffix", "LastName", "FirstName", "MiddleName", "MaidenName"})
        copied << target->FieldByName(name)->AsString();
    EXPECT_EQ(copied, (QStringList{"Mr.", "Jr", "Smith", "John", "Q", "Jones"}));
    target->Cancel();
}

TEST_P(TableRecords, AddressLinesSkipAnEmptySecondLine) {
    // Address2 is an empty string here, not null, and must not leave a blank line between street
    // and city.
    db->ExecuteNative("INSERT INTO Person (LastName, Address1, Address2, City) VALUES ('Smith', '1 Main St', '', 'Springfield')");
    auto people = Table("Person", "People");
    ASSERT_TRUE(people->Open());
    TStringList lines;
    people->AddAddress(lines);
    EXPECT_EQ(lines.ToQStringList(), (QStringList{"1 Main St", "Springfield"}));
}

TEST_P(TableRecords, FindVarRecSearchesAnotherIndexAndKeepsTheTablesOwn) {
    AddPerson("Smith", "John", "", "", "111");
    AddPerson("Adams", "Amy", "", "", "222");
    auto people = Table("Person", "People");
    people->SetIndexName("LastName");
    ASSERT_TRUE(people->Open());
    // The search goes by SSN while the table is ordered by LastName. The checks after it see that
    // the table's index is back, by its name and by the order: Adams comes first although Smith
    // was added first.
    EXPECT_TRUE(people->FindVarRec("SSN", {Variant("111")}));
    EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Smith");
    EXPECT_EQ(people->IndexName(), "LastName");
    people->First();
    EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Adams");  // still in name order
    // A search that finds nothing has to put the index back too.
    EXPECT_FALSE(people->FindVarRec("SSN", {Variant("999")}));
    EXPECT_EQ(people->IndexName(), "LastName");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TableRecords, qor::test::AllEngines(), qor::test::EngineTestName);
