// LIKE as the system writes it: case by the column's type, wildcards, escapes, and patterns
// typed by users that must neither hang nor crash the program.
#include "EngineFixtures.h"
#include "platform/db/EADSDatabaseError.h"

#include <gtest/gtest.h>

using namespace qor::db;

namespace {

int Count(Database& db, const QString& where, const std::vector<Variant>& params = {})
{
    return db.Query("select count(*) from Person where " + where, params).rows.at(0).at(0).AsInteger();
}

}  // namespace

TEST(LikeTest, WildcardsEscapesAndCaseFollowTheColumn)
{
    test::FixtureFolder folder;
    Database& db = folder.Db();
    const char* const names[] = {"Smith", "smith", "a*b", "a?b", "[x]", "50%", "Zoë", "a_b"};
    for (const char* name : names)
        db.Execute("insert into Person (LastName, FirstName) values (?, ?)", {QString::fromUtf8(name), QString::fromUtf8(name)});
    struct Case {
        const char* where;
        int rows;
        std::vector<Variant> params;
    };
    const std::vector<Case> cases = {
        // FirstName respects case, LastName ignores ASCII case
        {"FirstName like 'Smi%'", 1, {}},           {"LastName like 'SMI%'", 2, {}},
        {"FirstName not like 'S%'", 7, {}},         {"LastName not like 's%'", 6, {}},
        {"FirstName like ?", 1, {Variant("s_ith")}},
        // GLOB's own wildcards are plain characters in a LIKE pattern
        {"FirstName like 'a*b'", 1, {}},            {"FirstName like 'a?b'", 1, {}},
        {"FirstName like '[x]'", 1, {}},            {"FirstName like 'a_b'", 3, {}},
        {"FirstName like '%]'", 1, {}},
        // escapes, literal or bound
        {"FirstName like '50!%' escape '!'", 1, {}}, {"FirstName like 'a!_b' escape '!'", 1, {}},
        {"FirstName like ? escape ?", 1, {Variant("a#_%"), Variant("#")}},
        {"FirstName like 'x!' escape '!'", 0, {}},
        // one character is one letter, also beyond ASCII
        {"FirstName like 'Zo_'", 1, {}},            {"FirstName like 'ZO_'", 0, {}},
        {"FirstName like null", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count(db, c.where, c.params), c.rows) << c.where;
    EXPECT_THROW(Count(db, "FirstName like ? escape ?", {Variant("a"), Variant("##")}), EADSDatabaseError);
}

// Patterns of many wildcards take time in proportion to pattern and text, not exponential time.
TEST(LikeTest, PathologicalPatternsAnswerAtOnce)
{
    test::FixtureFolder folder;
    Database& db = folder.Db();
    const QString run = QString(40, u'a');
    db.Execute("insert into Person (LastName, FirstName, Notes) values (?, ?, ?)", {run, run, run});
    const QString hopeless = QStringLiteral("%a").repeated(10) + "%b";
    const QString matching = QStringLiteral("%a").repeated(20) + "%";
    for (const char* column : {"LastName", "FirstName", "Notes"}) {
        EXPECT_EQ(Count(db, QString(column) + " like '" + hopeless + "'"), 0) << column;
        EXPECT_EQ(Count(db, QString(column) + " like ?", {hopeless}), 0) << column;
        EXPECT_EQ(Count(db, QString(column) + " like '" + matching + "'"), 1) << column;
    }
}

// A pattern beyond the engine's limit (50,000 bytes) is refused with a clear error; the program
// goes on and the database keeps answering.
TEST(LikeTest, AHugePatternIsRefusedNotACrash)
{
    test::FixtureFolder folder;
    Database& db = folder.Db();
    db.Execute("insert into Person (LastName, FirstName) values ('ab', 'ab')");
    const QString huge = QStringLiteral("%_").repeated(200000);
    for (const char* column : {"LastName", "FirstName"}) {
        try {
            Count(db, QString(column) + " like ?", {huge});
            ADD_FAILURE() << column << ": no error";
        } catch (const EADSDatabaseError& error) {
            EXPECT_TRUE(error.Message.contains("pattern too complex")) << error.Message.toStdString();
        }
    }
    EXPECT_EQ(Count(db, "FirstName like ?", {QStringLiteral("%_").repeated(1000)}), 0);
    EXPECT_EQ(Count(db, "FirstName like ?", {QStringLiteral("%_%_")}), 1);
}
