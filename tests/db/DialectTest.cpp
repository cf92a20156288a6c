// The dialect adapter on statement texts: what it changes and what it must leave alone.
#include "EngineFixtures.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

using namespace qor::db;

namespace {

// Adapts against the fixture tables, so every rewrite that depends on a column type follows the
// types declared in FixtureTables. For example, LastName ignores letter case and FirstName
// respects it. The context list names the tables to search when the text is a bare condition with
// no FROM of its own.
QString Adapt(const QString& sql, const QStringList& context = {})
{
    return AdaptSql(sql, test::FixtureLookup, context);
}

}  // namespace

// The joined token texts must give back the input exactly. Code that copies tokens it does not
// change can then lose no blank, comment or line break. The sample packs in doubled quotes inside
// a string and inside a quoted name, a bracketed name with a blank, both comment forms and a
// two-character operator.
TEST(DialectTest, TokensCoverTheWholeText)
{
    const QString sql = "select 'it''s -- no comment', \"a\"\"b\", [x y] from t -- note\n/* block */ where a<>1";
    QString joined;
    for (const SqlToken& token : TokenizeSql(sql))
        joined += token.text;
    EXPECT_EQ(joined, sql);
    // A doubled quote does not end the literal, so 'it''s' is one token. The token text keeps the
    // outer quotes and the doubling; it is source text, not the unescaped value.
    const auto tokens = TokenizeSql("x = 'it''s'");
    EXPECT_EQ(tokens.back().kind, SqlTokenKind::String);
    EXPECT_EQ(tokens.back().text, "'it''s'");
}

// Compares whole statements, so the spacing and letter case of untouched parts are checked along
// with the rewrites. FixtureLookup knows no tables named t, x or y, so the cases that use them
// cover rewrites that work without column types.
TEST(DialectTest, RewritesTheServerDialect)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Dates are read month first: '3/7/2008' set on DeathDate becomes '2008-03-07', while the same
    // text compared with LastName stays. Each concat argument is wrapped in ifnull because ||
    // gives null when either side is null; a nested concat is rewritten first and then wrapped as
    // a whole. For LIKE as GLOB, 'a_*?[%' is traced character by character: a stays, _ becomes ?,
    // the literal *, ? and [ each go into brackets, and % becomes *, which gives 'a?[*][?][[]*'. A
    // pattern that is not a plain literal goes through qor_glob when the statement runs.
    const Case cases[] = {
        // dates only against date columns, in every comparison form
        {"select * from Person where DeathDate >= '9/1/2008' and DeathDate <= '10/31/2008'",
         "select * from Person where DeathDate >= '2008-09-01' and DeathDate <= '2008-10-31'"},
        {"select * from Person where '1/2/2008' < DeathDate", "select * from Person where '2008-01-02' < DeathDate"},
        {"select * from Person p where p.DeathDate between '1/1/2008' and '12/31/2008'",
         "select * from Person p where p.DeathDate between '2008-01-01' and '2008-12-31'"},
        {"select * from Person where DeathDate in ('1/1/2008', '2/1/2008')",
         "select * from Person where DeathDate in ('2008-01-01', '2008-02-01')"},
        {"update Person set DeathDate = '3/7/2008' where LastName = '3/7/2008'",
         "update Person set DeathDate = '2008-03-07' where LastName = '3/7/2008'"},
        {"insert into Person (LastName, DeathDate) values ('1/2/2008', '1/2/2008')",
         "insert into Person (LastName, DeathDate) values ('1/2/2008', '2008-01-02')"},
        {"select * from Funeral where Arrived >= '10/1/2008 2:30 PM'",
         "select * from Funeral where Arrived >= '2008-10-01 14:30:00'"},
        {"select * from AnXactions xactions where xactions.date <= '2/30/2008'",  // no such day: stays
         "select * from AnXactions xactions where xactions.date <= '2/30/2008'"},
        {"select * from Person where DeathDate = ''", "select * from Person where DeathDate = ''"},
        // character columns keep no trailing blanks; memo columns and other texts keep theirs
        {"update Person set LastName = 'Smith  ', Notes = 'a  ' where FirstName = 'Al '",
         "update Person set LastName = 'Smith', Notes = 'a  ' where FirstName = 'Al'"},
        {"insert into Person (LastName, Notes) values ('O''Hara ', ' x ')",
         "insert into Person (LastName, Notes) values ('O''Hara', ' x ')"},
        {"select 'x  ' from Person where LastName like 'a %'", "select 'x  ' from Person where LastName like 'a %'"},
        // booleans, functions, top, table file names
        {"select * from Funeral where HasPreneed = True and IsAtneed = False",
         "select * from Funeral where HasPreneed = 1 and IsAtneed = 0"},
        {"select lcase(a), ucase(b), Substring(c, 1, 80) from t",
         "select lower(a), upper(b), substr(c, 1, 80) from t"},
        {"select concat(concat(trim(City), ', '), trim(State)) from t",
         "select (ifnull((ifnull(trim(City), '') || ifnull(', ', '')), '') || ifnull(trim(State), '')) from t"},
        {"select convert(Id, SQL_CHAR), convert(Code, SQL_INTEGER) from t",
         "select CAST(Id AS TEXT), CAST(Code AS INTEGER) from t"},
        {"select * from t where Empty(x)", "select * from t where ((x) IS NULL OR rtrim(x) = '')"},
        {"select top 1 DeceasedName from Funeral order by DeathDate desc",
         "select DeceasedName from Funeral order by DeathDate desc LIMIT 1"},
        {"select * from x where id in (select top 5 id from y order by id) and a = 1",
         "select * from x where id in (select id from y order by id LIMIT 5) and a = 1"},
        {"select * from person.adt where x = 1", "select * from person where x = 1"},
        {"select * from \"Person.adt\"", "select * from \"Person\""},
        // quotes and comments are left alone
        {"select 'True', \"False\" from t -- True lcase(x)\n", "select 'True', \"False\" from t -- True lcase(x)\n"},
        {"select 'Empty(x) 1/2/2008' from Person /* DeathDate = '1/2/2008' */",
         "select 'Empty(x) 1/2/2008' from Person /* DeathDate = '1/2/2008' */"},
        // like keeps the engine's case folding on case-insensitive columns; elsewhere it
        // respects case as GLOB, whose wildcards stand literally where the pattern has them
        {"select * from Person where LastName like 'smi%' and FirstName like 'Jo%'",
         "select * from Person where LastName like 'smi%' and FirstName GLOB 'Jo*'"},
        {"select * from Person where LastName not like 'a%'", "select * from Person where LastName not like 'a%'"},
        {"select * from Person p where p.FirstName not like 'a_*?[%' and x = 1",
         "select * from Person p where p.FirstName not GLOB 'a?[*][?][[]*' and x = 1"},
        {"select * from Person where FirstName like '50!%%' escape '!' or 1 = 0",
         "select * from Person where FirstName GLOB '50%*' or 1 = 0"},
        {"select * from Person where lcase(FirstName) like ? escape ?",
         "select * from Person where lower(FirstName) GLOB qor_glob(?, ?)"},
        {"select case when Notes like lcase(x) then 1 end from Person",
         "select case when Notes GLOB qor_glob(lower(x)) then 1 end from Person"},
    };
    // All cases share one assertion line, so the input text is printed to tell which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(Adapt(c.in), QString(c.out)) << c.in;
}

// A condition alone names no table, so column types can come only from the context list.
TEST(DialectTest, ConditionsUseTheirContextTable)
{
    // DeathDate is found in Person as a date column, which is what allows the literal next to it
    // to be rewritten.
    EXPECT_EQ(Adapt("DeathDate >= '10/1/2008' and Deceased = True", {"Person"}),
              "DeathDate >= '2008-10-01' and Deceased = 1");
    EXPECT_EQ(Adapt("DeathDate >= '10/1/2008'"), "DeathDate >= '10/1/2008'");  // no table known: left as is
}

// In SQLite the target of an UPDATE is already part of the statement, and naming it again in FROM
// would join a second instance of the table. The adapter therefore takes the target out of the
// join and moves its ON condition into WHERE. SQLite also accepts only bare column names on the
// left of SET, so the qualifier is dropped there.
TEST(DialectTest, UpdateWithTheTargetRepeatedInTheJoin)
{
    // Only the assigned column loses its table name: Atneed.FuneralNo becomes FuneralNo, while
    // Funeral.FuneralNo on the right keeps its own. The two blanks before WHERE belong to the
    // expected text.
    EXPECT_EQ(Adapt("Update Atneed set Atneed.FuneralNo = Funeral.FuneralNo from Funeral inner join Atneed on "
                    "Funeral.deceasedid = Atneed.DeceasedId"),
              "Update Atneed set FuneralNo = Funeral.FuneralNo from Funeral  WHERE Funeral.deceasedid = Atneed.DeceasedId");
    // When the statement already has a WHERE, the join condition and the old condition are each
    // put in parentheses and linked with AND, so an OR inside one of them could not change how the
    // other applies. The date in the old condition is still converted.
    EXPECT_EQ(Adapt("update Funeral set DeceasedName = x from Person inner join Funeral on deceasedid = "
                    "Person.personid where Person.DeathDate > '1/1/2008'"),
              "update Funeral set DeceasedName = x from Person where (deceasedid = Person.personid ) AND "
              "(Person.DeathDate > '2008-01-01')");
    // The target may also stand first in the join. Person then remains as the FROM table and the
    // condition moves as before.
    EXPECT_EQ(Adapt("update Funeral set DeceasedName = x from Funeral inner join Person on deceasedid = Person.personid"),
              "update Funeral set DeceasedName = x from Person  WHERE deceasedid = Person.personid");
    // With an alias on the target the statement is left for the engine to refuse.
    EXPECT_EQ(Adapt("update Funeral set DeceasedName = x from Person p inner join Funeral f on f.deceasedid = p.personid"),
              "update Funeral set DeceasedName = x from Person p inner join Funeral f on f.deceasedid = p.personid");
    // There is no join here, yet the qualifier still goes. It is matched to the target without
    // regard to letter case (places against Places), and personer need not be a known table.
    EXPECT_EQ(Adapt("update Places set places.name = 'x' from personer where personid = id"),
              "update Places set name = 'x' from personer where personid = id");
}

// A LIKE or a call that reaches the end of the statement is adapted once, and what the
// statement gains at its end (a moved join condition, a limit) comes once, after it.
TEST(DialectTest, RewritesThatReachTheEndOfTheStatement)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The first two cases differ only in the matched column. LastName ignores case and keeps LIKE;
    // FirstName respects case and becomes GLOB, with qor_glob around the pattern because its text
    // is known only per row. In the top 5 cases LIMIT has to come after the last closing
    // parenthesis, since inside the call it would break the statement.
    const Case cases[] = {
        {"update Funeral set DeceasedName = p.LastName from Person p inner join Funeral on p.LastName like p.FirstName",
         "update Funeral set DeceasedName = p.LastName from Person p  WHERE p.LastName like p.FirstName"},
        {"update Funeral set DeceasedName = p.LastName from Person p inner join Funeral on p.FirstName like p.LastName",
         "update Funeral set DeceasedName = p.LastName from Person p  WHERE p.FirstName GLOB qor_glob(p.LastName)"},
        {"update Funeral set DeceasedName = x from Person inner join Funeral on lcase(FirstName) like lcase(x)",
         "update Funeral set DeceasedName = x from Person  WHERE lower(FirstName) GLOB qor_glob(lower(x))"},
        {"select top 5 LastName from Person where FirstName like lcase(LastName)",
         "select LastName from Person where FirstName GLOB qor_glob(lower(LastName)) LIMIT 5"},
        {"select top 5 LastName from Person where LastName = concat(FirstName, 'x')",
         "select LastName from Person where LastName = (ifnull(FirstName, '') || ifnull('x', '')) LIMIT 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Adapt(c.in), QString(c.out)) << c.in;
}

TEST(DialectTest, ProcedureCalls)
{
    // The two calls in this test spell the keywords in different letter case, and both must be
    // recognised.
    const auto pack = ParseProcedureCall("Execute Procedure sp_PackTable('person.adt')");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->name, "sp_PackTable");
    EXPECT_EQ(pack->args, QStringList({"person.adt"}));
    // Arguments come back as values, not as SQL text: 'Fun''eral' loses its quotes and its
    // doubling, and the number 0 arrives as the text "0". The closing semicolon is accepted and
    // does not end up in an argument.
    const auto reindex = ParseProcedureCall("execute procedure sp_Reindex('Fun''eral', 0);");
    ASSERT_TRUE(reindex);
    EXPECT_EQ(reindex->args, QStringList({"Fun'eral", "0"}));
    // An ordinary statement gives a result that tests false, not an exception, so a caller can try
    // this parser first.
    EXPECT_FALSE(ParseProcedureCall("select 1"));
}

TEST(DialectTest, QuotingDoublesInnerQuotes)
{
    EXPECT_EQ(QuoteSqlText("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteSqlText(""), "''");
    // With its quote doubled, the text stays one literal to its last character, and the semicolons
    // and dashes in it have no meaning as SQL.
    EXPECT_EQ(QuoteSqlText("x'); drop table Person; --"), "'x''); drop table Person; --'");
}

// Accepts month first, a four-digit year and a day that exists in the calendar.
TEST(DialectTest, IsoDatesOnlyFromValidDates)
{
    struct Case {
        const char* in;
        bool timestamp;
        const char* out;  // nullptr: not a date
    };
    // 2008 is a leap year, so 2/29 passes there and fails in 2009. With timestamp set, a date
    // without a time gets midnight, 12:05 AM becomes 00:05:00, and a 24-hour time such as 13:05:09
    // is kept.
    const Case cases[] = {
        {"10/1/2008", false, "2008-10-01"}, {"2/29/2008", false, "2008-02-29"}, {"2/29/2009", false, nullptr},
        {"12/31/1999", true, "1999-12-31 00:00:00"}, {"1/2/2008 12:05 AM", true, "2008-01-02 00:05:00"},
        {"1/2/2008 13:05:09", true, "2008-01-02 13:05:09"}, {"13/1/2008", false, nullptr},
        {"1/2/08", false, nullptr}, {"Smith", false, nullptr}, {"", false, nullptr},
    };
    for (const Case& c : cases) {
        const auto iso = IsoDateOf(c.in, c.timestamp);
        // The fallback "none" equals no expected date, so a missing result shows up as a plain
        // mismatch instead of reading an empty value.
        if (c.out)
            EXPECT_EQ(iso.value_or("none"), QString(c.out)) << c.in;
        else
            EXPECT_FALSE(iso) << c.in;
    }
}

// Every call's arguments are read once: deep nesting costs no more than its length.
TEST(DialectTest, NestedCallsAreAdaptedInOnePass)
{
    // If each level read its arguments twice, the innermost text would be read 2 to the power of
    // 50 times and the test would not finish.
    const int depth = 50;
    struct Case {
        QString open;
        QString close;
        QString adaptedOpen;
        QString adaptedClose;
    };
    // Each call is split around its nested argument, so repeating the two halves builds the
    // nesting. At depth 2 the concat case expects (ifnull(x, '') || ifnull((ifnull(x, '') ||
    // ifnull(DeathDate, '')), '')).
    const Case cases[] = {
        {"f(", ")", "f(", ")"},
        {"lcase(", ")", "lower(", ")"},
        {"concat(x, ", ")", "(ifnull(x, '') || ifnull(", ", ''))"},
        {"convert(", ", SQL_CHAR)", "CAST(", " AS TEXT)"},
    };
    for (const Case& c : cases) {
        const QString sql = "select " + c.open.repeated(depth) + "DeathDate" + c.close.repeated(depth) + " from Person";
        const QString adapted = Adapt(sql);
        EXPECT_EQ(adapted, "select " + c.adaptedOpen.repeated(depth) + "DeathDate" + c.adaptedClose.repeated(depth) +
                               " from Person") << c.open.toStdString();
    }
}

// The limit is inclusive: 2000 levels are adapted and 2001 are refused. The far deeper statement
// must end in the same exception and not exhaust the call stack.
TEST(DialectTest, NestingBeyondWhatTheEngineRunsIsRefused)
{
    // For depth 2 this builds select lcase(lcase(x)).
    const auto nested = [](int depth) { return "select " + QString("lcase(").repeated(depth) + "x" + QString(depth, u')'); };
    EXPECT_EQ(Adapt(nested(2000)), "select " + QString("lower(").repeated(2000) + "x" + QString(2000, u')'));
    EXPECT_THROW(Adapt(nested(2001)), EADSDatabaseError);
    EXPECT_THROW(Adapt(nested(100000)), EADSDatabaseError);
}

// Covers the conversion by itself; a null QChar means that the pattern has no escape character.
TEST(DialectTest, LikePatternsBecomeGlobPatterns)
{
    struct Case {
        const char* like;
        QChar escape;
        const char* glob;
    };
    // The characters *, ? and [ are wildcards in GLOB and are bracketed to stand for themselves,
    // while a lone ] needs no bracket. An escaped % or _ becomes the plain character. A pattern
    // that ends in its escape character turns into an unclosed [, which GLOB matches with no text,
    // just as LIKE matches nothing for such a pattern.
    const Case cases[] = {
        {"a%b_c", QChar(), "a*b?c"},
        {"*?[]", QChar(), "[*][?][[]]"},
        {"100\\%", QChar('\\'), "100%"},
        {"\\_x\\\\", QChar('\\'), "_x\\"},
        {"ends in escape\\", QChar('\\'), "ends in escape["},
        {"caf\u00e9_", QChar(), "caf\u00e9?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikePatternAsGlob(QString::fromUtf8(c.like), c.escape), QString::fromUtf8(c.glob)) << c.like;
}
