// Calculated name and address fields, typed getters, field copies, master links and filters.
#include "TableFixture.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TCurrencyField.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TFloatField.h"

using qor::test::Script;
using qor::test::TableFixture;

namespace {

using TableFields = TableFixture;

// One row of Person as plain texts; an empty text stands for a column without a value.
struct NameRecord {
    const char* prefix;
    const char* last;
    const char* suffix;
    const char* first;
    const char* middle;
    const char* maiden;
    const char* address1;
    const char* address2;
    const char* city;
    const char* county;
    const char* state;
    const char* zip;
};

// Turns an empty text into a null Variant, so that the column is stored as NULL and the name and
// address texts are tested on missing values.
Variant Value(const char* text) { return *text ? Variant(QString::fromUtf8(text)) : Variant(); }

TEST_P(TableFields, NameAndAddressTextsOfRecords) {
    // The rows go from full to sparse: one with a suffix and a complete address, one with a
    // prefix, a maiden name and only the second address line, and one with nothing but a last
    // name.
    const NameRecord records[] = {
        {"", "Smith", "Jr.", "John", "Q", "", "12 Elm St", "", "Salem", "Marion", "OR", "97301"},
        {"Mrs.", "Smith", "", "Mary", "Ann", "Jones", "", "Apt 4", "", "", "OR", ""},
        {"", "Smith", "", "", "", "", "", "", "", "", "", ""},
    };
    // Values are bound by position, so their order must match the column list. PersonID is left
    // out because the table numbers it itself.
    for (const NameRecord& r : records)
        db->ExecuteNative("INSERT INTO Person (Prefix, LastName, Suffix, FirstName, MiddleName, MaidenName, Address1, "
                          "Address2, City, County, State, Zip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {Value(r.prefix), Value(r.last), Value(r.suffix), Value(r.first), Value(r.middle),
                           Value(r.maiden), Value(r.address1), Value(r.address2), Value(r.city), Value(r.county),
                           Value(r.state), Value(r.zip)});
    // The calculated fields are added while the table is still closed, and opening comes after
    // them.
    auto people = Table("Person", "People");
    people->AddFirstMiddleLast();
    people->AddPrefixFirstMiddleLast();
    people->AddAddressFields();
    ASSERT_TRUE(people->Open());

    // Calls a get-text handler directly. The field passed is null, so the text can come only from
    // the table's current record.
    auto handler = [&](void (QORTable::*h)(TField*, QString&, bool)) {
        QString text;
        (people.get()->*h)(nullptr, text, true);
        return text;
    };
    struct Expected {
        QString lfm, fml, prefixFml, cityStateZip, fullAddress, withCounty, fmml, nameAndAddress;
    };
    // Missing parts take their separators with them: the second row has no city or zip and gives
    // just "OR". The county form sets a comma before the zip ("OR, 97301"), the plain form a space
    // ("OR 97301"). The maiden name shows only in fmml, in brackets, and the prefix only in
    // prefixFml and nameAndAddress.
    const Expected expected[] = {
        {"Smith, Jr., John Q", "John Q Smith, Jr.", "John Q Smith, Jr.", "Salem, OR 97301",
         "12 Elm St, Salem, OR 97301", "12 Elm St, Salem, Marion, OR, 97301", "John Q Smith, Jr.",
         "John Q Smith, Jr., 12 Elm St, Salem, OR 97301"},
        {"Smith, Mary Ann", "Mary Ann Smith", "Mrs. Mary Ann Smith", "OR", "Apt 4, OR", "Apt 4, OR",
         "Mary Ann (Jones) Smith", "Mrs. Mary Ann Smith, Apt 4, OR"},
        {"Smith", "Smith", "Smith", "", "", "", "Smith", "Smith"},
    };
    // The expected texts are in the order of insertion, so the walk starts at the first record and
    // takes one step per entry.
    people->First();
    for (const Expected& e : expected) {
        EXPECT_EQ(people->MakeLFM(), e.lfm);
        EXPECT_EQ(people->MakeFML(), e.fml);
        EXPECT_EQ(people->MakePrefixFML(), e.prefixFml);
        EXPECT_EQ(people->MakeCityStateZip(), e.cityStateZip);
        EXPECT_EQ(people->MakeFullAddress(), e.fullAddress);
        EXPECT_EQ(handler(&QORTable::AddressWithCountyGetText), e.withCounty);
        EXPECT_EQ(handler(&QORTable::FMMLGetText), e.fmml);
        // The calculated fields show the same texts.
        EXPECT_EQ(people->FieldByName("FirstMiddleLast")->DisplayText(), e.fml);
        EXPECT_EQ(people->FieldByName("PrefixFirstMiddleLast")->DisplayText(), e.prefixFml);
        EXPECT_EQ(people->FieldByName("CityStateZip")->DisplayText(), e.cityStateZip);
        EXPECT_EQ(people->FieldByName("NameAndAddress")->DisplayText(), e.nameAndAddress);
        people->Next();
    }
    // The step after the third record must reach the end, which shows that no further rows were
    // there.
    EXPECT_TRUE(people->Eof());
}

TEST_P(TableFields, AddingFieldsFollowsTheSwitchAndTheCountyField) {
    auto people = Table("Person", "People");
    people->AddAddressFields();
    EXPECT_EQ(people->FieldCount(), 8);  // Person's County is not a field before open
    // The size asked for is 10 and the field comes out with 40. The component name is the table's
    // name followed by the field's, People and CityState.
    TField* label = people->AddStringField("CityState", 10, "Town");
    EXPECT_EQ(label->DisplayLabel(), "Town");
    EXPECT_EQ(label->Size(), 40);
    EXPECT_EQ(label->FieldKind(), fkCalculated);
    EXPECT_EQ(label->Name(), "PeopleCityState");

    auto withCounty = Table("Person", "Counties");
    auto* county = withCounty->AddStringField("County", 30, "County");
    // AddStringField makes calculated fields, so the kind is changed to data to stand for a real
    // County column that is known before opening.
    county->SetFieldKind(fkData);
    withCounty->AddAddressFields();
    // The count includes County itself, so the address fields are nine here against eight above;
    // NameAndCounty is there only when County is.
    EXPECT_EQ(withCounty->FieldCount(), 10);
    EXPECT_TRUE(withCounty->FindField("NameAndCounty"));

    auto off = Table("Person", "Off");
    // With the switch off, both calls below leave the table without a single field.
    off->AutoCreateFields = false;
    off->AddAddressFields();
    off->AddFirstMiddleLast();
    EXPECT_EQ(off->FieldCount(), 0);

    EXPECT_TRUE(qobject_cast<TCurrencyField*>(people->AddCurrencyField("Total", "Total")));
    EXPECT_TRUE(qobject_cast<TDateField*>(people->AddDateField("Seen", "Seen")));
    // The label and the width change, while the field is still found under its old name, Total.
    SetDisplay(people->FindField("Total"), "Sum", 12);
    EXPECT_EQ(people->FindField("Total")->DisplayLabel(), "Sum");
    EXPECT_EQ(people->FindField("Total")->DisplayWidth(), 12);
}

// The first person gets PersonID 1 and is also record 1, so LfmId and LfmRecNo show the same
// number here although they are separate calls.
TEST_P(TableFields, LfmIdAndPlacesName) {
    db->ExecuteNative("INSERT INTO Person (LastName, FirstName, LastFirstMiddle) VALUES ('Smith', 'John', 'Smith, John')");
    db->ExecuteNative("INSERT INTO Places (ID, Name) VALUES (3, '  Oak Hill')");
    auto people = Table("Person", "People");
    people->IDFieldName = "PersonID";
    ASSERT_TRUE(people->Open());
    EXPECT_EQ(people->LfmId(), "Smith, John (1)");
    EXPECT_EQ(people->LfmRecNo(), "Smith, John (1)");
    // The table name may carry its file extension. For Places the name texts are the Name field as
    // stored, with the leading spaces kept.
    auto places = Table("Places.adt", "Places");
    ASSERT_TRUE(places->Open());
    EXPECT_EQ(places->MakeFML(), "  Oak Hill");
    EXPECT_EQ(places->MakeFMLnoSuffix(), "  Oak Hill");
}

TEST_P(TableFields, GettersCacheAndReportMissingFields) {
    AddPerson("Smith", "John");
    auto people = Table("Person", "People");
    ASSERT_TRUE(people->Open());
    EXPECT_EQ(people->GetPersonID(), people->FieldByName("PersonID"));
    EXPECT_TRUE(people->GetDeathDate());
    // Amount is an integer field here: not a float field, and no message.
    EXPECT_EQ(people->GetAmount(), nullptr);

    const QString missing = "Field ID is missing from People. You should call Tech Support to report this problem.";
    // Two messages are scripted because a failed lookup is not remembered: each call to GetID
    // searches and reports again.
    Script().ExpectMessage(missing).ExpectMessage(missing);
    EXPECT_EQ(people->GetID(), nullptr);
    EXPECT_EQ(people->GetID(), nullptr);  // reported again

    TField* before = people->GetPersonID();
    // Reopening can replace the field objects, so a getter that keeps its result must not hand out
    // one from before the close. The comparison with FieldByName checks that.
    people->Close();
    ASSERT_TRUE(people->Open());
    EXPECT_EQ(people->GetPersonID(), people->FieldByName("PersonID"));
    EXPECT_NE(people->GetPersonID(), nullptr);
    (void)before;

    auto stock = Table("stock", "Stock");
    // Loaded is called by hand because this table is made in code and not read from a form. The
    // table name is in lower case here, while the table was defined as Stock.
    stock->Loaded();
    ASSERT_TRUE(stock->Open());
    EXPECT_EQ(stock->GetID(), nullptr);  // no message for the stock table
    // Cost is a double column, so its getter finds it, unlike the integer Amount above.
    EXPECT_EQ(stock->GetCost(), stock->FieldByName("Cost"));
}

TEST_P(TableFields, StatusSettersAndVisibility) {
    AddPerson("Smith", "John");
    auto people = Table("Person", "People");
    EXPECT_EQ(people->GetStatus(), "dsInactive");
    ASSERT_TRUE(people->Open());
    EXPECT_EQ(people->GetStatus(), "dsBrowse");
    people->Edit();
    EXPECT_EQ(people->GetStatus(), "dsEdit");
    people->SetField("FirstName", "Jack");
    // A field that does not exist is passed over without an exception, and the edit goes on.
    people->SetField("NoSuchField", "x");
    // An empty text sets the date to null.
    people->SetDateField("DeathDate", "");
    EXPECT_TRUE(people->FieldByName("DeathDate")->IsNull());
    people->SetDateField("DeathDate", "3/5/2007");
    // SetDateField leaves a field that is not a date alone, so FirstName still reads Jack
    // afterwards.
    people->SetDateField("FirstName", "3/5/2007");
    EXPECT_EQ(people->FieldByName("FirstName")->AsString(), "Jack");
    EXPECT_EQ(people->FieldByName("DeathDate")->AsString(), "3/5/2007");
    people->Post();

    people->MakeFieldInvisible("City");
    EXPECT_FALSE(people->FieldByName("City")->Visible());
    people->MakeAllFieldsInvisible();
    EXPECT_FALSE(people->FieldByName("PersonID")->Visible());
    // This also brings back City, which was hidden on its own before all the others.
    people->MakeAllFieldsVisible();
    EXPECT_TRUE(people->FieldByName("City")->Visible());
}

TEST_P(TableFields, CopyingFields) {
    AddPerson("Smith", "John");
    db->ExecuteNative("INSERT INTO Places (ID, Name, City) VALUES (4, 'Oak Hill', 'Salem')");
    auto people = Table("Person", "People");
    auto places = Table("Places", "Places");
    ASSERT_TRUE(people->Open());
    ASSERT_TRUE(places->Open());

    // An empty last name means the same field name on both sides. The copy puts the target table
    // into edit mode itself; nothing here calls Edit first.
    people->CopyFieldFrom(places.get(), "City", "");
    EXPECT_EQ(people->State(), dsEdit);
    EXPECT_EQ(people->FieldByName("City")->AsString(), "Salem");
    // The source field comes first and the target second: Name of Places goes into County of
    // Person.
    people->CopyFieldFrom(places.get(), "Name", "County");
    EXPECT_EQ(people->FieldByName("County")->AsString(), "Oak Hill");
    // A text that the target cannot take clears it and reports false.
    EXPECT_FALSE(CopyField(places->FieldByName("Name"), people->FieldByName("Amount")));
    // The failed copy does not keep the old value, so a caller that gets false has already lost
    // what was in the target.
    EXPECT_TRUE(people->FieldByName("Amount")->IsNull());
    // A null text clears the target.
    EXPECT_TRUE(CopyField(people->FieldByName("Zip"), people->FieldByName("City")));
    // Zip was never filled for this person, so City, set to Salem above, is emptied;
    // FillEmptyFields relies on that below.
    EXPECT_TRUE(people->FieldByName("City")->IsNull());
    // LastName already has a value, so nothing is copied and the answer is false.
    EXPECT_FALSE(CopyIfNull(places->FieldByName("Name"), people->FieldByName("LastName")));
    EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Smith");
    // City is filled again from the field of the same name in Places.
    people->FillEmptyFields(places.get());
    EXPECT_EQ(people->FieldByName("City")->AsString(), "Salem");
    people->Cancel();

    // The target field is named first here, the reverse of CopyFieldFrom: LastName of Person goes
    // into Name of Places, which enters edit mode.
    people->CopyFieldTo(places.get(), "Name", "LastName");
    EXPECT_EQ(places->State(), dsEdit);
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "Smith");
    places->Cancel();
}

TEST_P(TableFields, DelimitedLines) {
    db->ExecuteNative("INSERT INTO Places (ID, Name, City) VALUES (7, 'Oak, Hill', NULL)");
    auto places = Table("Places", "Places");
    // A closed table gives an empty line.
    EXPECT_EQ(MakeCommaDelimited(places.get()), "");
    ASSERT_TRUE(places->Open());
    // Four fields give three separators, and the two empty ones at the end keep theirs. The name
    // is quoted because it contains the separator.
    EXPECT_EQ(MakeCommaDelimited(places.get()), "7,\"Oak, Hill\",,");
    // This form has no quotes, and the comma inside the name comes out as a semicolon as well.
    EXPECT_EQ(MakeSemicolonDelimited(places.get()), "7;Oak; Hill;;");
}

TEST_P(TableFields, MasterLinksFollowTheMaster) {
    AddPerson("Smith", "John");
    AddPerson("Jones", "Mary");
    // Orders 1 and 2 belong to person 1 and order 3 to person 2, so the record count tells which
    // master is current.
    db->ExecuteNative("INSERT INTO Orders (ID, PersonID, Amount) VALUES (1, 1, 10), (2, 1, 20), (3, 2, 30)");
    auto people = Table("Person", "People");
    auto orders = Table("Orders", "Orders");
    orders->SetMaster("PersonID", people->MakeDataSource(), "PersonID");
    ASSERT_TRUE(orders->Open());  // opens its master first
    EXPECT_TRUE(people->Active());
    EXPECT_EQ(orders->GetMasterTable(), people.get());
    EXPECT_EQ(orders->GetMasterName(), "People");
    EXPECT_EQ(orders->RecordCount(), 2);
    // Moving the master is enough: the open detail table follows without a refresh, from two
    // orders of Smith to the one of Jones.
    people->Next();
    EXPECT_EQ(orders->RecordCount(), 1);
    EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 3);
    // The master's key is found from the detail table or from one of its fields.
    EXPECT_EQ(GetMasterId(orders.get()), people->FieldByName("PersonID"));
    EXPECT_EQ(GetMasterId(orders->FieldByName("ID")), people->FieldByName("PersonID"));
    // Person has no master here, so the key comes from the table itself.
    EXPECT_EQ(GetDeceasedId(people.get()), people->FieldByName("PersonID"));
    EXPECT_EQ(GetDeceasedId(static_cast<TDataSet*>(nullptr)), nullptr);

    // Without the link all three orders show again, and the index name is empty.
    orders->RemoveMaster();
    EXPECT_EQ(orders->RecordCount(), 3);
    EXPECT_EQ(orders->GetMasterTable(), nullptr);
    EXPECT_EQ(orders->IndexName(), "");

    // A master that is a query is no table, but it has a name.
    orders->Close();
    TAdsQuery query;
    query.SetName("CaseQuery");
    TDataSource source;
    source.SetDataSet(&query);
    orders->SetMaster("PersonID", &source, "PersonID");
    EXPECT_EQ(orders->GetMasterTable(), nullptr);
    EXPECT_EQ(orders->GetMasterName(), "CaseQuery");
    // The query and its source are destroyed before orders, being declared after it, so the link
    // has to go while they still exist.
    orders->RemoveMaster();
}

TEST_P(TableFields, ApplyFilter) {
    AddPerson("Smith", "John");
    AddPerson("Jones", "Mary");
    auto people = Table("Person", "People");
    ASSERT_TRUE(people->Open());
    EXPECT_TRUE(people->ApplyFilter("LastName = 'Jones'"));
    EXPECT_EQ(people->RecordCount(), 1);
    // The new filter replaces the old one; the two together would match no one. The table then
    // stands on a matching record.
    EXPECT_TRUE(people->ApplyFilter("LastName = 'Smith'"));
    EXPECT_EQ(people->FieldByName("FirstName")->AsString(), "John");
    // An empty filter removes the current one and answers false, so false here means that no
    // filter is set.
    EXPECT_FALSE(people->ApplyFilter(""));
    EXPECT_EQ(people->Filter(), "");
    EXPECT_EQ(people->RecordCount(), 2);
}

}  // namespace

// The fixture makes new tables for each test on each engine, so PersonID starts at 1 every time;
// the tests above that insert orders or check ids depend on it.
INSTANTIATE_TEST_SUITE_P(Engines, TableFields, qor::test::AllEngines(), qor::test::EngineTestName);
