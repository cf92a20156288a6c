// The data-set layer's portable statements as the server runs them.
#include "EngineFixtures.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgNative.h"

#include <gtest/gtest.h>

using namespace qor::db;

// Texts are compared whole, so spacing and letter case count too: quoted names are expected in
// lower case, while unquoted names and string literals keep their spelling.
TEST(ServerSql, PortableStatementsBecomeTheServersOwn)
{
    const std::vector<TableDef> tables = test::FixtureTables();
    // Ignores case because statements may spell a table's name differently from its definition.
    // Each hit is a fresh copy that the returned pointer owns, independent of the vector.
    const TableLookup lookup = [&](const QString& name) -> std::shared_ptr<const TableDef> {
        for (const TableDef& def : tables)
            if (def.name.compare(name, Qt::CaseInsensitive) == 0) return std::make_shared<TableDef>(def);
        // Null means the table is unknown; the join with Nowhere expects its star to stay
        // unexpanded.
        return nullptr;
    };
    struct Case {
        const char* native;
        const char* server;
    };
    // SQLite sorts nulls as the smallest values and PostgreSQL as the largest, so an ascending key
    // gains NULLS FIRST and a descending one NULLS LAST, unless the statement already says where
    // nulls go.
    const Case cases[] = {
        {R"(SELECT rowid, "LastName" FROM "Person" WHERE "LastName" COLLATE NOCASE = ?)",
         R"(SELECT rowid, "lastname" FROM "person" WHERE ("lastname")::citext = ?)"},
        {R"(SELECT 1 FROM t WHERE substr("A", 1, ?) COLLATE NOCASE = ? AND 'x COLLATE NOCASE' = "B")",
         R"(SELECT 1 FROM t WHERE (substr("a", 1, ?))::citext = ? AND 'x COLLATE NOCASE' = "b")"},
        {R"(SELECT a FROM t ORDER BY "A" COLLATE NOCASE DESC, rowid DESC LIMIT ? OFFSET ?)",
         R"(SELECT a FROM t ORDER BY ("a")::citext DESC NULLS LAST, rowid DESC LIMIT ? OFFSET ?)"},
        {"SELECT a FROM t ORDER BY a, b ASC, c NULLS LAST", "SELECT a FROM t ORDER BY a NULLS FIRST, b ASC NULLS FIRST, c NULLS LAST"},
        // The row id, never null, keeps the place its primary key and the indexes that end in it have.
        {"SELECT a FROM t ORDER BY a, rowid ASC", "SELECT a FROM t ORDER BY a NULLS FIRST, rowid ASC"},
        {"SELECT a FROM t ORDER BY rowid LIMIT 1", "SELECT a FROM t ORDER BY rowid LIMIT 1"},
        {"SELECT a FROM t ORDER BY rowid + 1, t.rowid", "SELECT a FROM t ORDER BY rowid + 1 NULLS FIRST, t.rowid NULLS FIRST"},
        {"select * from Places where Id > 1", R"(select "id", "name", "bond" from Places where Id > 1)"},
        {"select p.*, count(*) from Places p, Person x",
         R"(select p."id", p."name", p."bond", count(*) from Places p, Person x)"},
        {"select * from Places join Nowhere on 1 = 1", "select * from Places join Nowhere on 1 = 1"},
        {"select * from (select 1) s", "select * from (select 1) s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(postgres::NativeToServer(c.native, lookup), QString(c.server)) << c.native;
}

TEST(ServerSql, PlaceholdersAreNumberedOutsideQuotesAndComments)
{
    // Of the seven question marks only three become parameters. The newline matters: it ends the
    // line comment, so the marks after it are looked at again and become $2 and $3.
    EXPECT_EQ(postgres::PgConnection::NumberedParameters("SELECT ?, '?', \"a?\" -- ?\n, /* ? */ ? FROM t WHERE x = ?"),
              QByteArray("SELECT $1, '?', \"a?\" -- ?\n, /* ? */ $2 FROM t WHERE x = $3"));
}
