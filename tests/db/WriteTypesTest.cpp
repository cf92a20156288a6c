// The types of a write's values as its table's definition tells them, read from the forms the
// write builder makes.
#include "EngineFixtures.h"
#include "platform/db/postgres/PgValues.h"
#include "platform/db/postgres/PgWriteTypes.h"

#include <gtest/gtest.h>

using namespace qor::db;
using namespace qor::db::postgres;

namespace {

// The six columns have six different types, so a value tied to the wrong column shows up as a
// wrong type.
TableDef Table()
{
    using test::Field;
    return TableDef{"Person",
                    {Field("LastName", aftCharacter, 20), Field("PersonID", aftInteger), Field("Posted", aftLogical),
                     Field("Amount", aftMoney), Field("DeathDate", aftDate), Field("Photo", aftBinary)},
                    {},
                    QString()};
}

}  // namespace

TEST(WriteTypesTest, AWritesTableIsTheOneItsTextNames)
{
    // The name comes back without its quotes but otherwise as written: Person keeps its capital,
    // and a doubled quote inside the name becomes a single one.
    EXPECT_EQ(WrittenTable(R"(INSERT INTO "person" ("lastname") VALUES ($1))"), "person");
    EXPECT_EQ(WrittenTable("  update Person SET LastName = $1"), "Person");
    EXPECT_EQ(WrittenTable(R"(DELETE FROM "odd ""name""" WHERE rowid = $1)"), R"(odd "name")");
    EXPECT_EQ(WrittenTable("SELECT * FROM Person"), "");
    // A statement that begins with WITH names no table, even though it inserts inside.
    EXPECT_EQ(WrittenTable("WITH w AS (INSERT INTO Person DEFAULT VALUES RETURNING 1) SELECT * FROM w"), "");
}

TEST(WriteTypesTest, AValueTakesTheTypeOfTheColumnTheTextTiesItTo)
{
    const TableDef table = Table();
    struct Case {
        const char* sql;
        std::vector<unsigned> types;
    };
    // A type of 0 means that the text ties the value to no single column: it stands in an
    // expression or a cast, is used twice, or is compared with a column of another table. Types
    // are listed by parameter number, so VALUES ($2, $1) for LastName and PersonID gives Int4
    // first. A rowid counts as Int8.
    const Case cases[] = {
        {R"(INSERT INTO "person" ("lastname", "personid", "posted") VALUES ($1, $2, $3) RETURNING rowid)",
         {pgtype::Text, pgtype::Int4, pgtype::Bool}},
        {R"(INSERT INTO "person" ("amount", "lastname") VALUES ($1, 'x') RETURNING rowid, (("posted" = $2)))",
         {pgtype::Numeric, pgtype::Bool}},
        {R"(UPDATE "person" SET "deathdate" = $1, "photo" = $2 WHERE rowid = $3 RETURNING rowid, "lastname")",
         {pgtype::Date, pgtype::Bytea, pgtype::Int8}},
        {"UPDATE Person SET Unknown = $1, LastName = lower($2) WHERE PersonID > $3", {0, 0, 0}},
        {"UPDATE Person SET LastName = $1 WHERE Posted = $1", {0}},
        {"INSERT INTO Person (LastName, PersonID) VALUES ($2, $1)", {pgtype::Int4, pgtype::Text}},
        {"INSERT INTO Person (LastName, PersonID) SELECT $1, $2", {0, 0}},
        {"INSERT INTO Person (LastName, \"a,b\", PersonID) VALUES ($1, $2, $3)", {0, 0, 0}},
        {"INSERT INTO Person (LastName, PersonID) VALUES ('a,b', $1)", {0}},
        {"UPDATE Person SET LastName = $1 FROM Other o WHERE o.PersonID = $2 AND Posted = $3", {pgtype::Text, 0, pgtype::Bool}},
        {"UPDATE Person SET LastName = $1 || 'x', PersonID = $2::integer WHERE 'p' || PersonID = $3", {0, 0, 0}},
        {"UPDATE Person SET LastName=$1,PersonID=$2 WHERE(Posted=$3)", {pgtype::Text, pgtype::Int4, pgtype::Bool}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The number of expected types also tells the function how many parameters the statement
        // has.
        EXPECT_EQ(TiedParameterTypes(c.sql, table, static_cast<int>(c.types.size())), c.types);
    }
}

TEST(WriteTypesTest, AValueGoesInAlikeWhereItsTextIsTheOneItsTypeReads)
{
    struct Case {
        Variant value;
        unsigned type;
        bool alike;
    };
    // The same value can differ by type: an empty string goes in alike as Text but not as Int4 or
    // Date, 0 and 1 do as Bool but 2 does not, and a Currency does as Float8 but not as Numeric.
    const Case cases[] = {
        {Variant("Roe"), pgtype::Int4, true},  {Variant(""), pgtype::Text, true},
        {Variant(""), pgtype::Int4, false},    {Variant(""), pgtype::Date, false},
        {Variant(1), pgtype::Bool, true},      {Variant(0), pgtype::Bool, true},
        {Variant(2), pgtype::Bool, false},     {Variant(true), pgtype::Bool, true},
        {Variant(Currency(12.5)), pgtype::Numeric, false}, {Variant(Currency(12.5)), pgtype::Float8, true},
        {Variant("ab"), pgtype::Bytea, false}, {Variant(), pgtype::Bytea, true},
        {Variant::FromDateTime(0), pgtype::Int4, true},
    };
    for (const Case& c : cases) {
        // The trace names both the value and the type, since several cases share a value.
        SCOPED_TRACE(c.value.AsString().toStdString() + " as " + std::to_string(c.type));
        EXPECT_EQ(SentAlikeAs(c.value, c.type, false), c.alike);
    }
}
