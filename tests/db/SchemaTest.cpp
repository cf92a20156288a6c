/*
 * Checks the table definitions returned by Schema() against what other code relies on: which
 * tables, fields and indexes exist, with what types, sizes, positions and defaults. No database is
 * opened; the tests read the definitions in memory and share no state, so they can run in any
 * order. One test walks the whole schema and checks its internal consistency, while the others
 * compare chosen entries with expected values listed in the test. Three small helpers take index
 * expressions apart, find a table or stop the test, and give a field's place in its table.
 */
#include "platform/db/Schema.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace qor::db;

namespace {

// The field names an index expression refers to: "A;B", "A+B" or "UPPER(A)".
QStringList IndexFields(const QString& expression)
{
    QStringList fields;
    for (QString part : expression.split(QRegularExpression(QStringLiteral("[;+]")))) {
        part = part.trimmed();
        // A function call is reduced to its argument: for "UPPER(Name)" the text after the bracket
        // is "Name)", and cutting at the closing bracket leaves "Name". A part without a bracket
        // is kept whole. An empty expression still yields one empty entry, so callers may take
        // first() of the list.
        const int open = part.indexOf(QLatin1Char('('));
        if (open >= 0)
            part = part.mid(open + 1).section(QLatin1Char(')'), 0, 0).trimmed();
        fields << part;
    }
    return fields;
}

// Throws instead of returning null, so callers can use the result without a check; GoogleTest
// reports the exception as a failure of the running test. The reference is to the schema's own
// definition, not to a copy.
const TableDef& Table(const char* name)
{
    const TableDef* table = FindTableDef(QString::fromLatin1(name));
    if (!table)
        throw std::runtime_error(std::string("missing table ") + name);
    return *table;
}

// Counts from 1, so that 0 can mean the field is not in the table. Names are compared without
// regard to case.
int Position(const TableDef& table, const QString& field)
{
    for (size_t i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

}  // namespace

TEST(Schema, HoldsEveryTableTheSystemOpens)
{
    const char* names[] = {
        "Person", "Places", "Professional", "PersonEr", "Funeral", "Atneed", "Preneed",
        "StdService", "AnXactions", "PnXactions", "StdXactions", "Stock", "salecodes", "books",
        "Payor", "System", "NextNumber", "DropDown", "Details", "Disposition", "Military",
        "Service", "Pictures", "Vespra", "Relationships", "RB", "verses", "prayerverse",
        "ackverses"};
    // EXPECT rather than ASSERT, so one run lists each missing table by name.
    for (const char* name : names)
        EXPECT_NE(FindTableDef(QString::fromLatin1(name)), nullptr) << name;
}

TEST(Schema, DefinitionsAreConsistent)
{
    QSet<QString> tableNames;
    // Names are collected in lower case because lookups ignore case: two entries that differ in
    // case alone would be duplicates to a caller.
    for (const TableDef& table : Schema()) {
        SCOPED_TRACE(table.name.toStdString());
        // Names are stored without the ".adt" ending, although FindTableDef accepts a name that
        // carries it.
        EXPECT_FALSE(table.name.endsWith(QLatin1String(".adt"), Qt::CaseInsensitive));
        EXPECT_FALSE(tableNames.contains(table.name.toLower()));
        tableNames << table.name.toLower();
        // ASSERT leaves the whole test, so tables after an empty one are not checked in that run.
        ASSERT_FALSE(table.fields.empty());

        QSet<QString> fieldNames;
        for (const FieldDef& field : table.fields) {
            EXPECT_FALSE(fieldNames.contains(field.name.toLower())) << field.name.toStdString();
            fieldNames << field.name.toLower();
            const bool character = field.type == aftCharacter || field.type == aftCiCharacter;
            // Works in both directions: a character field needs a length above 0, and a field of
            // another type must leave its length at 0.
            EXPECT_EQ(character, field.length > 0) << field.name.toStdString();
            if (field.type != aftDouble) {
                EXPECT_EQ(field.decimals, 0) << field.name.toStdString();
            }
        }

        QSet<QString> indexNames;
        for (const IndexDef& index : table.indexes) {
            EXPECT_FALSE(indexNames.contains(index.name.toLower())) << index.name.toStdString();
            indexNames << index.name.toLower();
            // Each part of a compound expression is looked up, so "A;B" fails if either A or B is
            // no field of this table.
            for (const QString& field : IndexFields(index.expression))
                EXPECT_NE(table.FindField(field), nullptr)
                    << index.name.toStdString() << " names " << field.toStdString();
        }
        // A table may go without a primary index, but a name given here must be one of its
        // indexes.
        if (!table.primaryIndex.isEmpty()) {
            EXPECT_NE(table.FindIndex(table.primaryIndex), nullptr);
        }
    }
}

// Index names the code asks for; the ID scans read the field named like the index, so those
// indexes must be unique and keyed on the field of their own name.
TEST(Schema, HasTheIndexesTheCodeAsksFor)
{
    // firstField is the leading field of the index expression, which can differ from the index
    // name: index "Name" of Professional starts with LastFirstMiddle. recordId marks the indexes
    // used for ID scans, which get the two extra checks in the loop.
    struct Case { const char* table; const char* index; const char* firstField; bool recordId; };
    const Case cases[] = {
        {"Person", "PersonId", "PersonID", true},       {"Places", "Id", "ID", true},
        {"Professional", "ID", "ID", true},              {"Payor", "PayorID", "PayorID", true},
        {"atneed", "ID", "ID", true},                    {"Preneed", "PreneedID", "PreneedID", true},
        {"StdService", "ID", "ID", true},                {"Person", "LastFirstMiddle", "LastFirstMiddle", false},
        {"Person", "SSN", "SSN", false},                 {"PersonEr", "PersonID", "PersonID", false},
        {"PersonEr", "ContractID", "ContractID", false}, {"PersonEr", "DECEASEDID", "DeceasedID", false},
        {"Funeral", "DeceasedID", "DeceasedID", false},  {"Funeral", "FUNERAL NO", "FuneralNo", false},
        {"Atneed", "LocationId", "LocationID", false},   {"Atneed", "DirectorID", "DirectorID", false},
        {"Preneed", "LocationId", "LocationID", false},  {"Preneed", "DirectorID", "DirectorID", false},
        {"Preneed", "ID", "PreneedID", false},           {"Places", "Name", "Name", false},
        {"Professional", "Name", "LastFirstMiddle", false}, {"AnXactions", "ID", "ID", false},
        {"PnXactions", "ID", "ID", false},               {"StdXactions", "ID", "ID", false},
        {"AnXactions", "CONTRACT ORDER", "ContractNo", false}, {"books", "Location", "Location", false},
        {"books", "SALECODE", "SaleCode", false},        {"salecodes", "SaleCode", "SaleCode", false},
        {"DropDown", "TypeItem", "Type", false},         {"Relationships", "Relationship", "Relationship", false},
        {"Service", "DECEASEDID", "DeceasedID", false},  {"Disposition", "DECEASEDID", "DeceasedID", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.index);
        const IndexDef* index = Table(c.table).FindIndex(QString::fromLatin1(c.index));
        ASSERT_NE(index, nullptr);
        // Only the leading term is compared, so further terms may be added to an expression
        // without failing here; a new leading term fails.
        EXPECT_EQ(IndexFields(index->expression).first().compare(QLatin1String(c.firstField), Qt::CaseInsensitive), 0);
        if (c.recordId) {
            EXPECT_TRUE(index->unique);
            EXPECT_NE(Table(c.table).FindField(QString::fromLatin1(c.index)), nullptr);
        }
    }
    // The stock upgrade rebuilds this index unless its expression reads "stock".
    const IndexDef* stock = Table("Stock").FindIndex(QStringLiteral("stock"));
    ASSERT_NE(stock, nullptr);
    // Lower-cased before comparing, so the spelling is free, but an added term or a function
    // around the field would fail.
    EXPECT_EQ(stock->expression.toLower(), QStringLiteral("stock"));
    EXPECT_TRUE(stock->caseInsensitive);
    EXPECT_TRUE(Table("Funeral").FindIndex(QStringLiteral("REVERSEDATE"))->descending);
}

// A new table must already have what the upgrades add, where they add it, so that an
// upgrade run on it changes nothing and upgraded tables match new ones.
TEST(Schema, ContainsUpgradeFieldsAtTheirPositions)
{
    // The meaning of size depends on the type: decimals for aftDouble, length for the rest. A
    // position counts from 1, and 0 means that the place is not checked.
    struct Case { const char* table; const char* field; TAdsFieldType type; int size; int position; };
    const Case cases[] = {
        {"system", "LastFuneralNo", aftCiCharacter, 15, 8},
        {"system", "LastPreneedNo", aftCiCharacter, 15, 9},
        {"PersonEr", "ObitOrderStr", aftCiCharacter, 15, 7},
        {"Preneed", "TaxRate3", aftDouble, 4, 51},
        {"StdService", "TaxRate3", aftDouble, 4, 22},
        {"Payor", "Prefix", aftCiCharacter, 10, 4},
        {"Payor", "FirstName", aftCiCharacter, 20, 5},
        {"Payor", "MiddleName", aftCiCharacter, 20, 6},
        {"Payor", "LastName", aftCiCharacter, 20, 7},
        {"Payor", "Suffix", aftCiCharacter, 10, 8},
        {"Atneed", "TaxRate3", aftDouble, 4, 0},
        {"details", "StateFileNo", aftCiCharacter, 15, 0},
        {"details", "EdrsNo", aftCiCharacter, 15, 0},
        {"Service", "Xml", aftMemo, 0, 0},
        {"Vespra", "MemorialBack", aftMemo, 0, 0},
        {"Places", "LogoImage", aftBinary, 0, 0},
        {"funeral", "CustomGroup", aftCiCharacter, 20, 0},
        {"funeral", "FuneralNo", aftCiCharacter, 15, 0},
        {"preneed", "Director", aftCiCharacter, 40, 0},
        {"preneed", "OriginalCharge", aftDouble, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const TableDef& table = Table(c.table);
        const FieldDef* field = table.FindField(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->type, c.type);
        // For Preneed's TaxRate3 this compares decimals with 4; for Payor's Prefix it compares
        // length with 10. Memo and binary fields expect a length of 0.
        EXPECT_EQ(c.type == aftDouble ? field->decimals : field->length, c.size);
        if (c.position > 0) {
            // Adding or removing a field ahead of a listed one shifts it and fails here: Payor's
            // Prefix must stay fourth, with FirstName directly after it.
            EXPECT_EQ(Position(table, field->name), c.position);
        }
    }
    // The renaming upgrades look for the old names; a new table has none of them.
    for (const char* old : {"Name", "ContractTotal", "UnfundedAmount", "PayorName", "CounselorName", "CounselorID",
                            "LocationName"})
        EXPECT_EQ(Table("Preneed").FindField(QString::fromLatin1(old)), nullptr) << old;
    EXPECT_EQ(Table("Funeral").FindField(QStringLiteral("Group")), nullptr);
    EXPECT_EQ(Table("Funeral").FindField(QStringLiteral("DeceasedName"))->length, 40);
}

TEST(Schema, KeepsDictionaryDefaultsOfLogicalFields)
{
    // Defaults are held as text. A field without one has an empty string, which differs from
    // "false", as OnObit below shows.
    EXPECT_EQ(Table("Atneed").FindField(QStringLiteral("AccrueFromGrace"))->defaultValue, QStringLiteral("true"));
    EXPECT_EQ(Table("Atneed").FindField(QStringLiteral("BadDebt"))->defaultValue, QStringLiteral("false"));
    EXPECT_EQ(Table("AnXactions").FindField(QStringLiteral("Posted"))->defaultValue, QStringLiteral("false"));
    // The relatives table sets these only for its own rows; other link rows stay off the obituary.
    EXPECT_TRUE(Table("PersonEr").FindField(QStringLiteral("OnObit"))->defaultValue.isEmpty());
    // Tests the first field by place, not by name, so the counter must stay at the front of
    // NextNumber.
    EXPECT_EQ(Table("NextNumber").fields.front().type, aftAutoInc);
}

TEST(Schema, FindsTablesFieldsAndIndexesWhateverTheSpelling)
{
    const TableDef* person = FindTableDef(QStringLiteral("Person.adt"));
    ASSERT_NE(person, nullptr);
    // Compares pointers: each spelling must lead to the same definition object, not merely to an
    // equal one.
    EXPECT_EQ(FindTableDef(QStringLiteral("PERSON")), person);
    EXPECT_EQ(FindTableDef(QStringLiteral("person.ADT")), person);
    // A near match is not enough, and a null name finds nothing rather than failing.
    EXPECT_EQ(FindTableDef(QStringLiteral("Persons")), nullptr);
    EXPECT_EQ(FindTableDef(QString()), nullptr);
    // The definition carries the schema's own spelling, whatever spelling was asked for; the field
    // lookup below does the same.
    EXPECT_EQ(FindTableDef(QStringLiteral("PNXACTIONS.adt"))->name, QStringLiteral("PnXactions"));

    EXPECT_EQ(person->FindField(QStringLiteral("personid"))->name, QStringLiteral("PersonID"));
    EXPECT_EQ(person->FindField(QStringLiteral("NoSuchField")), nullptr);
    EXPECT_EQ(person->FindIndex(QStringLiteral("NoSuchIndex")), nullptr);
}
