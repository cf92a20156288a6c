// Fields: kinds, conversions, texts, events, calculated fields and lookups by name.
#include "DataSetFixture.h"
#include "platform/db/TBooleanField.h"
#include "platform/db/TCurrencyField.h"
#include "platform/db/TDateField.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TAutoIncField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TMemoField.h"
#include "platform/db/TSmallintField.h"
#include "platform/db/TBooleanField.h"
#include "platform/db/TStringField.h"
#include "platform/rtl/Exception.h"
#include "platform/db/StoredDates.h"
#include "platform/db/ServerTarget.h"
#include "tests/support/TestServer.h"

#include <cmath>
#include <memory>
#include <optional>

using namespace qor::test;

// Checks how fields are made from a table's columns, how they convert between text, value and
// stored form, and how they behave while a record is edited. Open ties fields to columns and gives
// them their kind and size; a write then needs Edit or Insert, runs through the field's conversion
// and handlers, and reaches the database at Post, while Cancel drops it. Fields declared before
// Open outlive Close, and those made by Open do not. The whole-number widths and the stored date
// forms are tested on their own, without a table.
class DataSetFields : public EngineDataSetFixture {};

TEST_P(DataSetFields, ColumnsBecomeFieldsOfTheirKind) {
    auto table = Table();
    table->Open();
    // Field names are found whatever their case. The cast gives null, and so a failure, when the
    // field is of another class.
    EXPECT_TRUE(dynamic_cast<TAutoIncField*>(table->FieldByName("id")));
    EXPECT_TRUE(dynamic_cast<TStringField*>(table->FieldByName("LASTNAME")));
    EXPECT_EQ(table->FieldByName("LastName")->Size(), 20);
    EXPECT_TRUE(dynamic_cast<TDateField*>(table->FieldByName("BirthDate")));
    EXPECT_TRUE(dynamic_cast<TCurrencyField*>(table->FieldByName("Amount")));
    EXPECT_TRUE(dynamic_cast<TBooleanField*>(table->FieldByName("Active")));
    EXPECT_TRUE(dynamic_cast<TMemoField*>(table->FieldByName("Notes")));
    EXPECT_EQ(table->FieldByName("Stamp")->DataType(), ftDateTime);
    // The type code is compared because a cast to TIntegerField would also accept a
    // TSmallintField, which derives from it.
    EXPECT_EQ(table->FieldByName("Visits")->DataType(), ftInteger);
    // The two lookups differ on an unknown name: FindField returns null, FieldByName throws.
    EXPECT_EQ(table->FindField("Nope"), nullptr);
    EXPECT_THROW(table->FieldByName("Nope"), EDatabaseError);
    // Indexes start at 0, so City is the fourth column. Its label falls back to the field name, as
    // none was set.
    EXPECT_EQ(table->FieldByName("City")->Index(), 3);
    EXPECT_EQ(table->FieldByName("City")->DisplayLabel(), "City");
    table->Close();
    EXPECT_EQ(table->FieldCount(), 0);  // fields made for the open go with it
}

TEST_P(DataSetFields, TextsAndValuesConvertBothWays) {
    auto table = Table();
    table->Open();
    table->Insert();
    TField* last = table->FieldByName("LastName");
    last->SetAsString("A name far longer than twenty   ");
    // The text is cut to the column's 20 characters, in the middle of "than".
    EXPECT_EQ(last->AsString(), "A name far longer th");
    TField* first = table->FieldByName("FirstName");
    first->SetAsString("Ann   ");
    EXPECT_EQ(first->AsString(), "Ann");  // stored without trailing blanks

    TField* birth = table->FieldByName("BirthDate");
    // Typed dates are read month first; the stored form is year, month, day.
    birth->SetText("2/29/2024");
    EXPECT_EQ(birth->AsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(birth->StoredValue().AsString(), "2024-02-29");
    // February 2024 has 29 days, so the 30th is refused rather than carried over into March.
    EXPECT_THROW(birth->SetText("2/30/2024"), EConvertError);
    // Empty text makes the field null, unlike the zero date set next, which stands for 30 December
    // 1899.
    birth->SetText("");
    EXPECT_TRUE(birth->IsNull());
    birth->SetAsDateTime(0);
    EXPECT_FALSE(birth->IsNull());  // a stored zero date is a value, not null
    EXPECT_EQ(birth->AsDateTime(), 0.0);

    TField* amount = table->FieldByName("Amount");
    amount->SetText("-1234.5");
    // The shown text has the currency sign, thousands separators and parentheses for a negative
    // amount; the text for editing keeps a plain minus sign and no separators.
    EXPECT_EQ(amount->DisplayText(), "($1,234.50)");
    EXPECT_EQ(amount->Text(), "-1234.50");
    amount->SetText("");
    EXPECT_TRUE(amount->IsNull());

    TField* active = table->FieldByName("Active");
    // One letter is enough for a flag, while a word that means neither value is refused.
    active->SetAsString("f");
    EXPECT_FALSE(active->AsBoolean());
    EXPECT_EQ(active->DisplayText(), "False");
    EXPECT_THROW(active->SetAsString("maybe"), EConvertError);

    TField* visits = table->FieldByName("Visits");
    visits->SetAsString("12");
    EXPECT_EQ(visits->AsInteger(), 12);
    // The refused text leaves the 12 in place, as the record read back below shows.
    EXPECT_THROW(visits->SetAsString("twelve"), EConvertError);
    table->FieldByName("Stamp")->SetAsString("1/2/2024 3:04:05 PM");
    table->Post();

    // A second table reads the row from the database, so these checks cover what was stored and
    // not what the first table still held.
    auto again = Table();
    again->Open();
    again->Last();
    // The zero date comes back as a value and the emptied amount as null, so storage keeps the two
    // apart.
    EXPECT_EQ(again->FieldByName("BirthDate")->AsDateTime(), 0.0);
    EXPECT_EQ(again->FieldByName("Stamp")->StoredValue().AsString(), "2024-01-02 15:04:05");
    EXPECT_EQ(again->FieldByName("Amount")->IsNull(), true);
    EXPECT_EQ(again->FieldByName("Visits")->AsInteger(), 12);
}

// A stored whole number the field cannot hold is an error that names the field, never another
// number: cut to 32 bits, 4294967297 reads as 1, an ID in use. A data folder stores any whole
// number in an integer column; on a server only the ID's column is that wide, and only a row
// stored before its counter had a bound (made here by the superuser past the table's rules) holds one.
TEST_P(DataSetFields, AStoredWholeNumberPastItsFieldsRangeIsAnErrorNamingTheField) {
    AddPerson("Far", "Out", "Salem");
    QString field = "Visits";
    // A location that reads as a server address takes the server branch; any other is treated as a
    // data folder.
    if (const auto server = qor::db::ServerTarget::FromText(location)) {
        field = "ID";
        // In the replica role PostgreSQL does not fire ordinary triggers, so the update gets past
        // rules kept by them. The setting holds for that session only.
        RunAsSuperuser(server->database, "SET session_replication_role = replica; UPDATE people SET id = 4294967297");
    } else {
        db->ExecuteNative("UPDATE People SET Visits = 4294967297");
    }
    auto table = Table();
    table->Open();
    QString message;
    try {
        // Open stands outside the try, so it must accept the row; the error is due only when the
        // value is read. If nothing is thrown, the message stays empty and the comparison fails.
        table->FieldByName(field)->AsInteger();
    } catch (const EDatabaseError& error) {
        message = error.Message;
    }
    EXPECT_EQ(message, "The stored value 4294967297 of field '" + field +
                           "' is out of the field's range (-2147483648 to 2147483647)");
}

// Each stored form a whole-number field reads is held against the field's own width: a small
// integer holds 16 bits, and a stored floating value is rounded and checked before it becomes a
// whole number, since cut to the width it would read as another one.
TEST(WholeNumberFields, AStoredValueIsReadOnlyWithinTheFieldsWidth) {
    struct Case {
        const char* name;
        bool small;
        Variant stored;
        std::optional<int> read;  // none: refused, naming the stored value and the range
        // Set only for refused values: the number as the message must print it, without an
        // exponent or a decimal part.
        const char* shown = "";
    };
    const char* const smallRange = "-32768 to 32767";
    const char* const wideRange = "-2147483648 to 2147483647";
    // Cut to 16 bits, 40000 would read as -25536, and cut to 32 bits, 3000000000 would read as
    // -1294967296. -2147483649 is just one below the lowest 32-bit value. Not-a-number compares
    // false with both limits, so a check that looks only for too low or too high would let it
    // pass.
    const Case cases[] = {
        {"a small integer at its lowest", true, Variant(static_cast<int64_t>(-32768)), -32768},
        {"a small integer past its width", true, Variant(static_cast<int64_t>(40000)), std::nullopt, "40000"},
        {"a floating value past a small integer's width", true, Variant(-40000.0), std::nullopt, "-40000"},
        {"a floating value, rounded", false, Variant(2.6), 3},
        {"a floating value past 32 bits", false, Variant(3e9), std::nullopt, "3000000000"},
        {"a floating value below 32 bits", false, Variant(-2147483649.0), std::nullopt, "-2147483649"},
        {"no number", false, Variant(std::nan("")), std::nullopt, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both classes are held as TIntegerField, so the same calls below run against either
        // width.
        std::unique_ptr<TIntegerField> field = c.small ? std::make_unique<TSmallintField>() : std::make_unique<TIntegerField>();
        // The refusal message quotes this name, so it has to be set even without a table.
        field->SetFieldName("Visits");
        QString refusal;
        std::optional<int> read;
        try {
            read = field->FromStorage(c.stored).AsInteger();
        } catch (const EDatabaseError& error) {
            refusal = error.Message;
        }
        // Two empty optionals are equal, so for a refused case this demands that no number was
        // read; the message is then checked as well.
        EXPECT_EQ(read, c.read);
        if (!c.read) {
            EXPECT_EQ(refusal, QString("The stored value %1 of field 'Visits' is out of the field's range (%2)")
                                   .arg(c.shown, c.small ? smallRange : wideRange));
        }
    }
}

TEST_P(DataSetFields, WritesNeedEditStateAndFireValidateAndChange) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    TField* city = table->FieldByName("City");
    // The table is only browsing, and a write is refused before any handler is set.
    EXPECT_THROW(city->SetAsString("x"), EDatabaseError);
    QStringList trace;
    // The handler already sees the new value through AsString. When it throws, the field goes back
    // to the value it had, so "Good" is still there after "bad".
    city->OnValidate = [&](TField* field) {
        trace << "validate " + field->AsString();
        if (field->AsString() == "bad") throw EDatabaseError("refused");
    };
    city->OnChange = [&](TField* field) { trace << "change " + field->AsString(); };
    table->Edit();
    city->SetAsString("Good");
    EXPECT_THROW(city->SetAsString("bad"), EDatabaseError);
    EXPECT_EQ(city->AsString(), "Good");
    // OldValue is the value from before the Edit, not the one before the last write.
    EXPECT_EQ(city->OldValue().AsString(), "Portland");
    // There is no "change bad": OnChange runs only after OnValidate has let the value through.
    EXPECT_EQ(trace, QStringList({"validate Good", "change Good", "validate bad"}));
}

TEST_P(DataSetFields, CalculatedFieldsAreFilledPerRecordAndShownThroughTheirHandlers) {
    AddPeople();
    auto table = Table("People", "Last First");
    auto* full = new TStringField(table.get());
    full->SetFieldName("FullName");
    full->SetSize(40);
    full->SetFieldKind(fkCalculated);
    // This is the component name that FindByName looks for below, in any case; it is separate from
    // the field name "FullName".
    full->SetName("PeopleFullName");
    full->SetDataSet(table.get());
    auto* label = new TStringField(table.get());
    label->SetFieldName("Label");
    label->SetFieldKind(fkCalculated);
    label->SetDataSet(table.get());
    // The label is given no value by OnCalcFields; its text is made here each time it is asked
    // for, from the current record's city.
    label->OnGetText = [&](TField*, QString& text, bool) { text = "[" + table->FieldByName("City")->AsString() + "]"; };
    table->OnCalcFields = [](TDataSet* set) {
        set->FieldByName("FullName")->SetAsString(set->FieldByName("FirstName")->AsString() + " " +
                                                  set->FieldByName("LastName")->AsString());
    };
    table->Open();
    // Declaring calculated fields does not stop Open from making the ten column fields, so there
    // are 10 + 2.
    EXPECT_EQ(table->FieldCount(), 12);
    EXPECT_EQ(full->Index(), 10);  // after the columns
    EXPECT_EQ(full->AsString(), "Amy adams");
    EXPECT_EQ(label->DisplayText(), "[Portland]");
    table->Next();
    EXPECT_EQ(full->AsString(), "Bob Baker");
    table->Edit();
    table->FieldByName("FirstName")->SetAsString("Rob");
    // A write to a field the sum depends on runs OnCalcFields again at once, before any Post.
    EXPECT_EQ(full->AsString(), "Rob Baker");  // recalculated while editing
    table->Cancel();
    EXPECT_EQ(TField::FindByName("peoplefullname"), full);
    table->Close();
    // Close drops the ten fields Open made and leaves the two declared here.
    EXPECT_EQ(table->FieldCount(), 2);  // declared fields stay
}

TEST_P(DataSetFields, LookupFieldsAndDefaultExpressions) {
    AddPeople();
    db->ExecuteNative("INSERT INTO Orders (PersonID, OrderDate, Total) VALUES (3, '2024-01-01', 5)");
    auto people = Table("People", "ID");
    people->Open();
    auto orders = Table("Orders", "ORDERID");
    auto* who = new TStringField(orders.get());
    who->SetFieldName("Who");
    who->SetFieldKind(fkLookup);
    who->LookupDataSet = people.get();
    // The value is the LastName of the row in people whose ID equals this order's PersonID: 3
    // gives Baker, and 5 gives Clark.
    who->KeyFields = "PersonID";
    who->LookupKeyFields = "ID";
    who->LookupResultField = "LastName";
    who->SetDataSet(orders.get());
    orders->Open();
    EXPECT_EQ(who->AsString(), "Baker");
    EXPECT_EQ(people->FieldByName("ID")->AsInteger(), 1);  // the lookup table does not move
    orders->FieldByName("Total")->SetDefaultExpression("12.5");
    // The expression holds a quoted text, hence the inner quotes. It takes the place of the
    // dictionary's default for Status, "Open".
    orders->FieldByName("Status")->SetDefaultExpression("'Held'");
    orders->Insert();
    EXPECT_EQ(orders->FieldByName("Total")->AsFloat(), 12.5);
    EXPECT_EQ(orders->FieldByName("Status")->AsString(), "Held");
    // The lookup follows the new key while the record is still being inserted.
    orders->FieldByName("PersonID")->SetAsInteger(5);
    EXPECT_EQ(who->AsString(), "Clark");
    orders->Post();
    EXPECT_EQ(orders->RecordCount(), 2);
}

TEST_P(DataSetFields, AsStringGivesTheShortFormsOfDatesAndTheTextsOfFlags) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    table->Last();  // Smith
    auto* birth = dynamic_cast<TDateField*>(table->FieldByName("BirthDate"));
    // The format changes DisplayText only; AsString keeps the short date form.
    birth->SetDisplayFormat("yyyy-mm-dd");
    EXPECT_EQ(birth->AsString(), "1/31/1950");  // not the display format
    EXPECT_EQ(birth->DisplayText(), "1950-01-31");
    auto* active = dynamic_cast<TBooleanField*>(table->FieldByName("Active"));
    // The text for true comes first. For a flag, unlike a date, AsString does use the display
    // texts.
    active->SetDisplayValues("yes;no");
    EXPECT_EQ(active->AsString(), "yes");
    table->Edit();
    table->FieldByName("Stamp")->SetAsString("1/2/2024 3:04:05 PM");
    EXPECT_EQ(table->FieldByName("Stamp")->AsString(), "1/2/2024 3:04:05 PM");
    birth->Clear();
    EXPECT_EQ(birth->AsString(), "");
    table->Cancel();
}

TEST_P(DataSetFields, CreateFieldsKeepsTheColumnsAsDeclaredFields) {
    auto table = Table();
    table->Open();
    table->Close();
    // The fields made by the first Open are gone after Close, so this makes new ones that stay,
    // while the table is closed.
    table->CreateFields();
    TField* city = table->FindField("City");
    ASSERT_NE(city, nullptr);
    table->Open();
    // The same object must come back: Open ties the existing field to its column instead of making
    // a second one, which also keeps the count at 10.
    EXPECT_EQ(table->FieldByName("City"), city);
    EXPECT_EQ(table->FieldCount(), 10);
    table->Close();
    EXPECT_EQ(table->FindField("City"), city);
}

// A form declares its text fields without a size, or with one of its own: each holds what its
// column holds (FirstName 10, City 20, a memo without end), so that nothing typed in a form is cut
// to another size.
TEST_P(DataSetFields, DeclaredTextFieldsTakeTheSizeOfTheirColumns) {
    auto table = Table();
    // A size below zero means that SetSize is not called, as for a field declared without a size.
    const auto declared = [&table](const char* name, int size) {
        auto* field = new TStringField(table.get());
        field->SetFieldName(name);
        if (size >= 0) field->SetSize(size);
        field->SetDataSet(table.get());
        return field;
    };
    TField* first = declared("FirstName", -1);
    TField* city = declared("City", 50);
    TField* notes = declared("Notes", -1);
    table->Open();
    EXPECT_EQ(first->Size(), 10);
    // The column wins over the declared 50.
    EXPECT_EQ(city->Size(), 20);
    // A size of 0 stands for no limit, so the 300 characters below are kept whole although the
    // field is a TStringField and not a memo field.
    EXPECT_EQ(notes->Size(), 0);
    table->Insert();
    const QString long_notes(300, QLatin1Char('n'));
    notes->SetAsString(long_notes);
    EXPECT_EQ(notes->AsString(), long_notes);
    table->Cancel();
}

TEST(StoredDates, EveryStoredFormReadsBackAndOthersAreRefused) {
    // Dates count in days from 30 December 1899 and the time is the fraction of a day: 0.75 is
    // 18:00, and half a second is 0.5 / 86400. A time alone, such as 06:00, gives just the
    // fraction 0.25.
    const TDateTime leapDay = 45351;  // 29 February 2024
    const struct {
        const char* text;
        bool valid;
        TDateTime value;
    } cases[] = {
        {"2024-02-29", true, leapDay},
        {" 2024-02-29 ", true, leapDay},
        {"2024-2-9", true, leapDay - 20},
        {"2024-02-29 18:00:00", true, leapDay + 0.75},
        {"2024-02-29T18:00", true, leapDay + 0.75},
        {"2024-02-29 18:00:00.500", true, leapDay + 0.75 + 0.5 / 86400},
        {"06:00", true, 0.25},
        {"1899-12-30", true, 0},
        {"2023-02-29", false, 0},
        {"2024-13-01", false, 0},
        {"2024-02-29 24:00:00", false, 0},
        {"2024-02-2x", false, 0},
        {"20240229", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1, which no case expects, so a parser that reports success without setting
        // the value is caught.
        TDateTime value = -1;
        EXPECT_EQ(qor::db::ParseStoredDateTime(c.text, value), c.valid) << c.text;
        if (c.valid) {
            // The tolerance of 1e-9 day is under a tenth of a millisecond, fine enough to notice a
            // lost half second.
            EXPECT_NEAR(value, c.value, 1e-9) << c.text;
        }
    }
    // Writing always takes one full form for each type: seconds are included even when zero, and
    // the year is padded to four digits, so 812 becomes 0812.
    EXPECT_EQ(qor::db::StoredDateTime(leapDay + 0.75, ftDateTime), "2024-02-29 18:00:00");
    EXPECT_EQ(qor::db::StoredDateTime(leapDay, ftDate), "2024-02-29");
    EXPECT_EQ(qor::db::StoredDateTime(0.25, ftTime), "06:00:00");
    EXPECT_EQ(qor::db::StoredDate(QDate(812, 3, 4)), "0812-03-04");
}

// Only the tests of DataSetFields run for each engine; the WholeNumberFields and StoredDates tests
// run once.
INSTANTIATE_TEST_SUITE_P(Engines, DataSetFields, qor::test::AllEngines(), qor::test::EngineTestName);
