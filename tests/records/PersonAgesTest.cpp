// A person's age at death as the calculated texts of the person table, the age to today, and
// the age parts written into integer fields when a date changes.
#include "PersonFixture.h"
#include "data/QORTable.h"
#include "platform/db/TField.h"
#include "platform/db/schema/SchemaBuilder.h"

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Checks the ages QORPersonTable works out, on each engine. Two tests store rows with plain SQL,
// open the table through AgeTable, move to a row with LocateInt and compare display texts. The
// third points the same class at a table with real integer columns and watches a date edit fill
// them in. The names listed here are the string fields AgeTable adds before opening; AgeYears and
// AgeFull are read without being added.
const char* const kAgeFields[] = {"Years",          "Months",          "Days",           "Under1YearMonths",
                                  "Under1YearDays", "Under1MonthDays", "Under1DayHours", "Under1DayMinutes",
                                  "Under1HourMinutes", "CurrentAge"};

class PersonAges : public PersonFixture {
protected:
    // Integer age parts, as a host's own table may keep them.
    std::vector<qor::db::TableDef> Tables() const override {
        // The base SetUp opens the database with whatever this override returns, so AgedPerson has
        // to be appended to the fixture's list, not replace it: the other tests still need Person.
        auto tables = PersonFixture::Tables();
        qor::db::TableDef aged;
        aged.name = "AgedPerson";
        namespace s = qor::db::schema;
        aged.fields = {s::Int("PersonID"), s::Char("LastName", 20), s::Char("FirstName", 20), s::Date("BirthDate"),
                       s::Date("DeathDate"), s::Int("Years"), s::Int("Months"), s::Int("Days")};
        aged.indexes = {s::UniqueIndex("PERSONID", "PersonID")};
        tables.push_back(aged);
        return tables;
    }

    // The person table with the age fields a form would declare on it.
    std::unique_ptr<QORPersonTable> AgeTable() {
        // Fields are added before Open and the text handler is attached after it. The lambda keeps
        // a raw pointer to the table, which stays valid when the unique_ptr is returned, because
        // moving the pointer does not move the object. It must not outlive the table.
        auto people = People();
        for (const char* name : kAgeFields) AddStringField(people.get(), name, 40, name);
        people->Open();
        QORPersonTable* table = people.get();
        people->FieldByName("Under1HourMinutes")->OnGetText = [table](TField* field, QString& text, bool display) {
            table->Under1HourMinutesGetText(field, text, display);
        };
        return people;
    }

    QString Shown(QORTable& table, const char* field) { return table.FieldByName(field)->DisplayText(); }
};

// Each case is a row, a position in the table and a set of expected texts. Joined parts make
// blanks visible: "//" is three empty texts and "/////" is six, which differs from "0/0/0", where
// an age exists but is zero.
TEST_P(PersonAges, TextsOfTheAgeAtDeath) {
    struct Case {
        const char* birth;
        const char* death;
        int hours;
        int minutes;
        const char* ageYears;
        const char* ageFull;
        const char* parts;  // Years/Months/Days
        const char* infant;  // Under1YearMonths/Under1YearDays/Under1MonthDays/Under1DayHours/Under1DayMinutes/
                             // Under1HourMinutes
    };
    // Days are the difference of the day numbers, plus the length of the month before the death
    // when negative. For 2000-02-29 to 2001-02-28 that is 28 - 29 + 31 (January) = 30, after 11
    // full months. The infant parts go blank once the age outgrows their unit: 15 days still fills
    // Under1MonthDays but leaves the hour and minute parts empty, and 5 hours 30 minutes leaves
    // only Under1HourMinutes empty.
    const Case cases[] = {
        // A death the day before the birthday borrows February 2010's 28 days.
        {"1940-03-15", "2010-03-14", 0, 0, "69 years", "69 years, 11 months, 27 days", "69/11/27", "/////"},
        {"2000-01-01", "2001-02-02", 0, 0, "1 year", "1 year, 1 month, 1 day", "1/1/1", "/////"},
        {"2010-01-01", "2010-01-01", 5, 30, "5 hours", "5 hours, 30 minutes", "0/0/0", "0/0/0/5/30/"},
        {"2010-01-01", "2010-01-01", 0, 45, "45 minutes", "45 minutes", "0/0/0", "0/0/0/0/45/45"},
        {"2015-06-01", "2015-06-01", 0, 0, "", "", "0/0/0", "0/0/0/0/0/0"},
        {"2020-01-10", "2020-01-25", 0, 0, "15 days", "15 days", "0/0/15", "0/15/15///"},
        // Leap days: the month borrowed is the one before the month of death.
        {"2000-02-29", "2001-02-28", 0, 0, "11 months", "11 months, 30 days", "0/11/30", "11/30////"},
        {"1996-02-29", "1996-03-01", 0, 0, "1 day", "1 day", "0/0/1", "0/1/1///"},
        {"2023-02-28", "2023-03-01", 0, 0, "1 day", "1 day", "0/0/1", "0/1/1///"},
        {"2024-02-28", "2024-03-01", 0, 0, "2 days", "2 days", "0/0/2", "0/2/2///"},
        // Without both dates there is no age, whatever hours and minutes say.
        {nullptr, "2010-01-01", 5, 30, "", "", "//", "/////"},
        {"1940-03-15", nullptr, 5, 30, "", "", "//", "/////"},
    };
    int id = 1;
    for (const Case& c : cases)
        Exec("INSERT INTO Person (PersonID, LastName, BirthDate, DeathDate, Hours, Minutes) "
             "VALUES (?, 'Age', ?, ?, ?, ?)",
             {Variant(id++), Nullable(c.birth), Nullable(c.death), Variant(c.hours), Variant(c.minutes)});
    auto people = AgeTable();
    // The ids restart at 1 so that the second pass over the cases meets the rows in the order they
    // were inserted.
    id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("born ") + (c.birth ? c.birth : "-") + ", died " + (c.death ? c.death : "-"));
        ASSERT_TRUE(people->LocateInt("PersonID", id++));
        EXPECT_EQ(Shown(*people, "AgeYears"), c.ageYears);
        EXPECT_EQ(Shown(*people, "AgeFull"), c.ageFull);
        EXPECT_EQ(QStringList({Shown(*people, "Years"), Shown(*people, "Months"), Shown(*people, "Days")}).join('/'),
                  c.parts);
        EXPECT_EQ(QStringList({Shown(*people, "Under1YearMonths"), Shown(*people, "Under1YearDays"),
                               Shown(*people, "Under1MonthDays"), Shown(*people, "Under1DayHours"),
                               Shown(*people, "Under1DayMinutes"), Shown(*people, "Under1HourMinutes")})
                      .join('/'),
                  c.infant);
    }
}

TEST_P(PersonAges, CurrentAgeRunsToTheDateOfDeathOrToToday) {
    // The clock is fixed at 18:00 on 15 June 2024, one day before Lee's birthday, so the expected
    // text cannot drift. The age is 73 years and 11 months, then 15 - 16 + 31 (May) = 30 days; the
    // time of day adds nothing. Dee's age stops at her death, and Una has no birth date, so her
    // text is empty.
    Script().SetNow(EncodeDate(2024, 6, 15) + 0.75);
    AddPerson(1, "Living", "Lee", "1950-06-16");
    AddPerson(2, "Dead", "Dee", "1940-03-15", "2010-03-14");
    AddPerson(3, "Unknown", "Una", QString(), "2010-03-14");
    auto people = AgeTable();
    const std::pair<int, const char*> cases[] = {
        {1, "73 years, 11 months, 30 days"}, {2, "69 years, 11 months, 27 days"}, {3, ""}};
    for (const auto& [id, expected] : cases) {
        ASSERT_TRUE(people->LocateInt("PersonID", id));
        EXPECT_EQ(Shown(*people, "CurrentAge"), expected) << id;
    }
}

TEST_P(PersonAges, ChangingADateWritesTheAgePartsIntoIntegerFields) {
    Exec("INSERT INTO AgedPerson (PersonID, LastName, DeathDate) VALUES (1, 'Aged', '2010-03-14')");
    QORPersonTable aged;
    aged.SetTableName("AgedPerson");
    aged.Open();
    aged.Edit();
    // Assigning the date is enough: the parts are read while the row is still being edited, before
    // any post. The text is month first, unlike the ISO form used in the SQL.
    aged.FieldByName("BirthDate")->SetAsString("3/15/1940");
    EXPECT_EQ(aged.FieldByName("Years")->AsInteger(), 69);
    EXPECT_EQ(aged.FieldByName("Months")->AsInteger(), 11);
    EXPECT_EQ(aged.FieldByName("Days")->AsInteger(), 27);

    // With one date gone the parts must become null, not keep 69, 11 and 27 or fall to zero.
    // Cancel then drops the edit, so nothing is written to the row.
    aged.FieldByName("DeathDate")->Clear();
    for (const char* part : {"Years", "Months", "Days"}) EXPECT_TRUE(aged.FieldByName(part)->IsNull()) << part;
    aged.Cancel();
}

}  // namespace

// A TEST_P body runs only through an instantiation; this one repeats each test for every engine in
// AllEngines().
INSTANTIATE_TEST_SUITE_P(Engines, PersonAges, qor::test::AllEngines(), qor::test::EngineTestName);
