// Moving a data folder onto the run's database server and back with the data-folder copy, and
// copies that fail on the way leaving their destination as it was.
#include "foundation/QORDBRichEdit.h"
#include "maintenance/Dbfutils.h"
#include "maintenance/ServerCopy.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TableFiles.h"
#include "tests/data/InstallTree.h"
#include "tests/support/DatabaseContents.h"
#include "tests/support/EngineData.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/TestEngines.h"
#include "tests/support/TestServer.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using qor::db::Database;
using qor::db::FieldDef;
using qor::db::TableDef;
using qor::test::InstallTree;
using qor::test::SameLines;

QStringList Contents(const QString& location) { return qor::test::DatabaseContents(location); }

FieldDef Field(const char* name, TAdsFieldType type, int length = 0, int decimals = 0)
{
    FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    field.decimals = decimals;
    return field;
}

// Every kind of field the system stores, an auto-increment counter, indexes of both cases.
std::vector<TableDef> MovedTables()
{
    TableDef kinds;
    kinds.name = "Kinds";
    kinds.fields = {Field("ID", aftAutoInc),        Field("Name", aftCharacter, 30), Field("Nick", aftCiCharacter, 20),
                    Field("Notes", aftMemo),        Field("Picture", aftBinary),     Field("Born", aftDate),
                    Field("AtTime", aftTime),       Field("Stamp", aftTimestamp),    Field("Paid", aftMoney),
                    Field("Rate", aftDouble, 0, 2), Field("Count", aftInteger),      Field("Done", aftLogical)};
    kinds.indexes.push_back({"Name", "Name", false, false, false, false});
    kinds.indexes.push_back({"Nick", "Nick", false, false, true, false});
    kinds.primaryIndex = "Name";
    TableDef plain;
    plain.name = "Plain";
    plain.fields = {Field("Code", aftCharacter, 10), Field("Body", aftMemo)};
    TableDef absent = plain;
    absent.name = "Absent";  // a dictionary entry whose table is not made
    return {kinds, plain, absent};
}

TableDef OldTable()
{
    TableDef old;
    old.name = "Old";
    old.fields = {Field("ID", aftInteger), Field("Name", aftCharacter, 10)};
    return old;
}

void Fill(Database& db)
{
    for (int i = 1; i <= 40; ++i) {
        const bool empty = i % 7 == 0;
        const auto value = [&](Variant v) { return empty ? Variant() : v; };
        db.Execute("insert into Kinds (Name, Nick, Notes, Picture, Born, AtTime, Stamp, Paid, Rate, Count, Done) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {Variant(QString("Name %1 \u00e9\u00df").arg(40 - i)), value(QString("nIcK%1").arg(i % 5)),
                    value(QString("line one\r\nline two of %1 \u20ac").arg(i)),
                    value(QString::fromLatin1(QByteArray("\x00\x01\xff\x80 bytes", 10) + QByteArray::number(i))),
                    value(QString("19%1-0%2-1%3").arg(50 + i).arg(1 + i % 9).arg(i % 10)),
                    value(QString("1%1:3%2:0%3").arg(i % 10).arg(i % 10).arg(i % 10)),
                    value(QString("2024-02-29 23:59:%1").arg(10 + i)), value(Variant(1234.5678 + i)),
                    value(Variant(i / 3.0)), value(Variant(i * 1000003)), value(Variant(i % 2 == 0))});
        db.Execute("insert into Plain (Code, Body) values (?, ?)",
                   {Variant(QString("C%1").arg(i)), Variant(QString(i * 50, QChar('a' + i % 26)))});
    }
    // Deleted rows leave the counter ahead of the highest ID still there.
    db.Execute("delete from Kinds where ID > 35 or ID = 12");
    db.DeleteTableFile("Absent");
}

class ServerMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qor::test::NameServerAuthority();  // copies reach the server by its address over the network
        tree.WriteAdsIni("[Databases]\r\nQOR=" + Folder() + ";A\r\n");
        QDir().mkpath(Folder());
        auto db = Database::Open(Folder(), MovedTables());
        Fill(*db);
        server = qor::test::NewServerDatabase().ToText();
    }

    QString Folder() const { return tree.File("Main"); }
    QStringList Lines() const { return qor::test::LogLines(log); }

    InstallTree tree;
    qor::test::TableStateGuard guard;
    QORDBRichEdit log;
    QString server;
};

TEST_F(ServerMoveTest, AFolderGoesOntoAServerAndBackWithEveryRowAndCounter)
{
    const QStringList original = Contents(Folder());
    ASSERT_TRUE(CopyAllDataFiles(Folder(), server, &log)) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(server), original));

    // Made under a umask that lets everyone read new files, the copy is still open to nobody
    // else, as the installation's data set is; its group has what the mask gives it (the host's
    // mask gives it nothing unless the installation is shared with that group).
    const QString back = tree.File("Back");
    const mode_t umask = ::umask(022);
    const bool copiedBack = CopyAllDataFiles(server, back, &log);
    ::umask(umask);
    ASSERT_TRUE(copiedBack) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(back), original));
    struct stat copy {};
    ASSERT_EQ(::stat(QFile::encodeName(back + "/qor.add").constData(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, 0640u);

    // The counters carried on: the next row takes the ID after the deleted ones on both sides.
    for (const QString& location : {server, back}) {
        auto db = Database::Open(location, false);
        db->Execute("insert into Kinds (Name) values ('new')");
        EXPECT_EQ(db->Query("select ID from Kinds where Name = 'new'").rows.at(0).at(0).AsInteger(), 41);
        EXPECT_EQ(db->Query("select count(*) from Kinds").rows.at(0).at(0).AsInteger(), 35);
    }
}

TEST_F(ServerMoveTest, AServerCopyReplacesWhatTheServerHeld)
{
    auto target = Database::Open(server, std::vector<TableDef>{OldTable()});
    target->Execute("insert into Old (ID, Name) values (1, 'x')");
    ASSERT_TRUE(CopyAllDataFiles(Folder(), server, &log)) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(server), Contents(Folder())));
    EXPECT_FALSE(target->TableExists("Old"));
}

// A row the server cannot take (a date that is none) stops the copy after other tables went
// over: the server keeps what it had, and the copy says it failed and why.
TEST_F(ServerMoveTest, ACopyThatFailsLeavesTheServerAsItWas)
{
    auto target = Database::Open(server, std::vector<TableDef>{OldTable()});
    target->Execute("insert into Old (ID, Name) values (1, 'kept')");
    const QStringList before = Contents(server);
    Database::Open(Folder(), false)->ExecuteNative("UPDATE \"Kinds\" SET \"Born\" = 'not a date' WHERE \"ID\" = 30");

    EXPECT_FALSE(CopyAllDataFiles(Folder(), server, &log));
    EXPECT_TRUE(SameLines(Contents(server), before));
    EXPECT_TRUE(Lines().join('\n').contains("not a date")) << Lines().join('\n').toStdString();
    EXPECT_EQ(Database::Open(server, false)->Query("select Name from Old").rows.at(0).at(0).AsString(), "kept");
}

// The same on the way back: a folder whose table is in use keeps every table as it was.
TEST_F(ServerMoveTest, ACopyBackThatFailsLeavesTheFolderAsItWas)
{
    ASSERT_TRUE(CopyAllDataFiles(Folder(), server, &log));
    Database::Open(server, false)->Execute("update Plain set Body = 'changed on the server'");
    const QStringList before = Contents(Folder());
    {
        auto other = qor::test::SeparateSession(Folder());  // another program on the folder
        auto use = other->UseTable("Plain", true);
        EXPECT_FALSE(CopyAllDataFiles(server, Folder(), &log));
    }
    EXPECT_EQ(Contents(Folder()), before);
}

// A server keeps the database alone: the folder's own files (a letter) and its documents stay in
// the folder, and the log names each one and where it stays. The way back makes the folder's
// docs folder, with nothing from the server to put in it.
TEST_F(ServerMoveTest, FilesAndDocumentsThatAServerCannotKeepStayInTheFolderAndAreNamed)
{
    const QString docs = Folder() + "/docs";
    QDir().mkpath(docs);
    for (const QString& file : {Folder() + "/Smith.ltr", docs + "/Demo Case 1.page", docs + "/Chapel.bmp"}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kept");
    }
    ASSERT_TRUE(CopyAllDataFiles(Folder(), server, &log)) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(server), Contents(Folder())));
    const QStringList lines = Lines();
    for (const QString& expected :
         {QString("\tSmith.ltr, not copied"), "A database server keeps no files: 1 stay in " + Folder(),
          QString("\tDemo Case 1.page, not copied"), QString("\tChapel.bmp, not copied"),
          "A database server keeps no files: 2 stay in " + docs})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join('\n').toStdString();
    for (const QString& file : {Folder() + "/Smith.ltr", docs + "/Demo Case 1.page", docs + "/Chapel.bmp"})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

    const QString back = tree.File("Back");
    ASSERT_TRUE(CopyAllDataFiles(server, back, &log)) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(back), Contents(Folder())));
    EXPECT_TRUE(QFileInfo(back + "/docs").isDir());
}

// One table of the empty data set onto a server keeps the server's counter, as on a folder.
TEST_F(ServerMoveTest, ATableCopiedOntoAServerKeepsTheServersCounter)
{
    ASSERT_TRUE(CopyAllDataFiles(Folder(), server, &log));
    auto target = Database::Open(server, false);
    target->Execute("insert into Kinds (Name) values ('late')");  // takes ID 41
    const QString empty = tree.File("Empty");
    QDir().mkpath(empty);
    Database::Open(empty, MovedTables());
    QString error;
    ASSERT_TRUE(qor::db::CopyDataFile(empty, "Kinds.adt", server, true, &error)) << error.toStdString();
    EXPECT_EQ(target->Query("select count(*) from Kinds").rows.at(0).at(0).AsInteger(), 0);
    EXPECT_EQ(target->NextAutoIncrement("Kinds"), 42);
    EXPECT_EQ(qor::db::MatchDataFiles(server, "k*.adt"), QStringList{"Kinds.adt"});
    EXPECT_TRUE(qor::db::DataFileExists(server + "/Plain.adt"));
    EXPECT_FALSE(qor::db::DataFileExists(server + "/Absent.adt"));
}

// The server's database named as a technician names it: its address over the loopback port.
QString AddressOf(const QString& target)
{
    return QString("127.0.0.1:%1/%2").arg(qor::test::Server().port).arg(qor::db::ServerTarget::FromText(target)->database);
}

// The technician's copy: onto the server named by its address, and back from it named by a
// remote alias, every table, row and counter as it was; the folder's other files stay and are
// named.
TEST_F(ServerMoveTest, TheCopyCommandTakesADataSetOntoAServerAndBack)
{
    QFile letter(Folder() + "/Smith.ltr");
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write("kept");
    letter.close();
    const QStringList original = Contents(Folder());
    ASSERT_TRUE(CopyDataSetToServer(Folder(), AddressOf(server), &log)) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(server), original));
    EXPECT_TRUE(Lines().contains("\tSmith.ltr, not copied")) << Lines().join('\n').toStdString();

    tree.WriteAdsIni(qor::test::DataAliases(server));
    const QString back = tree.File("Back");
    ASSERT_TRUE(CopyDataSetFromServer("qor", back, &log)) << Lines().join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(back), original));
    EXPECT_TRUE(Lines().last().endsWith(": done")) << Lines().join('\n').toStdString();
}

// Each refusal says why in the log, and the destination stays as it was.
TEST_F(ServerMoveTest, TheCopyCommandRefusesAndChangesNothing)
{
    const QString full = qor::test::NewServerDatabase().ToText();
    ASSERT_TRUE(CopyAllDataFiles(Folder(), full, &log));
    const QString foreign = qor::test::NewServerDatabase().ToText();
    qor::test::RunAsSuperuser("postgres", QString("ALTER DATABASE \"%1\" OWNER TO \"%2\"")
                                              .arg(qor::db::ServerTarget::FromText(foreign)->database,
                                                   qor::test::Server().superuser));
    // Another program's table, in a database the catalogue was never made in.
    const QString shared = qor::test::NewServerDatabase().ToText();
    qor::test::RunAsSuperuser(qor::db::ServerTarget::FromText(shared)->database, "CREATE TABLE ledger (entry integer)");
    const QString occupied = tree.File("Occupied");
    QDir().mkpath(occupied);
    Database::Open(occupied, std::vector<TableDef>{OldTable()})->Execute("insert into Old (ID, Name) values (1, 'x')");
    const QStringList fullBefore = Contents(full), occupiedBefore = Contents(occupied);
    struct Case {
        const char* what;
        bool ontoServer;
        QString server;
        QString folder;
        QString reason;
    };
    const Case cases[] = {
        {"a server database that holds tables", true, AddressOf(full), Folder(), "is not empty: it holds 3 tables"},
        {"a server database that holds another program's table", true, AddressOf(shared), Folder(), "is not empty"},
        {"a database the administrator may not make tables in", true, AddressOf(foreign), Folder(),
         "The role ADSSYS may not create tables in the database"},
        {"a server nobody listens on", true, "127.0.0.1:1/qor", Folder(), "127.0.0.1:1/qor cannot be reached"},
        {"a local alias", true, "QOR", Folder(), "The alias QOR names no database server"},
        {"neither an alias nor an address", true, "no such server", Folder(), "is neither an alias"},
        {"a folder that holds a data set", false, AddressOf(full), occupied, "holds a data set already"},
        {"a server database that is no data set", false, AddressOf(foreign), tree.File("Empty"),
         "is not a data dictionary"},
    };
    for (const Case& c : cases) {
        log.clear();
        const bool copied = c.ontoServer ? CopyDataSetToServer(c.folder, c.server, &log)
                                         : CopyDataSetFromServer(c.server, c.folder, &log);
        EXPECT_FALSE(copied) << c.what;
        EXPECT_TRUE(Lines().join('\n').contains(c.reason)) << c.what << "\n" << Lines().join('\n').toStdString();
    }
    EXPECT_EQ(Contents(full), fullBefore);
    EXPECT_EQ(Contents(occupied), occupiedBefore);
    EXPECT_THROW(Database::Open(foreign, false), EDatabaseError);  // no catalogue was made there
    EXPECT_THROW(Database::Open(shared, false), EDatabaseError);
    EXPECT_FALSE(QFileInfo::exists(tree.File("Empty") + "/qor.add"));
}

}  // namespace

namespace {

// A new main data set on a server: the alias QOR is a remote alias of an empty server database.
// The empty tables go onto the server, and no folder is made on disk for it.
TEST(ServerNewData, FillDataDirPutsTheEmptyTablesOntoTheServer)
{
    InstallTree tree;
    qor::test::TableStateGuard guard;
    const QString empty = tree.Root() + "/EmptyAdvData";
    QDir().mkpath(empty);
    Database::Open(empty, MovedTables())->Execute("insert into Plain (Code) values ('seed')");
    const QString server = qor::test::NewServerDatabase().ToText();
    tree.WriteAdsIni(qor::test::DataAliases(server));
    QORDBRichEdit log;

    EXPECT_TRUE(FillDataDir(qfoReplace, &log)) << qor::test::LogLines(log).join('\n').toStdString();
    EXPECT_TRUE(SameLines(Contents(server), Contents(empty)));
    EXPECT_FALSE(QFileInfo::exists("/127.0.0.1"));
}

// Deleting a table's three files on a server's data set takes the table, keeps its entry.
TEST(ServerNewData, QorDeleteDbfDeletesATableOfTheServer)
{
    InstallTree tree;
    qor::test::TableStateGuard guard;
    const QString server = qor::test::NewServerDatabase().ToText();
    Database::Open(server, MovedTables());
    tree.WriteAdsIni(qor::test::DataAliases(server));
    QORDBRichEdit log;

    EXPECT_TRUE(QorDeleteDbf("Kinds", &log)) << qor::test::LogLines(log).join('\n').toStdString();
    const QStringList lines = qor::test::LogLines(log);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) EXPECT_TRUE(line.endsWith(": deleted")) << line.toStdString();
    auto db = Database::Open(server, false);
    EXPECT_FALSE(db->TableExists("Kinds"));
    EXPECT_TRUE(db->TableDefinition("Kinds"));
}

}  // namespace
