// The payor table: payors made from persons, names rebuilt at post, and the upgrade of older
// Payor layouts.
#include "CaseFixture.h"
#include "tests/support/EngineSql.h"
#include "platform/db/schema/SchemaBuilder.h"
#include "records/Qorpayortable.h"
#include "records/Qorpersontable.h"

using qor::test::CaseFixture;
using qor::test::LogLines;
using qor::test::Script;

namespace {

namespace schema = qor::db::schema;

// Fixture for the payor tests, run once per engine. Persons go in through native SQL and payors
// are read back through SQL, so the checks see what is stored and not what a table component still
// holds in its row.
class PayorTable : public CaseFixture {
protected:
    // Apart from the ID and names, each person gets the same values, including the prefix 'Mr.',
    // which the payor tests use to show what is copied. LastFirstMiddle is joined without
    // trimming: an empty middle name gives "Lee, Ann " with a blank at the end.
    void AddPerson(int id, const QString& first, const QString& middle, const QString& last) {
        db->ExecuteNative("INSERT INTO Person (PersonID, FirstName, MiddleName, LastName, Prefix, LastFirstMiddle, "
                          "Address1, City, State, Zip, Phone, Cell, SSN) VALUES (?, ?, ?, ?, 'Mr.', ?, '1 Elm St', "
                          "'Salem', 'OR', '97301', '5035550100', '5035550199', '123456789')",
                          {Variant(id), Variant(first), Variant(middle), Variant(last),
                           Variant(last + ", " + first + " " + middle)});
    }
    // The name set here appears in the "not found in Persons" message. The caller owns the table
    // and must keep it alive while AddPayor uses it. A row added after the open needs a Refresh
    // before the table is asked for it.
    std::unique_ptr<QORPersonTable> OpenPersons() {
        auto persons = std::make_unique<QORPersonTable>();
        persons->SetName("Persons");
        EXPECT_TRUE(persons->Open());
        return persons;
    }
    // Expects a single payor, as there is no WHERE. In SQL a NULL joined with || makes the whole
    // text NULL, so Prefix and MiddleName, which may be unset here, are shown as '-'; a NULL in
    // another column would lose the entire row text.
    QString PayorRow() {
        return Value("SELECT PersonID || '|' || coalesce(Prefix, '-') || '|' || FirstName || '|' || "
                     "coalesce(MiddleName, '-') || '|' || LastName || '|' || Name || '|' || SortName || '|' || "
                     "Address1 || '|' || City || '|' || Phone || '|' || Cell || '|' || SSN FROM Payor");
    }
};

// When the counter gives no ID, the payor would be stored as 0 and found by no link row: the
// post is refused and what was typed stays in the row. The refusal was told once, at the insert.
TEST_P(PayorTable, ANewPayorWithoutAnIdIsNotStored) {
    // The trigger must exist before Insert, because the ID is drawn there and not at the post.
    qor::test::CreateRefusingTrigger(*db, "refuse", qor::test::IdDrawEvent(*db), "disk full");
    QORPayorTable payors;
    ASSERT_TRUE(payors.Open());
    Script().ExpectEngineError("disk full");
    payors.Insert();
    payors.FieldByName("LastName")->SetAsString("Public");
    payors.Post();
    EXPECT_TRUE(payors.PostFailed());
    // Still one message after the post: the refused post adds none of its own to the one from the
    // insert.
    EXPECT_EQ(Script().Shown().size(), 1u) << Script().ShownTexts().join('|').toStdString();
    EXPECT_EQ(payors.FieldByName("LastName")->AsString(), "Public");
    payors.Cancel();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Payor"), "0");
}

TEST_P(PayorTable, APayorMadeFromAPersonKeepsFirstAndMiddleNameTogether) {
    AddPerson(41, "John", "Quincy", "Public");
    auto persons = OpenPersons();
    QORPayorTable payors;
    ASSERT_TRUE(payors.Open());
    payors.Insert();
    // The ID is already in the row before anything is posted; it is kept to compare with the
    // stored one below.
    const int payorId = payors.FieldByName("PayorID")->AsInteger();
    EXPECT_GT(payorId, 0);
    // AddPayor fills the row being inserted and leaves the post to the caller, so the state stays
    // dsInsert.
    payors.AddPayor(persons.get(), 41);
    EXPECT_EQ(payors.State(), dsInsert);
    payors.Post();
    // "John" and "Quincy" end up together in FirstName while MiddleName stays NULL, shown as '-'.
    // The person's 'Mr.' is not taken over, so Prefix is '-' too and Name starts with the first
    // name.
    EXPECT_EQ(PayorRow(), "41|-|John Quincy|-|Public|John Quincy Public|Public, John Quincy|1 Elm St|Salem|5035550100|"
                          "5035550199|123456789");
    EXPECT_EQ(Value("SELECT PayorID FROM Payor").toInt(), payorId);

    // The names follow the payor's own fields at every post.
    payors.Edit();
    payors.FieldByName("Prefix")->SetAsString("Dr.");
    payors.FieldByName("Suffix")->SetAsString("Jr.");
    // Typed text in Name does not survive the post: it is rebuilt as prefix, first, last, then the
    // suffix after a comma. SortName puts the suffix right behind the last name and leaves the
    // prefix out.
    payors.FieldByName("Name")->SetAsString("typed over");
    payors.Post();
    EXPECT_EQ(Value("SELECT Name || '|' || SortName FROM Payor"), "Dr. John Quincy Public, Jr.|Public, Jr., John Quincy");
}

TEST_P(PayorTable, AddPayorWithoutAnIdTakesTheCurrentPerson) {
    auto persons = OpenPersons();
    QORPayorTable payors;
    ASSERT_TRUE(payors.Open());
    payors.AddPayor(persons.get(), 0);  // no person rows: nothing happens
    EXPECT_EQ(payors.State(), dsBrowse);
    // Without a person table the call returns with no insert started, even though an ID is given.
    payors.AddPayor(nullptr, 41);
    EXPECT_EQ(payors.State(), dsBrowse);

    AddPerson(42, "Ann", "", "Lee");
    // The persons were opened while the table was empty, so Ann is seen only after a Refresh;
    // First makes her the current row, which the ID 0 then refers to.
    persons->Refresh();
    persons->First();
    payors.Insert();
    payors.AddPayor(persons.get(), 0);
    payors.Post();
    // The empty middle name adds no blank: "Ann", not "Ann ".
    EXPECT_EQ(Value("SELECT FirstName || '|' || Name FROM Payor"), "Ann|Ann Lee");
}

TEST_P(PayorTable, APersonNotFoundIsReportedAndThePayorLeftAlone) {
    AddPerson(41, "John", "", "Public");
    auto persons = OpenPersons();
    QORPayorTable payors;
    ASSERT_TRUE(payors.Open());
    // Unlike the ID 0 on an empty table, an ID that is asked for and missing is told to the user,
    // with the number and the table's name.
    Script().ExpectMessage("Person #77 not found in Persons");
    payors.AddPayor(persons.get(), 77);
    EXPECT_EQ(payors.State(), dsBrowse);
}

// Adds no behaviour; only its type differs from QORPayorTable, which is enough to change what
// Insert does with the ID.
class DerivedPayorTable : public QORPayorTable {
public:
    using QORPayorTable::QORPayorTable;
};

TEST_P(PayorTable, ADerivedTableLeavesTheIdToItsCaller) {
    DerivedPayorTable payors;
    ASSERT_TRUE(payors.Open());
    payors.Insert();
    EXPECT_TRUE(payors.FieldByName("PayorID")->IsNull());
    payors.Cancel();
}

// Fixture for the layout upgrade: replaces the Payor table by an older one, then reads structure
// and rows back as text.
class PayorUpgrade : public CaseFixture {
protected:
    // The layout before the name fields, with two payors.
    void MakeOldPayor(bool withFirstMiddleLast) {
        db->DropTable("Payor");
        qor::db::TableDef old;
        old.name = "Payor";
        old.fields = {schema::Int("PayorID"), schema::Int("PersonID"), schema::Char("Name", 100)};
        // The three name fields go between Name and SortName, so both old layouts must end in the
        // same field order after the upgrade.
        if (withFirstMiddleLast)
            old.fields.insert(old.fields.end(), {schema::CiChar("FirstName", 20),
                                                 schema::CiChar("MiddleName", 20),
                                                 schema::CiChar("LastName", 20)});
        old.fields.insert(old.fields.end(), {schema::Char("SortName", 100), schema::Char("City", 30)});
        db->CreateTable(old);
        db->ExecuteNative("INSERT INTO Payor (PayorID, PersonID, Name, SortName, City) VALUES "
                          "(5, 50, 'Ann Lee', 'Lee, Ann', 'Salem'), (6, 60, 'Bo Roe', 'Roe, Bo', 'Bend')");
    }
    // As a session of its own reads it: the upgrade changes the structure through the
    // administrator's connection, which on a server is another session than the fixture's.
    qor::db::TableDef Definition() {
        if (!qor::db::ServerTarget::FromText(location)) return *db->TableDefinition("Payor");
        const auto session = qor::test::SeparateSession(location);
        return *session->TableDefinition("Payor");
    }
    QStringList FieldNames() {
        QStringList names;
        for (const auto& field : Definition().fields) names << field.name;
        return names;
    }
    // Ordered by PayorID, so the comparison does not depend on the order in which the engine
    // returns the rebuilt rows.
    QString Rows() {
        return qor::test::JoinedColumn(
            *db, "SELECT PayorID || ':' || PersonID || ':' || Name || ':' || SortName || ':' || City FROM Payor ORDER BY PayorID",
            "|");
    }
    QORDBRichEdit log;
};

TEST_P(PayorUpgrade, AddsTheMissingNameFieldsInPlaceAndKeepsEveryRow) {
    const struct {
        bool withFirstMiddleLast;
        const char* restructured;
    } cases[] = {{false, "Payor: Restructuring fields"}, {true, "Payor: Restructuring fields"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withFirstMiddleLast);
        // Drops the table upgraded in the pass before, so the second case starts from an old
        // layout again.
        MakeOldPayor(c.withFirstMiddleLast);
        QORDBRichEdit first;
        UpgradePayor(&first);
        // Checks order as well as presence: Prefix belongs before FirstName and Suffix between
        // LastName and SortName, not at the end.
        EXPECT_EQ(FieldNames().mid(0, 9), QStringList({"PayorID", "PersonID", "Name", "Prefix", "FirstName", "MiddleName",
                                                       "LastName", "Suffix", "SortName"}));
        EXPECT_EQ(Definition().FindField("Suffix")->type, aftCiCharacter);
        EXPECT_EQ(Rows(), "5:50:Ann Lee:Lee, Ann:Salem|6:60:Bo Roe:Roe, Bo:Bend");
        EXPECT_EQ(LogLines(first).mid(0, 3), QStringList({"-------------", "2 records", c.restructured}));

        // Current now: the second run writes its four lines and changes nothing.
        QORDBRichEdit second;
        UpgradePayor(&second);
        EXPECT_EQ(LogLines(second), QStringList({"-------------", "2 records", "", ""}));
        EXPECT_EQ(Rows(), "5:50:Ann Lee:Lee, Ann:Salem|6:60:Bo Roe:Roe, Bo:Bend");
    }
}

TEST_P(PayorUpgrade, OpeningAPayorTableUpgradesOnlyAnOldLayout) {
    MakeOldPayor(true);
    QORPayorTable payors;
    // Set before Open, because the upgrade runs inside Open and writes its progress there.
    payors.ProgressMemo = &log;
    ASSERT_TRUE(payors.Open());
    EXPECT_NE(payors.FindField("Prefix"), nullptr);
    EXPECT_TRUE(LogLines(log).contains("Payor: Restructuring fields"));
    payors.Close();

    QORDBRichEdit quiet;
    // A new memo, so that lines from the first open cannot be mistaken for a second upgrade.
    payors.ProgressMemo = &quiet;
    ASSERT_TRUE(payors.Open());
    EXPECT_TRUE(LogLines(quiet).isEmpty());
    EXPECT_EQ(payors.RecordCount(), 2);
}

TEST_P(PayorUpgrade, ATableThatWillNotOpenIsReportedInRed) {
    db->DropTable("Payor");
    UpgradePayor(&log);
    const QStringList lines = LogLines(log);
    // Stops the test before lines[1] is read if the log is shorter than expected.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("Unable to open Payor")) << lines[1].toStdString();
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
}

}  // namespace

// Each fixture needs its own line here, or its TEST_P cases would not run on the engines.
INSTANTIATE_TEST_SUITE_P(Engines, PayorTable, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PayorUpgrade, qor::test::AllEngines(), qor::test::EngineTestName);
