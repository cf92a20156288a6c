// Filters, record filters, finding, indexes and ranges.
#include "DataSetFixture.h"
#include "platform/db/TField.h"

using namespace qor::test;

// Checks how an open table narrows, orders and searches its rows: filter texts, a filter handler,
// key searches, ranges and index changes, run on each engine that AllEngines() supplies. Each test
// fills the People table, takes a closed table from the fixture's Table() and compares what the
// cursor shows with fixed lists. Those lists rest on the five rows of AddPeople(), so changing a
// name, city, date or visit count there changes the results expected here. Column() walks the
// cursor to the end, so checks that depend on a position move the cursor again first.
class DataSetFilters : public EngineDataSetFixture {};

// Adds no behaviour; the separate suite name lets the dialect test have its own instantiation at
// the end, apart from the other filter tests.
class DataSetDialectFilters : public DataSetFilters {};

TEST_P(DataSetDialectFilters, FilterTextsInTheServerDialect) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    struct Case { QString filter; QStringList names; };
    // The values sit on the edges of the conditions. Smith, born on 1/31/1950, is in with >= and
    // out with >. 'SMITH' finds Smith because LastName is a case-insensitive column, while City is
    // not, so 'sal%' finds Baker's "salem" but not Smith's "Salem". Clark's Amount of exactly 1
    // passes "not (Amount > 1)".
    const Case cases[] = {
        {"BirthDate >= '1/31/1950' and BirthDate <= '2/28/1950'", {"Clark", "Smith"}},
        {"BirthDate > '1/31/1950' and BirthDate < '3/1/1960'", {"adams", "Clark"}},
        {"LastName = 'O''Brien'", {"O'Brien"}},
        {"LastName = 'SMITH' or (City = 'Bend' and Active = True)", {"Clark", "Smith"}},
        {"City like 'sal%'", {"Baker"}},
        {"Empty(BirthDate)", {"O'Brien"}},
        {"lower(City) in ('salem', 'bend')", {"Baker", "Clark", "Smith"}},
        {"not (Amount > 1)", {"adams", "Clark"}},
    };
    // Filtering is switched on once, before there is a text, so each SetFilterText below has to
    // take effect at once on the open table.
    table->SetFiltered(true);
    for (const Case& c : cases) {
        table->SetFilterText(c.filter);
        EXPECT_EQ(Column(*table, "LastName"), c.names) << c.filter.toStdString();
        EXPECT_EQ(table->RecordCount(), c.names.size()) << c.filter.toStdString();
    }
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 5);
}

// Record numbers count only rows that pass. Without O'Brien of Eugene the order is adams, Baker,
// Clark, Smith, so the last row is number 4 and number 3 is Clark.
TEST_P(DataSetFilters, RecNoCountsWithinTheFilter) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->SetFilterText("City <> 'Eugene'");
    table->SetFiltered(true);
    table->Open();
    table->Last();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Smith");
    EXPECT_EQ(table->RecNo(), 4);
    table->SetRecNo(3);
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Clark");
}

TEST_P(DataSetFilters, RecordFilterRunsOnCandidatesTogetherWithTheFilterText) {
    AddPeople();
    auto table = Table("People", "Last First");
    QStringList seen;
    table->OnFilterRecord = [&](TDataSet* set, bool& accept) {
        EXPECT_EQ(set->State(), dsFilter);
        seen << set->FieldByName("LastName")->AsString();
        // Odd visit counts pass: Smith 1, Baker 3 and Clark 5. O'Brien has 4, so he passes the
        // text filter with an Amount of 5 and is refused only here.
        accept = set->FieldByName("Visits")->AsInteger() % 2 == 1;
    };
    table->SetFilterText("Amount > 0");
    table->Open();
    EXPECT_EQ(table->RecordCount(), 5);  // not filtered until Filtered is on
    EXPECT_TRUE(seen.isEmpty());
    table->SetFiltered(true);
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"Baker", "Clark", "Smith"}));
    EXPECT_FALSE(seen.contains("adams"));  // the text filter ran first, in SQL
    EXPECT_EQ(table->RecordCount(), 3);
    table->Last();
    EXPECT_EQ(table->RecNo(), 3);
    // Locate has to respect the handler too: O'Brien is in the table and passes the text, yet must
    // not be found.
    EXPECT_FALSE(table->Locate("LastName", Variant("O'Brien")));
    EXPECT_TRUE(table->Locate("LastName", Variant("Clark")));
}

// A count judges every row once by its own fields, also when the handler looks rows up in the
// data set it filters meanwhile.
TEST_P(DataSetFilters, RecordCountJudgesEachCandidateByItsOwnFields) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    QStringList judged;
    bool nested = false;
    table->OnFilterRecord = [&](TDataSet* set, bool& accept) {
        const QString name = set->FieldByName("LastName")->AsString();
        if (!nested) {
            // The Lookup searches the same filtered set and can call this handler again. The flag
            // keeps such inner calls from starting another Lookup, which would recurse without
            // end, and from adding to the list of judged rows.
            nested = true;
            EXPECT_FALSE(set->Lookup("Visits", {Variant(5)}, "City").IsNull());
            nested = false;
            judged << name + " " + set->FieldByName("City")->AsString() + " " + set->FieldByName("Visits")->AsString();
        }
        // The name is read a second time, after the Lookup. Had the Lookup left Clark's values in
        // the fields, the names would differ for Baker and O'Brien, and the count would fall below
        // the expected 3.
        accept = set->FieldByName("Visits")->AsInteger() >= 3 && set->FieldByName("LastName")->AsString() == name;
    };
    table->SetFiltered(true);
    // Switching the filter on may already have run the handler, so the list is emptied to hold
    // only the calls made by RecordCount().
    judged.clear();
    EXPECT_EQ(table->RecordCount(), 3);
    // The order of judging is not part of the check, but a row judged twice would still show as an
    // extra entry. Sorting compares character codes, which puts lowercase "adams" after the
    // capitals.
    judged.sort();
    EXPECT_EQ(judged, QStringList({"Baker salem 3", "Clark Bend 5", "O'Brien Eugene 4", "Smith Salem 1",
                                   "adams Portland 2"}));
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_P(DataSetFilters, LocateWithOptionsAndLookup) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    EXPECT_TRUE(table->Locate("City", Variant("SALEM"), loCaseInsensitive));
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Baker");  // first in index order
    EXPECT_FALSE(table->Locate("City", Variant("SALEM"), 0));
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Baker");  // not moved
    // Both values are beginnings of the stored text: "jo" matches John and "Sal" matches Salem.
    // Bob in "salem" fits the city only, so the first field decides for Smith.
    EXPECT_TRUE(table->Locate("FirstName;City", {Variant("jo"), Variant("Sal")}, loCaseInsensitive | loPartialKey));
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Smith");
    EXPECT_TRUE(table->Locate("BirthDate", Variant::FromDateTime(EncodeDate(1950, 2, 28))));
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Clark");
    // A text key is compared with an integer field here. It lands on Baker, with 3 visits, and the
    // last check of this test relies on that position.
    EXPECT_TRUE(table->Locate("Visits", Variant("3")));
    EXPECT_EQ(table->Lookup("ID", {Variant(4)}, "LastName").AsString(), "O'Brien");
    EXPECT_TRUE(table->Lookup("ID", {Variant(99)}, "LastName").IsNull());
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Baker");  // Lookup does not move
}

TEST_P(DataSetFilters, NamedIndexesFieldIndexesAndKeySearches) {
    AddPeople();
    AddPerson("Zed", "Al", "Albany");
    auto table = Table("People", "city desc");  // names are matched without regard to case
    table->Open();
    // "salem" and "Salem" are equal keys on this case-insensitive index; Baker's row, ID 3, is
    // expected before Smith's, ID 1.
    EXPECT_EQ(Column(*table, "City"), QStringList({"salem", "Salem", "Portland", "Eugene", "Bend", "Albany"}));
    table->FindNearest({Variant("POZ")});  // descending, case-insensitive: first key at or below
    EXPECT_EQ(table->FieldByName("City")->AsString(), "Portland");
    table->FindNearest({Variant("a")});
    EXPECT_EQ(table->FieldByName("City")->AsString(), "Albany");
    table->FindNearest({Variant("0")});  // below every key: the last row
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->FindKey({Variant("EUGENE")}));
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "O'Brien");
    EXPECT_FALSE(table->FindKey({Variant("Nowhere")}));

    table->Next();
    // The name is remembered rather than written out, so the check holds for whichever row the
    // cursor stands on when the order changes.
    const QString before = table->FieldByName("LastName")->AsString();
    table->SetIndexFieldNames("FirstName");  // the record is kept across a change of order
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), before);
    EXPECT_EQ(Column(*table, "FirstName"), QStringList({"Al", "Amy", "Bob", "Cy", "John", "Pat"}));
    table->SetIndexName("BIRTH");
    EXPECT_TRUE(table->FindKey({Variant::FromDateTime(EncodeDate(1960, 2, 1))}));
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "adams");
    EXPECT_THROW(table->SetIndexName("No such index"), EDatabaseError);
    QStringList names;
    table->GetIndexNames(names);
    EXPECT_EQ(names, QStringList({"ID", "Last First", "CITY DESC", "BIRTH"}));
    EXPECT_TRUE(table->IndexDefs().Find("city desc")->Options & ixDescending);
}

TEST_P(DataSetFilters, RangesAndScopesLimitTheRowsOnTheIndex) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    // The single values bound only LastName, the first field of the index, and ignore case: Baker
    // is above "b", Clark is below "CZ", adams falls before the range and O'Brien after it.
    table->SetRange({Variant("b")}, {Variant("CZ")});
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"Baker", "Clark"}));
    EXPECT_EQ(table->RecordCount(), 2);
    table->CancelRange();
    EXPECT_EQ(table->RecordCount(), 5);
    table->SetIndexName("ID");
    table->SetScope(Variant("3"), Variant("3"));  // a text key on a number index
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"Baker"}));
    table->CancelScope();
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_P(DataSetFilters, ARefusedFilterOrIndexLeavesThePreviousOneInForce) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->SetFilterText("City = 'Salem'");
    table->SetFiltered(true);
    table->Open();
    // The text is refused when it is set, not at the next read. The filter that stays is
    // case-sensitive on City, so it shows Smith alone and not Baker of "salem".
    EXPECT_THROW(table->SetFilterText("City = = 'x'"), EDatabaseError);
    EXPECT_EQ(table->Filter(), "City = 'Salem'");
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"Smith"}));
    EXPECT_THROW(table->SetIndexName("Missing"), EDatabaseError);
    EXPECT_EQ(table->IndexName(), "Last First");
    table->SetFiltered(false);
    EXPECT_EQ(Column(*table, "LastName").size(), 5);
}

TEST_P(DataSetFilters, IndexesAreListedWhileClosedAndRedefinedOnAnExclusiveTable) {
    AddPeople();
    auto table = Table("People");
    QStringList names;
    table->GetIndexNames(names);  // read from the dictionary before any open
    EXPECT_EQ(names, QStringList({"ID", "Last First", "CITY DESC", "BIRTH"}));
    table->SetExclusive(true);
    table->SetIndexName("BIRTH");
    table->Open();
    table->SetIndexName("");  // the tag in use is let go before it is replaced
    table->DeleteIndex("birth");
    table->AddIndex("BIRTH", "BirthDate;LastName", ixCaseInsensitive);
    table->SetIndexName("BIRTH");
    // O'Brien has no birth date and comes first; the others follow by date. The old index had the
    // same date order, so this list shows that the new one works, not that LastName was added.
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"O'Brien", "Smith", "Clark", "adams", "Baker"}));
    // The list still holds the four names of the first call. A size of 4 therefore also shows that
    // GetIndexNames replaces the contents instead of appending to them.
    table->GetIndexNames(names);
    EXPECT_EQ(names.size(), 4);
}

// An instantiation covers one suite name and is not inherited, so the derived suite needs its own
// below.
INSTANTIATE_TEST_SUITE_P(Engines, DataSetFilters, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DataSetDialectFilters, qor::test::AllEngines(),
                         qor::test::EngineTestName);
