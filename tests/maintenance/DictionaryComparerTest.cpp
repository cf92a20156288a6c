// Comparing a table of two dictionaries, and the restructure entries made from fields.
#include "DictionaryToolsFixture.h"
#include "maintenance/DictionaryComparer.h"
#include "platform/db/TAutoIncField.h"
#include "platform/db/TBCDField.h"
#include "platform/db/TCurrencyField.h"
#include "platform/db/TFieldDef.h"
#include "platform/db/TGraphicField.h"
#include "platform/db/TSmallintField.h"
#include "platform/db/TStringField.h"
#include "platform/db/TTimeField.h"
#include "platform/rtl/TStringList.h"

using qor::test::DictionaryToolsTest;
using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::ToolField;
using qor::test::ToolTable;

namespace {

// Sets just the name and the expression, the two things these comparisons need.
qor::db::IndexDef ComparerIndex(const QString& name, const QString& expression) {
    qor::db::IndexDef index;
    index.name = name;
    index.expression = expression;
    return index;
}

// Tests call MakeSides first and then ask own about other. Differences are therefore what own
// would have to change to become like other.
class DictionaryComparer : public DictionaryToolsTest {
protected:
    // This side and the other side of the comparison, each a data folder of its own.
    void MakeSides(const qor::db::TableDef& mine, const qor::db::TableDef& theirs) {
        // Each call gets new folder names, Mine1 and Theirs1, then Mine2 and Theirs2, so a second
        // comparison in one test does not meet the tables of the first.
        const QString suffix = QString::number(++sides);
        for (auto& [dictionary, folder, table] : {std::tuple{&own, "Mine" + suffix, mine},
                                                  std::tuple{&other, "Theirs" + suffix, theirs}}) {
            const QString location = MakeOther(folder, {table});
            // A test may call MakeSides twice, so the dictionary can still be connected to the
            // earlier folder when its path changes.
            dictionary->Disconnect();
            dictionary->SetConnectPath(qor::test::ConnectPathOf(location));
            dictionary->Connect();
        }
    }
    // Only the two lengths vary, so a difference found in this table comes from Name or City.
    static qor::db::TableDef PersonTable(int nameLength, int cityLength) {
        return ToolTable("Person", {ToolField("ID", aftAutoInc), ToolField("Name", aftCharacter, nameLength),
                                    ToolField("City", aftCharacter, cityLength)},
                         {ComparerIndex("ID", "ID")});
    }
    int sides = 0;
    QorAdsDictionary own;
    QorAdsDictionary other;
    QORDBRichEdit log;
};

// Every comparison between data folders and between databases of the run's server.
using DictionaryComparerOnEngines = qor::test::OnEngines<DictionaryComparer>;

TEST_P(DictionaryComparerOnEngines, IdenticalTablesHaveNoDifferences) {
    MakeSides(PersonTable(20, 20), PersonTable(20, 20));
    EXPECT_TRUE(own.FieldsMatch("Person", "Name", &other));
    EXPECT_EQ(own.FieldDifferences("Person", &other, &log), "");
    EXPECT_EQ(own.IndexDifferences("Person", &other, &log), "");
    // The field comparison was given the same log and wrote nothing; the one line is the heading
    // of the index comparison.
    EXPECT_EQ(LogLines(log), QStringList{"Comparing Indexes"});
}

// An entry holds the old name, the new name, the type, the width and the decimals. The width is
// the other side's: 20 here against 30 there gives "Name, Name, character, 30, 0". Fields that
// agree, such as ID, give no entry, and several entries are joined by semicolons with none at the
// end.
TEST_P(DictionaryComparerOnEngines, DifferingFieldsGiveChangeEntriesWithTheOtherSidesValues) {
    MakeSides(PersonTable(20, 20), PersonTable(30, 20));
    EXPECT_FALSE(own.FieldsMatch("Person", "Name", &other));
    EXPECT_EQ(own.FieldDifferences("Person", &other, nullptr), "Name, Name, character, 30, 0");
    EXPECT_EQ(own.GetFieldDesc("Person", "ID"), "ID, autoincrement, 0, 0");
    EXPECT_EQ(own.GetFieldWidth("Person", "City"), 20);
    EXPECT_EQ(own.GetFieldDecimal("Person", "City"), 0);

    MakeSides(PersonTable(20, 20), PersonTable(30, 25));
    EXPECT_EQ(own.FieldDifferences("Person", &other, nullptr),
              "Name, Name, character, 30, 0;City, City, character, 25, 0");
}

// Only the type differs, double against money. Money has no text here, so the third place stays
// blank, but the entry is still made and keeps its five places.
TEST_P(DictionaryComparerOnEngines, AnUnknownTypeCodeLeavesItsPlaceEmpty) {
    MakeSides(ToolTable("Ledger", {ToolField("Amount", aftDouble, 10, 2)}),
              ToolTable("Ledger", {ToolField("Amount", aftMoney, 10, 2)}));
    EXPECT_EQ(other.GetFieldType("Ledger", "Amount"), "");
    EXPECT_EQ(own.FieldDifferences("Ledger", &other, nullptr), "Amount, Amount, , 10, 2");
}

TEST_P(DictionaryComparerOnEngines, MissingIndexesAreListedInLowerCaseWithTheLog) {
    qor::db::TableDef theirs = PersonTable(20, 20);
    // The index id matches this side's ID despite the case, so only ByDate and ByName are missing.
    theirs.indexes = {ComparerIndex("id", "ID"), ComparerIndex("ByDate", "City"), ComparerIndex("ByName", "Name")};
    MakeSides(PersonTable(20, 20), theirs);
    EXPECT_EQ(own.IndexDifferences("Person", &other, &log), "bydate;byname");
    EXPECT_EQ(LogLines(log), (QStringList{"Comparing Indexes - bydate", "Comparing Indexes - byname", "Comparing Indexes"}));
    EXPECT_EQ(LineColor(log, 0), QColor(255, 0, 0));
    EXPECT_EQ(LineColor(log, 1), QColor(255, 0, 0));
    EXPECT_NE(LineColor(log, 2), QColor(255, 0, 0));
    EXPECT_FALSE(qor::test::LineIsBold(log, 0));

    TStringList given;
    given.Add("kept");
    // The names are added to the caller's list, which keeps what it already held, and the same
    // pointer comes back, so there is no second list to free.
    EXPECT_EQ(own.GetIndexList("Person", &given), &given);
    EXPECT_EQ(given.ToQStringList(), (QStringList{"kept", "ID"}));
    EXPECT_TRUE(own.IndexMatch("Person", "ID", &other));
    // The description is empty even for an index that exists.
    EXPECT_EQ(own.GetIndexDesc("Person", "ID"), "");
}

// The dictionary has no connection and the names do not exist, so an attempt to read them would
// show. With no other side the answers are "matches" and no differences, and even the index
// heading is left out.
TEST_F(DictionaryComparer, ANullOtherDictionaryMatchesWithoutReading) {
    QorAdsDictionary unconnected;
    EXPECT_TRUE(unconnected.FieldsMatch("NoSuchTable", "NoSuchField", nullptr));
    EXPECT_EQ(unconnected.FieldDifferences("NoSuchTable", nullptr, &log), "");
    EXPECT_EQ(unconnected.IndexDifferences("NoSuchTable", nullptr, &log), "");
    EXPECT_EQ(log.LineCount(), 0);
}

// Zip exists only on the other side. Looking it up on this side raises an exception, which
// FieldDifferences lets through instead of making an add entry.
TEST_P(DictionaryComparerOnEngines, AFieldThisSideLacksReachesTheCaller) {
    qor::db::TableDef theirs = PersonTable(20, 20);
    theirs.fields.push_back(ToolField("Zip", aftCharacter, 10));
    MakeSides(PersonTable(20, 20), theirs);
    EXPECT_ANY_THROW(own.FieldDifferences("Person", &other, nullptr));
}

// The type text follows the field's class: currency becomes double, a small integer integer, a
// graphic binary. A BCD field has no text, and its entry is written without blanks after the
// commas.
TEST(DictionaryEntries, AddAndChangeEntriesByFieldClass) {
    TStringField city;
    city.SetFieldName("City");
    city.SetSize(20);
    TAutoIncField id;
    id.SetFieldName("ID");
    TCurrencyField price;
    price.SetFieldName("Price");
    TSmallintField count;
    count.SetFieldName("Count");
    TTimeField at;
    at.SetFieldName("At");
    TGraphicField logo;
    logo.SetFieldName("Logo");
    TBCDField cost;
    cost.SetFieldName("Cost");
    const std::vector<std::pair<TField*, QString>> cases{
        {&city, "City, character, 20, 0"}, {&id, "ID, autoincrement, 0, 0"}, {&price, "Price, double, 0, 0"},
        {&count, "Count, integer, 0, 0"},  {&at, "At, time, 0, 0"},           {&logo, "Logo, binary, 0, 0"},
        {&cost, "Cost,," + QString::number(cost.Size()) + ",0"},
    };
    for (const auto& [field, entry] : cases) EXPECT_EQ(AddFieldStr(field), entry);
    // A change entry is the add entry with the name in front once more.
    EXPECT_EQ(ChangeFieldStr(&id), "ID, ID, autoincrement, 0, 0");

    TFieldDef name;
    name.Name = "Name";
    name.DataType = ftString;
    name.Size = 40;
    // The version for a field definition writes no blanks and starts the type with a capital,
    // unlike the one for a field object.
    EXPECT_EQ(ChangeFieldStr(&name), "Name,Name,Character,40,0");
    EXPECT_TRUE(FieldsMatch(&name, nullptr));
}

// Currency and blob have no description here and give an empty text, although AddFieldStr writes
// double for a currency field.
TEST(DictionaryEntries, TypeDescriptions) {
    const std::vector<std::pair<TFieldType, QString>> cases{
        {ftString, "Character"}, {ftInteger, "Integer"}, {ftBoolean, "Logical"},      {ftFloat, "Numeric"},
        {ftDate, "Date"},        {ftAutoInc, "AutoIncrement"}, {ftMemo, "Memo"},       {ftCurrency, ""},
        {ftBlob, ""},
    };
    for (const auto& [type, text] : cases) EXPECT_EQ(FieldTypeDesc(type), text) << type;
}

}  // namespace

// Covers only the tests written with TEST_P; the null-dictionary test and the entry tests run
// once, without an engine.
INSTANTIATE_TEST_SUITE_P(Engines, DictionaryComparerOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
