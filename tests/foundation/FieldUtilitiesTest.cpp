// The field utilities and the field-taking forms of the text, date and money functions, on a
// small real table.
#include "foundation/Amountwords.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/Qorfields.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TStringField.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using qor::test::Script;
using qor::test::TempFolder;

namespace {

// The length matters for character columns; the other types here leave it at 0.
qor::db::FieldDef Column(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

// Things has a column for each field type the tests format. Ages and Partial share five number
// columns, but Partial lacks AgeYears, which lets a test tell a missing column from a null one.
std::vector<qor::db::TableDef> Tables() {
    qor::db::TableDef things;
    things.name = "Things";
    things.fields = {Column("ID", aftAutoInc), Column("Last", aftCharacter, 20),
                     Column("First", aftCharacter, 20), Column("Born", aftDate),
                     Column("Arrived", aftTimestamp), Column("At", aftTime), Column("Amount", aftMoney),
                     Column("Rate", aftDouble), Column("Visits", aftInteger), Column("Notes", aftMemo)};
    qor::db::TableDef ages;
    ages.name = "Ages";
    for (const char* name : {"Years", "Months", "Days", "Hours", "Minutes"})
        ages.fields.push_back(Column(name, aftInteger));
    ages.fields.push_back(Column("AgeYears", aftCharacter, 10));
    qor::db::TableDef partial;
    partial.name = "Partial";
    for (const char* name : {"Years", "Months", "Days", "Hours", "Minutes"})
        partial.fields.push_back(Column(name, aftInteger));
    return {things, ages, partial};
}

class FieldUtilities : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so every test starts with empty tables in a
    // folder of its own.
    void SetUp() override { db = qor::db::Database::Open(folder.Path(), Tables()); }

    // Row 1 full, row 2 all null but the ID, row 3 with zero dates and amounts.
    void AddRows() {
        // ID is left out because the column numbers itself. The blanks around John are there for
        // the splice tests, and the line break in the notes for the XML test.
        db->ExecuteNative("INSERT INTO Things (Last, First, Born, Arrived, At, Amount, Rate, Visits, Notes) "
                          "VALUES ('Smith', '  John ', '2007-03-03', '2007-03-03 14:05:00', '09:30:00', "
                          "1234.5, 2.5, 7, 'line one\nline two')");
        db->ExecuteNative("INSERT INTO Things (Last) VALUES (NULL)");
        // 30 December 1899 is day 0 of TDateTime, so these dates are stored values equal to 0,
        // unlike the nulls of row 2.
        db->ExecuteNative("INSERT INTO Things (Last, Born, Arrived, Amount, Rate, Visits) "
                          "VALUES ('', '1899-12-30', '1899-12-30 00:00:00', 0, 0, 0)");
    }
    // The database and table name have to be set before Open. The caller holds the table through
    // the returned pointer even when an owner is given, so it should be released before that owner
    // goes.
    std::unique_ptr<TAdsTable> Open(const QString& name = "Things", QObject* owner = nullptr) {
        auto table = std::make_unique<TAdsTable>(owner);
        table->SetName(name);
        table->SetDatabase(db);
        table->SetTableName(name);
        table->Open();
        return table;
    }
    // Row numbers start at 1 and follow the order of insertion in AddRows. Every call opens a
    // separate table, so one test can hold cursors on several rows at once.
    std::unique_ptr<TAdsTable> OpenOnRow(int recNo) {
        auto table = Open();
        table->SetRecNo(recNo);
        return table;
    }

    // Members are destroyed in reverse order, so with the folder declared first, the fixture lets
    // go of the database before the folder is removed.
    TempFolder folder;
    std::shared_ptr<qor::db::Database> db;
};

TEST_F(FieldUtilities, SettersChangeTheFieldAndIgnoreANullField) {
    auto table = Open();
    TField* last = table->FieldByName("Last");
    MakeFieldInvisible(last);
    EXPECT_FALSE(last->Visible());
    MakeFieldVisible(last);
    EXPECT_TRUE(last->Visible());
    ChangeDisplayName(last, "Last name");
    EXPECT_EQ(last->DisplayLabel(), "Last name");

    // These calls have no result to check: the test passes if they return without touching the
    // null pointer.
    MakeFieldInvisible(nullptr);
    ChangeDisplayName(nullptr, "x");
    MaxDisplayWidth(nullptr, 3);
    MakeCurrenceFormat(nullptr);
}

TEST_F(FieldUtilities, MaxDisplayWidthOnlyLowers) {
    auto table = Open();
    TField* last = table->FieldByName("Last");
    struct Case { int width, cap, expected; };
    // The cap works as a minimum: 40 becomes 25, while 10 stays 10 instead of being widened to 25.
    for (const Case& c : {Case{40, 25, 25}, Case{10, 25, 10}, Case{25, 25, 25}}) {
        last->SetDisplayWidth(c.width);
        MaxDisplayWidth(last, c.cap);
        EXPECT_EQ(last->DisplayWidth(), c.expected) << c.width << " capped at " << c.cap;
    }
}

TEST_F(FieldUtilities, CurrencyDisplayOnlyForFloatingPointFields) {
    AddRows();
    auto table = OpenOnRow(1);
    TField* rate = table->FieldByName("Rate");
    TField* visits = table->FieldByName("Visits");
    // Read before the change, so the "$2.50" below is known to come from MakeCurrenceFormat and
    // not from the field's default.
    EXPECT_EQ(rate->DisplayText(), "2.5");
    MakeCurrenceFormat(rate);
    // An integer field is left as it is, so the count of visits still shows "7" and not a money
    // amount.
    MakeCurrenceFormat(visits);
    EXPECT_EQ(rate->DisplayText(), "$2.50");
    EXPECT_EQ(visits->DisplayText(), "7");
}

TEST_F(FieldUtilities, DateFieldFmtSetsOnlyDateFieldsWithoutAFormat) {
    AddRows();
    auto table = Open();
    auto* born = qobject_cast<TDateField*>(table->FieldByName("Born"));
    auto* arrived = qobject_cast<TDateTimeField*>(table->FieldByName("Arrived"));
    ASSERT_TRUE(born && arrived);
    // Three fields separate the conditions: Born is a date without a format and gets one, this one
    // must keep "yyyy", and Arrived is a date with time and must stay without a format.
    auto* own = new TDateField(table.get());  // a second date field with a format of its own
    own->SetFieldName("Own");
    own->SetDisplayFormat("yyyy");
    DateFieldFmt(table.get(), "mm/dd/yyyy");
    EXPECT_EQ(born->DisplayFormat(), "mm/dd/yyyy");
    EXPECT_EQ(born->DisplayText(), "03/03/2007");
    EXPECT_EQ(own->DisplayFormat(), "yyyy");
    EXPECT_EQ(arrived->DisplayFormat(), "");
    DateFieldFmt(nullptr, "mm/dd/yyyy");
}

TEST_F(FieldUtilities, FindFieldMsgLogsAMissingFieldOnce) {
    auto table = Open();
    // The lookup ignores case: "last" finds the field Last, and no message is shown.
    EXPECT_EQ(FindFieldMsg(table.get(), "last"), table->FieldByName("Last"));
    EXPECT_TRUE(Script().Shown().empty());

    const QString text =
        "Field Colour is missing from Things. You should call Tech Support to report this problem.";
    // A missing field gives null, so callers still have to check the result even though the user
    // has been told.
    Script().ExpectMessage(text);
    EXPECT_EQ(FindFieldMsg(table.get(), "Colour"), nullptr);
    ASSERT_EQ(Script().Shown().size(), 1u);
    EXPECT_EQ(Script().Shown()[0].text, text);
    // The log is compared whole, so a second entry or added text would fail the test.
    EXPECT_EQ(folder.Read("Trevalin.log"), text.toLatin1());
}

TEST_F(FieldUtilities, FieldTypeNames) {
    // The type is held as an int so that numbers without a name, such as 42, 100 and -1, can be
    // cast to the enum and checked for "Unknown".
    struct Case { int type; const char* name; };
    for (const Case& c : {Case{ftUnknown, "ftUnknown"}, Case{ftString, "ftString"}, Case{ftCurrency, "ftCurrency"},
                          Case{ftFixedChar, "ftFixedChar"}, Case{ftTimeStamp, "ftTimeStamp"},
                          Case{ftOraInterval, "ftOraInterval"}, Case{42, "Unknown"}, Case{100, "Unknown"},
                          Case{-1, "Unknown"}})
        EXPECT_EQ(FieldType(static_cast<TFieldType>(c.type)), c.name) << c.type;

    auto table = Open();
    EXPECT_EQ(FieldType(table->FieldByName("Born")), "ftDate");
    EXPECT_EQ(FieldType(table->FieldByName("Amount")), "ftCurrency");
    // A null field has an answer of its own, distinct from the "Unknown" of an unnamed type.
    EXPECT_EQ(FieldType(static_cast<const TField*>(nullptr)), "No Field Specified");
}

TEST_F(FieldUtilities, DebugFieldExplainsTheFirstReasonThatApplies) {
    AddRows();
    EXPECT_EQ(DebugField(nullptr), "NULL Field pointer");
    // A field made on its own belongs to no data set, which has to be found out before the data
    // set's state is asked for.
    TStringField loose;
    EXPECT_EQ(DebugField(&loose), "NULL Dataset point in Field");

    auto table = Open();
    TField* last = table->FieldByName("Last");
    table->SetRecNo(2);
    EXPECT_EQ(DebugField(last), "Field IsNull");
    table->First();
    EXPECT_EQ(DebugField(last), "Smith");
    // Last stops on the final row and is not yet at the end; the Next after it moves past that row
    // and sets Eof.
    table->Last();
    table->Next();
    EXPECT_EQ(DebugField(last), "Dataset at Eof");

    // A persistent field of a closed table: not active comes before null.
    table->Close();
    // This field has neither an open table nor a value, so the answer shows which of the two
    // reasons is tested first.
    auto* persistent = new TStringField(table.get());
    persistent->SetFieldName("Last");
    persistent->SetDataSet(table.get());
    EXPECT_EQ(DebugField(persistent), "Dataset not active");
}

TEST_F(FieldUtilities, DebugDataSetsListsOpenDataSetsOfTheWholeTree) {
    // The form hangs under the application object, which lets the call with a null root find it
    // below.
    auto form = std::make_unique<TComponent>(qApp);
    form->SetName("CaseForm");
    auto open = Open("Things", form.get());
    auto closed = std::make_unique<TAdsTable>(form.get());
    closed->SetName("Closed");
    // The frame puts the Ages table one level deeper, so a search that stopped at the form's
    // direct children would miss it.
    auto* frame = new TComponent(form.get());
    frame->SetName("AddressFrame");
    auto nested = Open("Ages", frame);

    // With a null root the search covers the application's tree. A line gives the name of the
    // table's owner first and then the table's own name.
    DebugDataSets("Data sets", nullptr);
    const QString notes = QString::fromLatin1(folder.Read("debug.txt"));
    EXPECT_TRUE(notes.startsWith("Data sets\r\n")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("CaseForm: Things open\r\nAddressFrame: Ages open\r\n")) << notes.toStdString();
    EXPECT_FALSE(notes.contains("Closed")) << notes.toStdString();

    nested->Close();
    // An empty title writes no heading, so the new line follows straight after the "open" that
    // ended the first list. Ages is closed by now and is not listed again.
    DebugDataSets(QString(), form.get());
    EXPECT_TRUE(QString::fromLatin1(folder.Read("debug.txt")).endsWith("open\r\nCaseForm: Things open\r\n"));
    // The tables are released before the form that owns them is destroyed at the end of the test.
    nested.reset();
    open.reset();
    closed.reset();
}

TEST_F(FieldUtilities, SplicesOfFields) {
    AddRows();
    auto full = OpenOnRow(1);
    auto empty = OpenOnRow(2);
    const TField* last = full->FieldByName("Last");
    const TField* first = full->FieldByName("First");  // "  John ", blanks and all
    const TField* none = empty->FieldByName("Last");
    const TField* missing = nullptr;

    // With two values present, both are trimmed and then joined, so "  John " loses its blanks.
    EXPECT_EQ(CommaSplice(last, first), "Smith, John");
    EXPECT_EQ(SpaceSplice(first, last), "John Smith");
    // The separator appears just between two values that have text: a null second field leaves
    // "Smith" without a hyphen.
    EXPECT_EQ(HyphenSplice(last, none), "Smith");
    EXPECT_EQ(CommaSplice(none, last), "Smith");
    // With a null field pointer as second argument, the first value comes back as it is, blanks
    // included. In the next line the null pointer is the first argument, and the second value is
    // still trimmed.
    EXPECT_EQ(CommaSplice(first, missing), "  John ");       // no second field: untrimmed
    EXPECT_EQ(CommaSplice(missing, first), "John");
    EXPECT_EQ(CommaSplice(missing, missing), "");

    // The forms that mix plain text with a field follow the same rules in either order.
    EXPECT_EQ(CommaSplice(QString("Salem"), last), "Salem, Smith");
    EXPECT_EQ(SpaceSplice(QString(" Dr. "), missing), " Dr. ");  // no field: untrimmed
    EXPECT_EQ(HyphenSplice(QString("a"), none), "a");

    EXPECT_EQ(CommaSplice(last, QString("Jr.")), "Smith, Jr.");
    EXPECT_EQ(SpaceSplice(missing, QString(" x ")), "x");
    EXPECT_EQ(HyphenSplice(none, QString("b")), "b");
}

TEST_F(FieldUtilities, FormatDateOfFields) {
    AddRows();
    auto full = OpenOnRow(1);
    auto nulls = OpenOnRow(2);
    auto zeros = OpenOnRow(3);
    const TField* born = full->FieldByName("Born");
    const TField* arrived = full->FieldByName("Arrived");
    const TField* at = full->FieldByName("At");
    const TField* nullDate = nulls->FieldByName("Born");
    const TField* zeroDate = zeros->FieldByName("Born");

    struct Case { const TField* field; const char* format; const char* expected; };
    // A null and a stored zero date both give empty text here. "12 hour" on a null field is empty
    // too, although the plain value 0 formats as "12:00 ". For Arrived, 14:05 becomes 14 - 12 = 2,
    // giving "2:05 ".
    for (const Case& c : {Case{born, "mm/dd/yyyy", "03/03/2007"}, Case{born, "mmmm d, yyyy", "March 3, 2007"},
                          Case{born, "Omit", ""}, Case{arrived, "12 hour", "2:05 "}, Case{at, "hh:nn", "09:30"},
                          Case{nullDate, "mm/dd/yyyy", ""}, Case{nullDate, "12 hour", ""},
                          Case{zeroDate, "mm/dd/yyyy", ""}, Case{nullptr, "mm/dd/yyyy", ""}})
        EXPECT_EQ(FormatDate(c.field, c.format), c.expected) << c.format;

    // Two fields are joined with a comma, and an empty one takes its separator with it.
    EXPECT_EQ(FormatDate(born, "m/d/yyyy", arrived, "h:nn"), "3/3/2007, 14:05");
    EXPECT_EQ(FormatDate(nullDate, "m/d/yyyy", arrived, "h:nn"), "14:05");
    EXPECT_EQ(FormatDate(born, "m/d/yyyy", nullDate, "h:nn"), "3/3/2007");
    // Of three fields, the first two form a range joined by " - " and the third follows after a
    // comma. Without the second, the first meets the third at the comma.
    EXPECT_EQ(FormatDate(born, "mmm d", arrived, "mmm d", at, "hh:nn"), "Mar 3 - Mar 3, 09:30");
    EXPECT_EQ(FormatDate(born, "mmm d", nullptr, "x", at, "hh:nn"), "Mar 3, 09:30");
    EXPECT_EQ(FormatDate(nullDate, "mmm d", zeroDate, "mmm d", nullptr, "hh:nn"), "");
}

TEST_F(FieldUtilities, DefaultMaskAndAgeFD) {
    auto table = Open();
    EXPECT_EQ(DefaultMask(table->FieldByName("Born")), "mmmm d, yyyy");
    EXPECT_EQ(DefaultMask(table->FieldByName("Arrived")), "hh:nn AM/PM");
    EXPECT_EQ(DefaultMask(table->FieldByName("At")), "hh:nn AM/PM");
    EXPECT_EQ(DefaultMask(table->FieldByName("Last")), "");
    EXPECT_EQ(DefaultMask(nullptr), "");

    db->ExecuteNative("INSERT INTO Ages (Years, AgeYears) VALUES (45, '45')");
    // A null AgeYears is expected to read "FD". Partial, which has no such column at all, gives
    // empty text even though its Years is 45.
    db->ExecuteNative("INSERT INTO Ages (Years, AgeYears) VALUES (0, NULL)");
    db->ExecuteNative("INSERT INTO Partial (Years) VALUES (45)");
    auto ages = Open("Ages");
    // The second argument has no effect on the result.
    EXPECT_EQ(AgeFD(ages.get(), "ignored"), "45");
    ages->Next();
    EXPECT_EQ(AgeFD(ages.get(), ""), "FD");
    auto partial = Open("Partial");
    EXPECT_EQ(AgeFD(partial.get(), ""), "");
    EXPECT_EQ(AgeFD(nullptr, ""), "");
}

TEST_F(FieldUtilities, FormatCurrencyOfAField) {
    AddRows();
    auto full = OpenOnRow(1);
    auto nulls = OpenOnRow(2);
    auto zeros = OpenOnRow(3);
    struct Case { const TField* field; const char* zeroText; const char* expected; };
    // Null and zero amounts are treated alike: "$0.00" when no replacement text is given,
    // otherwise that text. A missing field gives empty text and ignores the replacement.
    for (const Case& c : {Case{full->FieldByName("Amount"), "", "$1,234.50"},
                          Case{full->FieldByName("Rate"), "", "$2.50"},
                          Case{nulls->FieldByName("Amount"), "", "$0.00"},
                          Case{nulls->FieldByName("Amount"), "N/A", "N/A"},
                          Case{zeros->FieldByName("Amount"), "none", "none"},
                          Case{nullptr, "N/A", ""}})
        EXPECT_EQ(FormatCurrency(c.field, c.zeroText), c.expected) << c.zeroText;
}

TEST_F(FieldUtilities, QorFormatByFieldType) {
    AddRows();
    auto full = OpenOnRow(1);
    auto nulls = OpenOnRow(2);
    EXPECT_EQ(QorFormat(full->FieldByName("Born")), "03/03/2007");
    // Without a format, a timestamp is shown as its date alone and the 14:05 is dropped.
    EXPECT_EQ(QorFormat(full->FieldByName("Arrived")), "03/03/2007");
    EXPECT_EQ(QorFormat(full->FieldByName("Amount")), "$1,234.50");
    // A null amount shows as zero money, whereas the null date below gives empty text.
    EXPECT_EQ(QorFormat(nulls->FieldByName("Amount")), "$0.00");
    EXPECT_EQ(QorFormat(full->FieldByName("Rate")), "2.5");
    EXPECT_EQ(QorFormat(full->FieldByName("Last")), "Smith");
    EXPECT_EQ(QorFormat(nulls->FieldByName("Born")), "");
}

TEST_F(FieldUtilities, QorFormatWithAFormat) {
    AddRows();
    auto full = OpenOnRow(1);
    auto* amount = qobject_cast<TFloatField*>(full->FieldByName("Amount"));
    auto* rate = qobject_cast<TFloatField*>(full->FieldByName("Rate"));
    auto* visits = qobject_cast<TIntegerField*>(full->FieldByName("Visits"));
    ASSERT_TRUE(amount && rate && visits);
    // Rate and Last get settings of their own first, so that the checks after the loop can show
    // whether QorFormat put them back.
    rate->SetDisplayFormat("0.0");
    TField* last = full->FieldByName("Last");
    last->SetEditMask("own mask");

    struct Case { TField* field; const char* format; QString expected; };
    // The field's type decides what the format means. "String" in either spelling turns a number
    // into words, other formats act as number masks (7 with "000" is "007", 2.5 with "0.000" is
    // "2.500"), and date keywords such as "omit" work on date fields. A text field without a
    // number or date ignores the format and keeps "Smith".
    for (const Case& c : {Case{full->FieldByName("Born"), "omit", ""},
                          Case{full->FieldByName("Born"), "mmmm d, yyyy", "March 3, 2007"},
                          Case{full->FieldByName("Arrived"), "12 Hour", "2:05 "},
                          Case{amount, "String", AmountInWords(1234.5)},
                          Case{visits, "STRING", AmountInWords(7.0)},
                          Case{amount, "#,##0.00", "1,234.50"},
                          Case{rate, "0.000", "2.500"},
                          Case{visits, "000", "007"},
                          Case{last, "anything", "Smith"},
                          Case{nullptr, "mm/dd/yyyy", ""}})
        EXPECT_EQ(QorFormat(c.field, c.format), c.expected) << c.format;

    // The fields keep their own formats and masks.
    EXPECT_EQ(rate->DisplayFormat(), "0.0");
    // With "0.0" still in force the text is "2.5"; a leftover "0.000" from the loop would show
    // "2.500".
    EXPECT_EQ(rate->DisplayText(), "2.5");
    EXPECT_EQ(amount->DisplayFormat(), "");
    EXPECT_EQ(amount->DisplayText(), "$1,234.50");
    EXPECT_EQ(last->EditMask(), "own mask");
    EXPECT_EQ(amount->EditMask(), "");
}

TEST_F(FieldUtilities, FormatXmlByFieldType) {
    AddRows();
    auto full = OpenOnRow(1);
    auto nulls = OpenOnRow(2);
    struct Case { const TField* field; const char* expected; };
    // Born gives year-month-day, but Arrived gives just its time, so its date is not in the
    // output. Money keeps its currency form, the memo gives its full text with the line break, and
    // null values or a null pointer give empty text.
    for (const Case& c : {Case{full->FieldByName("Born"), "2007-03-03"},
                          Case{full->FieldByName("Arrived"), "14:05:00"},
                          Case{full->FieldByName("At"), "09:30:00"},
                          Case{full->FieldByName("Notes"), "line one\nline two"},
                          Case{full->FieldByName("Amount"), "$1,234.50"},
                          Case{full->FieldByName("Visits"), "7"},
                          Case{nulls->FieldByName("Born"), ""},
                          Case{nulls->FieldByName("Arrived"), ""},
                          Case{nulls->FieldByName("Notes"), ""},
                          Case{nullptr, ""}})
        EXPECT_EQ(FormatXml(c.field), c.expected) << (c.field ? c.field->FieldName() : QString("null")).toStdString();
}

}  // namespace
