// The SQLite engine behind the database interface: one shared handle per file, values in and
// out, engine errors with their codes, transactions, and the stored text rules.
#include "EngineFixtures.h"
#include "platform/db/DatabaseNotices.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/sqlite/SqliteDatabase.h"
#include "platform/rtl/TDateTime.h"

#include <QFile>
#include <sqlite3.h>
#include <thread>
#include <gtest/gtest.h>

using namespace qor::db;
using qor::db::test::FixtureFolder;

namespace {

// Gives 0 when nothing is thrown, so comparing with a named code also fails if the work
// unexpectedly succeeds. Exceptions of other types pass through and fail the test.
int ErrorCodeOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EADSDatabaseError& error) {
        return error.ACEErrorCode;
    }
    return 0;
}

// Uses at, so a result with too few rows or columns throws instead of reading past the end.
QString Text(const ResultSet& rows, size_t row = 0, size_t column = 0)
{
    return rows.rows.at(row).at(column).AsString();
}

}  // namespace

// Compares pointers, not contents: opening the folder and opening the qor.add file inside it must
// both lead to the object the fixture already holds.
TEST(EngineTest, EveryConnectionOfAFileSharesOneHandle)
{
    FixtureFolder folder;
    auto again = Database::Open(folder.Path(), false);
    auto byFile = Database::Open(folder.Path() + "/qor.add", false);
    EXPECT_EQ(again.get(), &folder.Db());
    EXPECT_EQ(byFile.get(), &folder.Db());
    EXPECT_TRUE(QFile::exists(folder.Path() + "/qor.add"));
    EXPECT_EQ(Text(folder.Db().QueryNative("PRAGMA journal_mode")), "wal");
}

TEST(EngineTest, MissingOrForeignFilesAreNotOpened)
{
    FixtureFolder folder;
    // Creation is off, so a path that does not exist has to end in an error and not in a new file.
    const int code = ErrorCodeOf([&] { Database::Open(folder.Root() + "/nowhere/qor.add", false); });
    EXPECT_EQ(code, EADSDatabaseError::CannotOpen);
    // A dictionary of the old server's own format is no database of this engine.
    QFile old(folder.Root() + "/old.add");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes, so the engine finds the full content when it opens
    // the file.
    old.close();
    EXPECT_EQ(ErrorCodeOf([&] { Database::Open(old.fileName(), false); }), EADSDatabaseError::CannotOpen);
}

// Only a file that is not there is made a dictionary; a file that is there but lacks the
// catalogue is refused with its name, whether or not the caller asked for creation, and keeps
// every byte it had.
TEST(EngineTest, AFileWithoutTheCatalogueIsRefusedUnchanged)
{
    FixtureFolder folder;
    const QString foreign = folder.Root() + "/foreign.add";
    {
        // Made through SQLite directly, which gives a valid database file that lacks the engine's
        // catalogue.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QString empty = folder.Root() + "/empty.add";
    {
        QFile file(empty);
        // Opening for writing creates the file with no bytes in it, and leaving the block closes
        // it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        QString file;
        const char* why;
    } cases[] = {{empty, "is empty"}, {foreign, "has no catalogue"}};
    for (const auto& c : cases) {
        // Creation must make no difference here. SQLite takes a file of zero length for a new
        // database, so the empty file would be filled if the engine did not refuse it first.
        for (const bool create : {false, true}) {
            SCOPED_TRACE(c.file.toStdString() + (create ? " with creation" : ""));
            QFile before(c.file);
            ASSERT_TRUE(before.open(QIODevice::ReadOnly));
            // Read before the attempt, to be compared with the content afterwards.
            const QByteArray bytes = before.readAll();
            before.close();
            try {
                Database::Open(c.file, create);
                // Records the failure and carries on, so the file content is still checked below.
                ADD_FAILURE() << "opened as a dictionary";
            } catch (const EADSDatabaseError& error) {
                EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::CannotOpen);
                EXPECT_TRUE(error.Message.contains(c.file)) << error.Message.toStdString();
                EXPECT_TRUE(error.Message.contains(c.why)) << error.Message.toStdString();
            }
            QFile after(c.file);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), bytes);
            // A log file beside the database would show that the engine had begun to switch the
            // journal mode before it refused the file.
            EXPECT_FALSE(QFile::exists(c.file + "-wal"));
        }
    }
}

TEST(EngineTest, ValuesGoInAsParametersAndComeBackTyped)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    const TDateTime death = EncodeDate(2008, 10, 1);
    // Values are bound to the question marks in order, and an empty Variant stores null. FirstName
    // is given as "Mary  " and comes back as "Mary", so the rule on trailing blanks also covers
    // parameters, whose values do not appear in the statement text.
    db.Execute("insert into Person (LastName, FirstName, DeathDate, Deceased, Balance, Notes) values (?, ?, ?, ?, ?, ?)",
               {QString("O'Brien"), QString("Mary  "), Variant::FromDateTime(death), true, 12.5, Variant()});
    const int64_t id = db.LastInsertId();
    // The automatic number starts at 1 in a new table.
    EXPECT_EQ(id, 1);
    const ResultSet rows = db.Query("select LastName, FirstName, DeathDate, Deceased, Balance, Notes from Person where PersonID = ?",
                                    {static_cast<int>(id)});
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.columns, QStringList({"LastName", "FirstName", "DeathDate", "Deceased", "Balance", "Notes"}));
    EXPECT_EQ(Text(rows, 0, 0), "O'Brien");
    EXPECT_EQ(Text(rows, 0, 1), "Mary");  // stored without trailing blanks
    EXPECT_EQ(Text(rows, 0, 2), "2008-10-01");
    // A logical value is read back as a number, with true as 1.
    EXPECT_EQ(rows.rows[0][3].AsInteger(), 1);
    EXPECT_DOUBLE_EQ(rows.rows[0][4].AsFloat(), 12.5);
    EXPECT_TRUE(rows.rows[0][5].IsNull());
}

TEST(EngineTest, EngineErrorsCarryTheirCodes)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    // ID has a unique index in Atneed, so inserting the same value again must fail.
    db.Execute("insert into Atneed (ID) values (1)");
    try {
        db.Execute("insert into Atneed (ID) values (1)");
        FAIL() << "duplicate key accepted";
    } catch (const EADSDatabaseError& error) {
        // The exception also carries the statement, so a message can show what was being run.
        EXPECT_TRUE(error.IsUniqueKeyViolation());
        EXPECT_TRUE(error.SQL.contains("insert into Atneed"));
    }
    EXPECT_EQ(ErrorCodeOf([&] { db.Query("select * from NoSuchTable"); }), EADSDatabaseError::TableNotFound);
    EXPECT_EQ(ErrorCodeOf([&] { db.Query("selec * from Person"); }), EADSDatabaseError::SqlSyntax);
    // The placeholder has no value. SQLite by itself would treat it as null and clear LastName in
    // every row, so the missing value has to be reported as an error.
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("update Person set LastName = ?"); }), EADSDatabaseError::SqlSyntax);
    // The handle stays usable after failures.
    EXPECT_EQ(db.Execute("insert into Atneed (ID) values (2)"), 1);
    // A query run as a statement changes no rows.
    EXPECT_EQ(db.Execute("select * from Atneed"), 0);
}

TEST(EngineTest, AWriterWaitsForAnotherProgramsTransaction)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    sqlite3* other = nullptr;
    // Opened through SQLite directly because the engine shares one handle per file; a second
    // Database::Open would give the same connection and no competing lock.
    ASSERT_EQ(sqlite3_open((folder.Path() + "/qor.add").toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, so the lock is already held when the engine
    // tries to write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO Places (Id) VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The commit has to come from a second thread, since the main thread is blocked in Execute
    // meanwhile. The pause of 300 milliseconds must stay shorter than the time the engine is
    // willing to wait.
    std::thread finisher([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // Runs once the other program commits, instead of failing with "database is locked".
    EXPECT_EQ(db.Execute("insert into Places (Id) values (2)"), 1);
    // The thread uses the connection until it ends, so it must be joined before the connection is
    // closed.
    finisher.join();
    sqlite3_close(other);
    // Both rows are there: the one from the other connection and the one that waited.
    EXPECT_EQ(db.Query("select count(*) from Places").rows[0][0].AsInteger(), 2);
}

// Id 1 is written at depth 1 and Id 2 at depth 2. The inner Rollback undoes just Id 2 and leaves
// the outer transaction open, so Id 3 still joins it and the final Commit keeps 1 and 3.
TEST(EngineTest, NestedTransactionsAreSavepoints)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    db.Begin();
    db.Execute("insert into Places (Id) values (1)");
    db.Begin();
    EXPECT_EQ(db.TransactionDepth(), 2);
    db.Execute("insert into Places (Id) values (2)");
    db.Rollback();
    db.Execute("insert into Places (Id) values (3)");
    db.Commit();
    EXPECT_EQ(db.TransactionDepth(), 0);
    const ResultSet rows = db.Query("select Id from Places order by Id");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[1][0].AsInteger(), 3);
}

TEST(EngineTest, TransactionGuardRollsBackUnlessCommitted)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    try {
        // Must live inside the try block, so that its destructor has run before the table is
        // checked.
        Transaction transaction(db);
        db.Execute("insert into Places (Id) values (1)");
        // Throws, so Commit below is skipped and the guard takes back the insert that had
        // succeeded.
        db.Execute("insert into NoSuchTable values (1)");
        transaction.Commit();
    } catch (const EADSDatabaseError&) {
    }
    EXPECT_TRUE(db.Query("select * from Places").rows.empty());
    {
        Transaction transaction(db);
        db.Execute("insert into Places (Id) values (5)");
        transaction.Commit();
    }
    EXPECT_EQ(db.Query("select * from Places").rows.size(), 1u);
}

TEST(EngineTest, NoStatementStaysOpenAfterACall)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    for (int i = 1; i <= 5; ++i)
        db.Execute("insert into Places (Id, Name) values (?, 'x')", {i});
    // A query whose rows were read leaves nothing that would lock the table for a change.
    EXPECT_EQ(db.Query("select Id from Places").rows.size(), 5u);
    // SQLite refuses to drop a table while a statement on it is still open, so these two calls
    // fail if an earlier Execute or Query left one unfinished.
    db.Restructure("Places", "Phone, character, 12", "", "");
    db.DropTable("Places");
    EXPECT_FALSE(db.TableExists("Places"));
}

// Runs the rewritten statements against real data, where DialectTest compares just their text.
TEST(EngineTest, CaseRulesFollowTheColumnType)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    db.Execute("insert into Person (LastName, FirstName) values ('Smith', 'John')");
    struct Case {
        const char* where;
        int rows;
    };
    // LastName ignores case, so 'SMITH' finds Smith with =, LIKE and IN alike. FirstName respects
    // case: like 'jo%' becomes GLOB 'jo*' and misses John, while 'Jo%' finds it. The lcase case
    // matches because the stored value is lowered before the comparison.
    const Case cases[] = {
        {"LastName = 'SMITH'", 1},        {"FirstName = 'john'", 0},
        {"LastName like 'smi%'", 1},      {"FirstName like 'jo%'", 0},
        {"FirstName like 'Jo%'", 1},      {"LastName not like 'SMI%'", 0},
        {"lcase(FirstName) = 'john'", 1}, {"ucase(LastName) like 'SMITH'", 1},
        {"LastName in ('smith', 'jones')", 1},
    };
    for (const Case& c : cases) {
        const auto rows = db.Query(QString("select * from Person where ") + c.where);
        EXPECT_EQ(static_cast<int>(rows.rows.size()), c.rows) << c.where;
    }
}

// Empty(x) becomes ((x) IS NULL OR rtrim(x) = ''), so null, empty text and blanks alone all count
// as empty.
TEST(EngineTest, EmptyIsTrueForNullAndEmptyText)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    db.Execute("insert into Person (LastName, MiddleName) values ('A', null)");
    db.Execute("insert into Person (LastName, MiddleName) values ('B', '')");
    db.Execute("insert into Person (LastName, MiddleName) values ('C', '   ')");
    db.Execute("insert into Person (LastName, MiddleName) values ('D', 'Lee')");
    const auto rows = db.Query("select LastName from Person where Empty(MiddleName) order by LastName");
    ASSERT_EQ(rows.rows.size(), 3u);  // blanks alone are no value either
    EXPECT_EQ(Text(rows, 0), "A");
    EXPECT_EQ(Text(rows, 2), "C");
    // For a null value the IS NULL part is already true, so the whole test is true and not null.
    // Its negation is then false, and row A is correctly left out.
    const auto filled = db.Query("select LastName from Person where not Empty(MiddleName)");
    ASSERT_EQ(filled.rows.size(), 1u);
    EXPECT_EQ(Text(filled), "D");
}

TEST(EngineTest, DictionaryDescribesEveryTable)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    // The names come in the order in which the definitions were given, not sorted.
    EXPECT_EQ(db.TableNames(), QStringList({"Person", "AnXactions", "Atneed", "Funeral", "Places", "NextNumber"}));
    // Lookups take any letter case and an optional .adt ending.
    EXPECT_TRUE(db.TableExists("person.ADT"));
    EXPECT_FALSE(db.TableExists("qor_dd_tables"));
    auto def = db.TableDefinition("PERSON.adt");
    ASSERT_TRUE(def);
    // The definition carries the stored spelling, not the one used in the request.
    EXPECT_EQ(def->name, "Person");
    ASSERT_TRUE(def->FindField("lastname"));
    EXPECT_EQ(def->FindField("lastname")->type, aftCiCharacter);
    EXPECT_EQ(def->FindField("lastname")->length, 30);
    EXPECT_EQ(def->FindField("Balance")->decimals, 2);
    ASSERT_TRUE(def->FindIndex("lastname"));
    EXPECT_TRUE(def->FindIndex("lastname")->caseInsensitive);
    EXPECT_EQ(def->primaryIndex, "PersonID");
    EXPECT_EQ(db.TableDefinition("nothing"), nullptr);
    EXPECT_EQ(db.TableProperty("Person", TablePropertyAutoCreate), 1);
    // The case flag of the index applies to every column in it. FirstName gets NOCASE here
    // although the column itself respects case.
    EXPECT_EQ(db.IndexOrder(*def, *def->FindIndex("LastName")),
              "\"LastName\" COLLATE NOCASE, \"FirstName\" COLLATE NOCASE");
}

TEST(EngineTest, DefaultsOfTheDictionaryApply)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    // Deceased is left out on purpose; its default "False" from the fixture has to be stored as 0.
    db.Execute("insert into Person (LastName) values ('A')");
    EXPECT_EQ(db.Query("select Deceased from Person").rows[0][0].AsInteger(), 0);
}

TEST(EngineTest, BytesRoundTripThroughABlobColumn)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    db.CreateTable(TableDef{"Pictures", {test::Field("Id", aftInteger), test::Field("Image", aftBinary)}, {}, ""});
    // Covers each possible byte value, including zero, which could cut a text short, and those
    // above 127, which UTF-8 would change.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    // Latin-1 maps each byte to the character with the same number, so the bytes can travel as
    // text, and qor_blob turns them back into bytes for storage. Reading reverses this with
    // toLatin1.
    db.ExecuteNative("insert into Pictures (Id, Image) values (1, qor_blob(?))", {QString::fromLatin1(bytes)});
    // Confirms that the column holds real bytes and not the text that carried them.
    EXPECT_EQ(db.QueryNative("select typeof(Image), length(Image) from Pictures").rows[0][0].AsString(), "blob");
    EXPECT_EQ(db.QueryNative("select Image from Pictures").rows[0][0].AsString().toLatin1(), bytes);
}

TEST(EngineTest, SubstrKeepsTheEnginesRulesAndCountsPastANul)
{
    FixtureFolder folder;
    Database& db = folder.Db();
    const QString nul(QChar(u'\0'));
    // Positions count from 1, and places outside the text still use up the length. With 0, 2 the
    // first place lies before the text, so only "a" is left; with -8, 4 the start is two places
    // before the text, so two of the four are lost and "ab" remains. A negative length takes the
    // characters before the position: 3, -2 gives "ab". Text is counted in characters, so 'äöü'
    // gives "ö" at 2, while blobs are counted in bytes.
    const struct {
        const char* call;
        QString expected;
    } cases[] = {
        {"substr('abcdef', 2, 3)", "bcd"},
        {"substr('abcdef', 0, 2)", "a"},
        {"substr('abcdef', -2)", "ef"},
        {"substr('abcdef', -2, 5)", "ef"},
        {"substr('abcdef', 3, -2)", "ab"},
        {"substr('abcdef', -8, 4)", "ab"},
        {"substr('abcdef', 10)", ""},
        {"substr('abcdef', 4)", "def"},
        {"substr('äöü', 2, 1)", "ö"},
        {"substr(12345, 2, 2)", "23"},
        {"hex(substr(x'010203', 2, 5))", "0203"},
        {"hex(substr(x'010203', -1))", "03"},
        {"substr('a' || char(0) || 'bc', 1, 3)", "a" + nul + "b"},
        {"substr('a' || char(0) || 'bc', -2)", "bc"},
        {"substr('a' || char(0) || 'bcd', 3)", "bcd"},
    };
    for (const auto& c : cases) {
        const Variant value = db.QueryNative(QString("select ") + c.call).rows.at(0).at(0);
        // Separates an empty result from a null one: a start past the end, as in substr('abcdef',
        // 10), must give empty text.
        EXPECT_FALSE(value.IsNull()) << c.call;
        EXPECT_EQ(value.AsString(), c.expected) << c.call;
    }
    // A null in any of the arguments makes the result null.
    for (const char* call : {"substr(NULL, 1)", "substr('abc', NULL)", "substr('abc', 1, NULL)"})
        EXPECT_TRUE(db.QueryNative(QString("select ") + call).rows.at(0).at(0).IsNull()) << call;
}

// A data folder on a network drive keeps the rollback journal, which the computers sharing the
// drive can share, and says once why; the empty data set keeps it too; a local folder uses WAL.
TEST(EngineTest, NetworkDrivesKeepTheRollbackJournalAndSaySoOnce)
{
    QStringList notices;
    // The sink refers to the local list, so it has to be taken out again before the test ends.
    SetNoticeSink([&](const QString& notice) { notices << notice; });
    EXPECT_EQ(sqlite::JournalModePragma("/mnt/share/data/qor.add", false), "PRAGMA journal_mode = WAL");
    EXPECT_EQ(sqlite::JournalModePragma("/mnt/share/EmptyAdvData/qor.add", false), "PRAGMA journal_mode = DELETE");
    // Four network calls go through here but two notices are expected, one for each folder,
    // because a folder that is opened again stays quiet.
    for (int open = 0; open < 2; ++open) {
        EXPECT_EQ(sqlite::JournalModePragma("/mnt/share/data/qor.add", true), "PRAGMA journal_mode = DELETE");
        EXPECT_EQ(sqlite::JournalModePragma("/mnt/other/qor.add", true), "PRAGMA journal_mode = DELETE");
    }
    SetNoticeSink({});
    // Stops the test when the count is wrong, since the lines below index into the list. The local
    // paths at the top must have added nothing.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].contains("/mnt/share/data") && notices[0].contains("database server")) << notices[0].toStdString();
    EXPECT_TRUE(notices[1].contains("/mnt/other"));
}
