// A statement that fails inside a transaction undoes itself alone: the writes made before it
// stay, the transaction takes the next statement, and the commit keeps everything that went in,
// on either engine. Nested transactions (savepoints) still roll back whole.
#include "EngineFixtures.h"
#include "tests/support/TestEngines.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"

#include <gtest/gtest.h>

using namespace qor::db;

namespace {

struct Failure {
    QString message;
    int code = 0;
    QString sql;
};

Failure FailureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EADSDatabaseError& error) {
        return {error.Message, error.ACEErrorCode, error.SQL};
    }
    return {};
}

class FailedStatement : public ::testing::TestWithParam<qor::test::Engine> {
protected:
    void SetUp() override
    {
        location = qor::test::NewDataLocation(GetParam(), folder.Path());
        db = Database::Open(location, test::FixtureTables());
        db->AddIndex("Places", test::Index("Unique Name", "Name", true));
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    }

    QStringList Names()
    {
        QStringList names;
        for (const auto& row : db->QueryNative("SELECT Name FROM Places ORDER BY Id").rows)
            names << row[0].AsString();
        return names;
    }

    qor::test::TempFolder folder;
    QString location;
    std::shared_ptr<Database> db;
};

}  // namespace

// Each kind of failure a caller meets and carries on from: a duplicate in an insert and in an
// update, in the system's dialect and the engine's own, and statements that name what is not
// there. The failure reaches the caller as it does outside a transaction.
TEST_P(FailedStatement, AFailureUndoesOnlyItsOwnStatement)
{
    struct Case {
        const char* what;
        std::function<void()> statement;
        int code;
        QString message;  // empty: any text
    };
    const QString duplicate = "UNIQUE constraint failed: Places.Name";
    const std::vector<Case> cases{
        {"a duplicate inserted", [&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (9, 'Chapel')"); },
         EADSDatabaseError::UniqueKeyViolation, duplicate},
        {"a duplicate by an update",
         [&] { db->Execute("update Places set Name = 'chapel' where Id = ?", {Variant(2)}); },
         EADSDatabaseError::UniqueKeyViolation, duplicate},
        {"a duplicate as the second of two statements",
         [&] { db->Execute("update Places set Bond = 'B' where Id = 2; insert into Places (Id, Name) values (9, 'Grove')"); },
         EADSDatabaseError::UniqueKeyViolation, duplicate},
        {"a missing column", [&] { db->QueryNative("SELECT NoSuchColumn FROM Places"); }, EADSDatabaseError::SqlSyntax, {}},
        {"a missing table", [&] { db->Query("select * from NoSuchTable"); }, EADSDatabaseError::TableNotFound, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->ExecuteNative("DELETE FROM Places WHERE Id > 1");
        Transaction transaction(*db);
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')");
        const Failure failure = FailureOf(c.statement);
        EXPECT_EQ(failure.code, c.code) << failure.message.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(failure.message, c.message);
        }
        EXPECT_FALSE(failure.sql.isEmpty());
        EXPECT_EQ(db->TransactionDepth(), 1);
        db->Execute("insert into Places (Id, Name) values (3, 'Lodge')");
        db->ExecuteNative("UPDATE Places SET Name = 'Old Grove' WHERE Id = 2");
        EXPECT_EQ(Names(), QStringList({"Chapel", "Old Grove", "Lodge"})) << "inside the transaction";
        transaction.Commit();
        EXPECT_EQ(Names(), QStringList({"Chapel", "Old Grove", "Lodge"})) << "after the commit";
        // The first of two statements went in before the second failed, as it would alone.
        EXPECT_EQ(db->QueryNative("SELECT count(*) FROM Places WHERE Bond = 'B'").rows.at(0).at(0).AsInteger(),
                  c.what == std::string("a duplicate as the second of two statements") ? 1 : 0);
    }
}

// A savepoint (a transaction begun inside another) rolls back whole after a failure inside it,
// and commits what went in around the failure otherwise.
TEST_P(FailedStatement, ASavepointStillRollsBackWholeAfterAFailureInIt)
{
    const auto insertChapel = [&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (9, 'Chapel')"); };
    db->Begin();
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')");
    db->Begin();
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (3, 'Lodge')");
    EXPECT_EQ(FailureOf(insertChapel).code, EADSDatabaseError::UniqueKeyViolation);
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (4, 'Hall')");
    EXPECT_EQ(Names(), QStringList({"Chapel", "Grove", "Lodge", "Hall"}));
    db->Rollback();
    EXPECT_EQ(db->TransactionDepth(), 1);
    EXPECT_EQ(Names(), QStringList({"Chapel", "Grove"}));
    db->Begin();
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (5, 'Garden')");
    EXPECT_EQ(FailureOf(insertChapel).code, EADSDatabaseError::UniqueKeyViolation);
    db->Commit();
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (6, 'Porch')");
    db->Commit();
    EXPECT_EQ(Names(), QStringList({"Chapel", "Grove", "Garden", "Porch"}));
}

// A loop of posts in one transaction that meets a refused row (a number already taken) cancels
// that row and goes on; the commit keeps every other post.
TEST_P(FailedStatement, APostLoopGoesOnPastARefusedRow)
{
    TAdsTable table;
    table.SetDatabase(db);
    table.SetTableName("Places");
    table.SetIndexName("Id");
    table.Open();
    Transaction transaction(*db);
    int refused = 0, id = 10;
    for (const char* name : {"Grove", "Chapel", "Lodge"}) {
        table.Append();
        table.FieldByName("Id")->SetAsInteger(++id);
        table.FieldByName("Name")->SetAsString(name);
        try {
            table.Post();
        } catch (const EADSDatabaseError& error) {
            EXPECT_TRUE(error.IsUniqueKeyViolation()) << error.Message.toStdString();
            ++refused;
            table.Cancel();
        }
    }
    transaction.Commit();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Names(), QStringList({"Chapel", "Grove", "Lodge"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FailedStatement, qor::test::AllEngines(), qor::test::EngineTestName);
