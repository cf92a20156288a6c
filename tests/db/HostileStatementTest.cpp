// Statement text of hostile shapes: the adapter translates or refuses each, on both engines, in
// time in proportion to its length; a statement or filter holding a NUL is refused before it runs.
#include "DataSetFixture.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgDialect.h"

#include <gtest/gtest.h>

using namespace qor::db;
using qor::test::Engine;

namespace {

// Person as stored after a field was added at a position: its columns stand in another order.
std::shared_ptr<const TableDef> PersonStoredInOtherOrder(const QString& name)
{
    if (name.compare(QLatin1String("Person"), Qt::CaseInsensitive) != 0)
        return nullptr;
    auto def = std::make_shared<TableDef>();
    def->name = QStringLiteral("Person");
    def->fields = {qor::test::Field("PersonID", aftAutoInc), qor::test::Field("LastName", aftCiCharacter, 30)};
    def->storedInOtherOrder = true;
    return def;
}

QString AdaptedFor(const QString& sql, SqlEngine engine)
{
    return AdaptSql(sql, PersonStoredInOtherOrder, {}, engine);
}

QString NestedCalls(const QString& call, int depth, const QString& inner, const QString& close)
{
    return call.repeated(depth) + inner + close.repeated(depth);
}

struct HostileCase {
    QString sql;
    QString sqlite;  // empty: refused
    QString server;
};

}  // namespace

TEST(HostileStatement, EachStatementIsTranslatedOrRefusedOnEitherEngine)
{
    const QString emptyChain = "select * from Person where " + NestedCalls("Empty(", 22, "LastName", ")");
    const HostileCase cases[] = {
        // a join without a condition is no update from a join: it reaches the engine as written
        {"update T set a = 1 from X join T on)", "update T set a = 1 from X join T on)",
         "update T set a = 1 from X join T on)"},
        {"update T set a = 1 from T join X on where b = 1", "update T set a = 1 from T join X on where b = 1",
         "update T set a = 1 from T join X on where b = 1"},
        // the star of a quoted table name stored in another order lists its fields
        {"select \"Person\".* from \"Person\"", "select \"Person\".\"PersonID\", \"Person\".\"LastName\" from \"Person\"",
         "select \"person\".\"personid\", \"person\".\"lastname\" from \"person\""},
        // each level names its argument twice: the text would double at each
        {emptyChain, QString(), QString()},
    };
    for (const HostileCase& c : cases) {
        for (const SqlEngine engine : {SqlEngine::Sqlite, SqlEngine::Postgres}) {
            const QString expected = engine == SqlEngine::Sqlite ? c.sqlite : c.server;
            const QString label = c.sql.left(80) + (engine == SqlEngine::Sqlite ? " (data folder)" : " (server)");
            try {
                const QString out = AdaptedFor(c.sql, engine);
                EXPECT_EQ(out, expected) << label.toStdString();
            } catch (const EADSDatabaseError& error) {
                EXPECT_TRUE(expected.isEmpty()) << label.toStdString() << ": " << error.Message.toStdString();
                EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::SqlSyntax);
            }
        }
    }
}

TEST(HostileStatement, ANulInStatementTextIsRefusedByTheAdapter)
{
    const QString sql = QStringLiteral("delete from Person") + QChar(u'\0') + QStringLiteral(" where PersonID = 2");
    for (const SqlEngine engine : {SqlEngine::Sqlite, SqlEngine::Postgres}) {
        try {
            AdaptedFor(sql, engine);
            ADD_FAILURE() << "not refused";
        } catch (const EADSDatabaseError& error) {
            EXPECT_TRUE(error.Message.contains("NUL character (at position 19)")) << error.Message.toStdString();
            EXPECT_FALSE(error.SQL.contains(QChar(u'\0')));
        }
    }
}

namespace {

class HostileStatementOnEngine : public qor::test::EngineDataSetFixture {
protected:
    // The message of the EADSDatabaseError the work raises; empty when it raises none.
    static QString Refusal(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const EADSDatabaseError& error) {
            return error.Message;
        }
        return QString();
    }

    int Rows() { return db->QueryNative("SELECT count(*) FROM People").rows[0][0].AsInteger(); }
};

}  // namespace

// The engines stop reading a statement at a NUL: what stood before it would run alone.
TEST_P(HostileStatementOnEngine, AStatementHoldingANulNeverRuns)
{
    AddPeople();
    const QString cut = QStringLiteral("delete from People") + QChar(u'\0') + QStringLiteral(" where ID = 2");
    const std::function<void()> ways[] = {
        [&] { db->Execute(cut); },
        [&] { db->ExecuteNative(cut); },
        [&] { db->QueryNative(QStringLiteral("SELECT * FROM People") + QChar(u'\0') + " WHERE ID = 2"); },
    };
    for (const auto& way : ways) {
        const QString message = Refusal(way);
        EXPECT_TRUE(message.contains("holds a NUL character")) << message.toStdString();
        EXPECT_EQ(Rows(), 5);
    }
}

TEST_P(HostileStatementOnEngine, AFilterHoldingANulIsRefusedInPlainWords)
{
    AddPeople();
    auto table = Table("People", "Last First");
    table->SetFilterText(QStringLiteral("LastName = 'Sm") + QChar(u'\0') + QStringLiteral("ith'"));
    table->SetFiltered(true);
    const QString message = Refusal([&] { table->Open(); });
    EXPECT_TRUE(message.startsWith("The filter holds a NUL character (at position 15)")) << message.toStdString();
}

// The case the dialect test's text alone once noticed: a NULL part of concat() is left out.
TEST_P(HostileStatementOnEngine, ConcatOfANullPartGivesTheOtherParts)
{
    AddPerson("Smith", "John", QString());
    db->ExecuteNative("UPDATE People SET City = NULL");
    const ResultSet rows = db->Query("select concat(City, LastName), concat(FirstName, City) from People");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].AsString(), "Smith");
    EXPECT_EQ(rows.rows[0][1].AsString(), "John");
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileStatementOnEngine, qor::test::AllEngines(), qor::test::EngineTestName);
