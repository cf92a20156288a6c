// The legacy table reader against tables written by an independent writer (and dBase IV by
// hand): values in their stored form, nulls, code pages, memos and deleted rows.
#include "support/TempFolder.h"
#include "tests/dbf/DbfPatch.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/dbf/TTable.h"
#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <optional>
#include <vector>

namespace {

// Opens each fixture table through TTable, walks its rows and compares every listed field with the
// text expected in stored form. The row builders give the expected values, and the parameterized
// test runs the same walk for each file and code page. Separate tests cover field types,
// impossible dates and the refusal of changes. The date test spoils a value in a temporary copy
// before opening it, so the fixtures themselves stay as they are.
QString DbfFixture(const QString& name) { return QStringLiteral(QOR_TEST_DATA "/dbf/fixtures/") + name; }

// A field's expected stored text; nullopt for null.
struct ExpectedValue {
    const char* field;
    std::optional<QString> stored;
};
using ExpectedRow = std::vector<ExpectedValue>;

// The rows stand in the order the reader must give them. A field left out of a row is not checked,
// as with PRICE in the blank FoxPro row.
struct ReaderCase {
    const char* file;
    int codePage;
    std::vector<ExpectedRow> rows;
};

// The escapes in a narrow literal become bytes of the compiler's execution character set, which
// must be UTF-8 for fromUtf8 to read them.
const QString kJose = QString::fromUtf8("Jos\u00e9 M\u00fcller");
const QString kCafe = QString::fromUtf8("Caf\u00e9 r\u00e9sum\u00e9");

// Shared by the files in code pages 1252, 437 and 850. The accented letters have other bytes in
// the DOS pages than in 1252, so the same text comes out only if each file is decoded by its own
// page.
std::vector<ExpectedRow> DBaseRows() {
    // The note of 700 characters is longer than one 512-byte dBase III memo block, so reading must
    // go on past the first block.
    return {
        {{"NAME", kJose}, {"AGE", "42"}, {"PRICE", "1234.5"}, {"BORN", "1980-02-29"}, {"ALIVE", "1"},
         {"NOTES", kCafe + "\r\nsecond line"}},
        {{"NAME", "Blank"}, {"AGE", std::nullopt}, {"PRICE", std::nullopt}, {"BORN", std::nullopt},
         {"ALIVE", std::nullopt}, {"NOTES", std::nullopt}},
        {{"NAME", "Last"}, {"AGE", "7"}, {"PRICE", "-0.25"}, {"BORN", "1999-12-31"}, {"ALIVE", "0"},
         {"NOTES", QString(700, 'x')}},
    };
}

// Both FoxPro files share the first fields, and the visual one adds more to each row. In its blank
// row COUNT, COST and RATIO read as 0, not null, while STAMP is null. NICK and HIRED are each null
// in one row and filled in the other, so both outcomes are seen for both fields.
std::vector<ExpectedRow> FoxRows(bool visual) {
    ExpectedRow first{{"NAME", kJose}, {"AGE", "42"}, {"PRICE", "1234.5"}, {"BORN", "1980-02-29"},
                      {"ALIVE", "1"}, {"NOTES", kCafe}};
    ExpectedRow blank{{"NAME", "Blank"}, {"AGE", std::nullopt}, {"BORN", std::nullopt},
                      {"ALIVE", std::nullopt}, {"NOTES", std::nullopt}};
    if (visual) {
        first.insert(first.end(), {{"COUNT", "-123456"}, {"COST", "12.25"}, {"STAMP", "2001-09-08 07:06:05"},
                                   {"RATIO", "2.5"}, {"NICK", "Pepe"}, {"HIRED", std::nullopt}});
        blank.insert(blank.end(), {{"COUNT", "0"}, {"COST", "0"}, {"STAMP", std::nullopt}, {"RATIO", "0"},
                                   {"NICK", std::nullopt}, {"HIRED", "2010-05-06"}});
    }
    return {first, blank};
}

std::vector<ExpectedRow> DBase4Rows() {
    QString long_;
    // 300 times five characters make a memo of 1500, ending in a space that must not be trimmed.
    for (int i = 0; i < 300; ++i) long_ += QString::fromUtf8("Ni\u00f1o ");
    return {
        {{"NAME", QString::fromUtf8("Ni\u00f1a")}, {"QTY", "17"}, {"NOTE", "short note"}},
        {{"NAME", "Empty"}, {"QTY", std::nullopt}, {"NOTE", std::nullopt}},
        {{"NAME", "Long"}, {"QTY", "-3"}, {"NOTE", long_}},
    };
}

class DbfReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(DbfReaderTable, ReadsValuesNullsMemosAndSkipsDeletedRows) {
    const ReaderCase& expected = GetParam();
    TTable table;
    table.SetTableName(DbfFixture(expected.file));
    table.Open();
    EXPECT_EQ(table.CodePage(), expected.codePage);
    // Only the listed rows may count, so a deleted row that came through would make this number
    // too high.
    EXPECT_EQ(table.RecordCount(), static_cast<int>(expected.rows.size()));
    EXPECT_FALSE(table.CanModify());
    int rowNumber = 0;
    for (table.First(); !table.Eof(); table.Next(), ++rowNumber) {
        // Ends the test before a surplus row would index past the expected ones.
        ASSERT_LT(rowNumber, static_cast<int>(expected.rows.size()));
        for (const ExpectedValue& value : expected.rows[rowNumber]) {
            SCOPED_TRACE(QString("%1 row %2 field %3").arg(expected.file).arg(rowNumber).arg(value.field).toStdString());
            TField* field = table.FindField(value.field);
            // FindField gives null for an unknown name, so this stops the test before the pointer
            // is used.
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->IsNull(), !value.stored.has_value());
            if (value.stored) {
                EXPECT_EQ(field->StoredValue().AsString(), *value.stored);
            }
        }
    }
    // The check inside the loop catches surplus rows; this one catches rows that are missing.
    EXPECT_EQ(rowNumber, static_cast<int>(expected.rows.size()));
}

// GoogleTest allows only letters, digits and underscores in these names, so "dbase3.dbf" becomes
// "dbase3_dbf".
INSTANTIATE_TEST_SUITE_P(
    Formats, DbfReaderTable,
    ::testing::Values(ReaderCase{"dbase3.dbf", 1252, DBaseRows()}, ReaderCase{"dos437.dbf", 437, DBaseRows()},
                      ReaderCase{"dos850.dbf", 850, DBaseRows()},
                      ReaderCase{"foxpro.dbf", 1252, FoxRows(false)},
                      ReaderCase{"visualfox.dbf", 1252, FoxRows(true)},
                      ReaderCase{"dbase4.dbf", 850, DBase4Rows()}),
    [](const auto& info) { return QString(info.param.file).replace('.', '_').toStdString(); });

TEST(DbfReader, FieldTypesFollowTheColumnTypes) {
    TTable table;
    table.SetTableName(DbfFixture("visualfox.dbf"));
    table.Open();
    const std::vector<std::pair<const char*, TFieldType>> types{
        {"NAME", ftString}, {"AGE", ftInteger}, {"PRICE", ftFloat}, {"BORN", ftDate}, {"ALIVE", ftBoolean},
        {"NOTES", ftMemo}, {"COUNT", ftInteger}, {"COST", ftCurrency}, {"STAMP", ftDateTime}, {"RATIO", ftFloat}};
    for (const auto& [name, type] : types) EXPECT_EQ(table.FieldByName(name)->DataType(), type) << name;
    // Visual FoxPro keeps its null bits in this column of the table; it must not appear as a
    // field.
    EXPECT_EQ(table.FindField("_NullFlags"), nullptr);
    EXPECT_EQ(table.FieldByName("NAME")->Size(), 20);
    // The lower-case "blank" finds "Blank" only because case is ignored. It is the second row, so
    // record numbers start at 1.
    EXPECT_TRUE(table.Locate("NAME", Variant("blank"), loCaseInsensitive));
    EXPECT_EQ(table.RecNo(), 2);
}

// A date or timestamp that no calendar holds reads as empty, as a blank one does, and the rest of
// the record reads as it is; the table names the fields that held one.
TEST(DbfReader, DatesNoCalendarHoldsReadAsEmpty) {
    const qor::test::TempFolder folder;
    const quint32 year10000 = quint32(QDate(10000, 1, 1).toJulianDay());
    const quint32 sept2001 = quint32(QDate(2001, 9, 8).toJulianDay());
    // A stamp is a Julian day and the milliseconds of that day, which run from 0 to 86399999;
    // 86400000 is therefore one too many. Day 1 lies thousands of years before year 1. The day
    // before year10000 is 9999-12-31, and 86399000 ms is 23:59:59, so that case must still read.
    const struct {
        const char* label;
        const char* field;
        QByteArray bytes;
        std::optional<QString> stored;
    } cases[] = {
        {"year past 9999", "STAMP", qor::test::DbfTimestampBytes(year10000, 1000), std::nullopt},
        {"year before 1", "STAMP", qor::test::DbfTimestampBytes(1, 0), std::nullopt},
        {"more than a day of milliseconds", "STAMP", qor::test::DbfTimestampBytes(sept2001, 86400000), std::nullopt},
        {"last second of 9999", "STAMP", qor::test::DbfTimestampBytes(year10000 - 1, 86399000), "9999-12-31 23:59:59"},
        {"month 13", "BORN", "19801301", std::nullopt},
        {"year 0", "BORN", "00000101", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case needs a fresh pair, since the patch changes the table in place. QFile::copy
        // does not overwrite, so the old copy goes first. The memo file comes along because the
        // table has a memo field.
        for (const char* file : {"visualfox.dbf", "visualfox.fpt"}) {
            QFile::remove(folder.File(file));
            QFile::copy(DbfFixture(file), folder.File(file));
        }
        // Record 0 holds a good STAMP and BORN in the fixture, so a null found there comes from
        // the patched bytes.
        qor::test::PatchDbfField(folder.File("visualfox.dbf"), 0, c.field, c.bytes);
        TTable table;
        table.SetTableName(folder.File("visualfox.dbf"));
        table.Open();
        EXPECT_EQ(table.FieldByName(c.field)->IsNull(), !c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(table.FieldByName(c.field)->StoredValue().AsString(), *c.stored);
        }
        EXPECT_EQ(table.FieldByName("NAME")->AsString(), kJose);
        // Neither the spoiled field nor its neighbours may throw when turned into a Variant.
        for (TField* field : table.Fields()) EXPECT_NO_THROW((void)field->AsVariant()) << field->FieldName().toStdString();
        // The list belongs to the current record: it names the patched field here and is empty
        // after Next, though STAMP is blank there.
        EXPECT_EQ(table.InvalidDateFields(), c.stored ? QStringList() : QStringList{c.field});
        table.Next();
        EXPECT_EQ(table.InvalidDateFields(), QStringList());  // blank dates are no fault
    }
}

TEST(DbfReader, RefusesChanges) {
    TTable table;
    table.SetTableName(DbfFixture("people.dbf"));
    table.Open();
    // Edit itself refuses, before a value could be assigned.
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_THROW(table.Delete(), EDatabaseError);
}

}  // namespace
