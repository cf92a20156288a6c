// The connection and dictionary components, alias resolution and server types, and the
// table-file layer under copies, deletions and backups of data folders.
#include "EngineFixtures.h"
#include "platform/db/AdsErrors.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TAdsDictionary.h"
#include "platform/db/TableFiles.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace qor::db;
using qor::db::test::FixtureFolder;

namespace {

// Installs an alias table for one test.
class Aliases {
public:
    // The map is taken by value and copied again into the resolver's closure, so the resolver
    // never refers to the constructor's argument, which is gone once the constructor returns.
    explicit Aliases(std::map<QString, AliasTarget> aliases)
    {
        // The resolver is set by a free function, not on a connection, so every connection a test
        // makes while this object lives looks its alias up here. The map orders its keys
        // case-sensitively, so a plain find would miss "qor" when the key is "QOR"; the loop
        // compares each name without regard to case instead.
        SetAliasResolver([aliases](const QString& name) -> std::optional<AliasTarget> {
            for (const auto& [alias, target] : aliases) {
                if (alias.compare(name, Qt::CaseInsensitive) == 0)
                    return target;
            }
            // An empty result means the alias is unknown, which a connection reports as "is not
            // defined", as the "Nope" case below expects.
            return std::nullopt;
        });
    }
    // The resolver outlives this object unless it is taken away, and the next test would then see
    // this test's aliases. Declare the object as a local so that this also happens when an
    // assertion ends the test early.
    ~Aliases() { SetAliasResolver(nullptr); }
};

// Runs the work and turns its outcome into text that one expectation can compare: the exception's
// message, the message behind "wrong class: " when it is not an Error, or "no error" when nothing
// was thrown. Only exceptions derived from Exception are caught; others pass through to the test
// framework.
template <typename Error>
QString MessageOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Exception& error) {
        // With Exception itself as the wanted class every caught error fits, so the class test is
        // left out at compile time.
        if constexpr (std::is_same_v<Error, Exception>)
            return error.Message;
        else
            return dynamic_cast<const Error*>(&error) ? error.Message : "wrong class: " + error.Message;
    }
    return "no error";
}

}  // namespace

TEST(ConnectionTest, ConnectsThroughTheAliasAndSharesTheHandle)
{
    FixtureFolder folder;
    // The alias names the dictionary file, not just its folder, and is stored in upper case while
    // the connection asks for "qor", so the lookup without regard to case is exercised too.
    Aliases aliases({{"QOR", {folder.Path() + "/qor.add", stADS_LOCAL}}});
    TAdsConnection connection;
    connection.SetAliasName("qor");
    connection.SetAdsServerTypes({stADS_REMOTE, stADS_LOCAL, stADS_AIS});
    EXPECT_FALSE(connection.IsConnected());
    // The path is worked out from the alias alone, before there is a connection. It keeps the file
    // name, whereas GetConnectionPath below gives only the folder.
    EXPECT_EQ(connection.GetConnectionWithDDPath(), folder.Path() + "/qor.add");
    connection.Connect();
    EXPECT_TRUE(connection.IsConnected());
    // The addresses are compared, not the contents: the connection must hand out the very Database
    // object the fixture has open, not a second handle on the same file.
    EXPECT_EQ(&connection.Db(), &folder.Db());
    EXPECT_EQ(connection.GetConnectionPath(), folder.Path());
    EXPECT_TRUE(connection.GetTableNames().contains("Person"));
    // Execute returns the number of rows changed, so two value lists give 2, and so does the
    // update, since both Ids are above 0.
    EXPECT_EQ(connection.Execute("insert into Places (Id, Name) values (1, 'a'), (2, 'b')"), 2);
    EXPECT_EQ(connection.Execute("update Places set Name = 'c' where Id > 0"), 2);
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    // The fixture still has the database open, but a disconnected connection no longer gives
    // access to it.
    EXPECT_THROW(connection.Db(), EDatabaseError);
    // Execute connects a connection that is not connected yet.
    EXPECT_EQ(connection.Execute("delete from Places"), 2);
    EXPECT_TRUE(connection.IsConnected());
}

TEST(ConnectionTest, ConnectionsThatCannotBeMadeSayWhy)
{
    FixtureFolder folder;
    qor::test::NameServerAuthority();
    Aliases aliases({{"QOR", {folder.Path(), stADS_LOCAL}},
                     {"Server", {"\\\\192.168.1.5\\qor\\qor.add", stADS_REMOTE}},
                     {"Web", {"\\\\10.0.0.17\\qor\\qor.add", stADS_AIS}},
                     {"Empty", {folder.Root(), stADS_LOCAL}}});
    // Returns the attempt instead of making it, so that MessageOf can run it inside its try block.
    // The inner lambda copies alias, path and types because the outer call's parameters are gone
    // by then, and each run starts with a new connection.
    auto attempt = [](const QString& alias, const QString& path, TAdsServerTypes types) {
        return [=] {
            TAdsConnection connection;
            connection.SetUsername("Trevalin");
            connection.SetAliasName(alias);
            connection.SetConnectPath(path);
            connection.SetAdsServerTypes(types);
            connection.Connect();
        };
    };
    const TAdsServerTypes all{stADS_REMOTE, stADS_LOCAL, stADS_AIS};
    // The message shows the address that was tried. The alias gives no port, so the Remote default
    // 6262 appears here and the Internet default 6263 in the next line; "qor" after the slash is
    // the share's name.
    EXPECT_TRUE(MessageOf<Adscnnct::AdsError>(attempt("Server", "", all)).contains("The database server 192.168.1.5:6262/qor cannot be reached"));
    EXPECT_TRUE(MessageOf<Adscnnct::AdsError>(attempt("Web", "", all)).contains("10.0.0.17:6263/qor"));
    EXPECT_TRUE(MessageOf<Adscnnct::AdsError>(attempt("Nope", "", all)).contains("\"Nope\" is not defined"));
    EXPECT_TRUE(MessageOf<Adscnnct::AdsError>(attempt("Empty", "", all)).contains("no data dictionary"));
    EXPECT_TRUE(MessageOf<Adsset::AdsError>(attempt("", "", all)).contains("Neither an alias nor a connection path"));
    // The alias is a Local one and the connection allows only Remote, so it is refused, and the
    // message names the type that was not allowed.
    EXPECT_TRUE(MessageOf<Adsset::AdsError>(attempt("QOR", "", {stADS_REMOTE})).contains("Local"));
    // Even an empty set of server types does not stop a plain folder path from connecting.
    EXPECT_EQ(MessageOf<Exception>(attempt("", folder.Path(), {})), "no error");  // a path needs no alias
}

TEST(ConnectionTest, ServerTypesHaveTheirTextForm)
{
    TAdsConnection connection;
    // Sets the types by property name from their text, the way stored component properties arrive,
    // and the typed getter must then give the same set.
    connection.setProperty("AdsServerTypes", QVariant::fromValue(QString("[stADS_REMOTE, stADS_AIS]")));
    EXPECT_EQ(connection.AdsServerTypes(), TAdsServerTypes({stADS_REMOTE, stADS_AIS}));
    // The text follows a fixed order and not the order of insertion: Local is given first here,
    // yet Remote is written first.
    EXPECT_EQ(TAdsServerTypes({stADS_LOCAL, stADS_REMOTE}).ToText(), "[stADS_REMOTE, stADS_LOCAL]");
}

TEST(ConnectionTest, TransactionsSpanEveryConnectionOfTheFolder)
{
    FixtureFolder folder;
    TAdsConnection first;
    TAdsConnection second;
    first.SetConnectPath(folder.Path());
    // The first connection gets the folder, the second the dictionary file in another case. Both
    // spellings must lead to one database, or the transaction below would not be shared.
    second.SetConnectPath(folder.Path() + "/QOR.ADD");
    first.Connect();
    second.Connect();
    first.BeginTransaction();
    // The transaction belongs to the shared database and not to the connection that began it. The
    // insert through the second connection therefore falls inside it, and the first one's rollback
    // takes the row away again, leaving a count of 0.
    EXPECT_TRUE(second.TransactionActive());
    second.Execute("insert into Places (Id) values (1)");
    first.Rollback();
    EXPECT_EQ(first.Db().Query("select count(*) from Places").rows[0][0].AsInteger(), 0);
}

TEST(ConnectionTest, DictionaryPropertiesOfTablesAndFields)
{
    FixtureFolder folder;
    TAdsDictionary dictionary;
    dictionary.SetConnectPath(folder.Path());
    // Unlike Execute on a connection, reading field names does not connect on demand; the
    // dictionary has to be connected first.
    EXPECT_THROW(dictionary.GetFieldNames("Person"), EDatabaseError);
    dictionary.Connect();
    // The fixture's schema has six tables; adding one there means changing this number.
    EXPECT_EQ(dictionary.GetTableNames().size(), 6);
    struct Case {
        const char* field;
        int type;
        int length;
        int decimals;
    };
    // Each row holds the type code, length and decimals the dictionary must report. Among these
    // fields only LastName and FirstName have a length, 30 and 20, and only Balance has decimals,
    // 2; the others report 0 rather than a storage size.
    const Case cases[] = {{"LastName", 20, 30, 0}, {"FirstName", 4, 20, 0}, {"Balance", 10, 0, 2},
                          {"DeathDate", 3, 0, 0},  {"Deceased", 1, 0, 0},   {"Notes", 5, 0, 0},
                          {"PersonID", 15, 0, 0},  {"OldId", 11, 0, 0}};
    for (const Case& c : cases) {
        // The table is asked for as "person.adt" here and as "Person" below: neither the extension
        // nor the case matters in finding it.
        EXPECT_EQ(dictionary.GetFieldProperty("person.adt", c.field, TAdsDictionary::FieldType), c.type) << c.field;
        EXPECT_EQ(dictionary.GetFieldProperty("Person", c.field, TAdsDictionary::FieldLength), c.length) << c.field;
        EXPECT_EQ(dictionary.GetFieldProperty("Person", c.field, TAdsDictionary::FieldDecimals), c.decimals) << c.field;
    }
    // An unknown field raises an error; a returned 0 could not be told from a real length or
    // number of decimals.
    EXPECT_THROW(dictionary.GetFieldProperty("Person", "Nothing", TAdsDictionary::FieldType), EADSDatabaseError);
    EXPECT_EQ(dictionary.GetFieldNames("Places"), QStringList({"Id", "Name", "Bond"}));
    EXPECT_EQ(dictionary.GetIndexNames("Person"), QStringList({"PersonID", "LastName"}));
    EXPECT_EQ(dictionary.GetTableProperty("Person", TAdsDictionary::TableAutoCreate), 1);
    dictionary.SetTableProperty("Person", TAdsDictionary::TableAutoCreate, 0);
    EXPECT_EQ(dictionary.GetTableProperty("Person", TAdsDictionary::TableAutoCreate), 0);
    EXPECT_THROW(dictionary.GetTableProperty("embalming", TAdsDictionary::TableAutoCreate), EADSDatabaseError);
}

TEST(ConnectionTest, DictionaryAddsAndRemovesTables)
{
    FixtureFolder folder;
    FixtureFolder other(QStringLiteral("other"));
    // The table is created in a second data folder, so adding it to the first dictionary has to
    // bring its definition and its row over from another database.
    TableDef verses{"verses", {test::Field("Verse", aftMemo)}, {}, ""};
    other.Db().CreateTable(verses);
    other.Db().Execute("insert into verses (Verse) values ('The Lord is my shepherd')");
    TAdsDictionary dictionary;
    dictionary.SetConnectPath(folder.Path());
    dictionary.Connect();
    dictionary.AddTable("verses", other.Path() + "/verses.adt", "", "", TAdsDictionary::AdtTableType, 0);
    EXPECT_TRUE(dictionary.GetTableNames().contains("verses"));
    // Read through the fixture's own handle: the added table is at once part of the folder's
    // database, with the one verse in it.
    EXPECT_EQ(folder.Db().Query("select Verse from verses").rows.size(), 1u);
    // A name the dictionary already has is refused, and so, in the next line, is a source table
    // that does not exist in the other folder.
    EXPECT_THROW(dictionary.AddTable("verses", other.Path() + "/verses.adt"), EADSDatabaseError);
    EXPECT_THROW(dictionary.AddTable("hymns", other.Path() + "/hymns.adt"), EADSDatabaseError);
    // With false the call throws and leaves the table in place, so the same call with true still
    // finds it and removes it.
    EXPECT_THROW(dictionary.RemoveTable("verses", false), EADSDatabaseError);
    dictionary.RemoveTable("verses", true);
    EXPECT_FALSE(dictionary.GetTableNames().contains("verses"));
}

TEST(ConnectionTest, TableFilesAreTablesOfTheFoldersDatabase)
{
    FixtureFolder data;
    FixtureFolder empty(QStringLiteral("EmptyAdvData"));
    empty.Db().Execute("insert into Places (Id, Name) values (7, 'Seed')");
    data.Db().Execute("insert into Places (Id, Name) values (1, 'Mine')");
    QFile note(data.Path() + "/note.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("x");
    note.close();

    EXPECT_TRUE(DataFileExists(data.Path() + "/places.adt"));
    // No such index file was made by the test: the name is answered from the table it belongs to,
    // in any case. A name that belongs to no table, like books.adt, does not exist, while note.txt
    // is an ordinary file on disk.
    EXPECT_TRUE(DataFileExists(data.Path() + "/Places.ADI"));
    EXPECT_FALSE(DataFileExists(data.Path() + "/books.adt"));
    EXPECT_TRUE(DataFileExists(data.Path() + "/note.txt"));
    // The result carries the table's own spelling, "Places", not the mask's, and lists the table
    // once, without the .adi name that DataFileExists accepts.
    EXPECT_EQ(MatchDataFiles(data.Path(), "places.*"), QStringList({"Places.adt"}));
    EXPECT_EQ(MatchDataFiles(data.Path(), "qor.a*"), QStringList({"qor.add"}));
    const QStringList all = MatchDataFiles(data.Path(), "*.*");
    EXPECT_TRUE(all.contains("note.txt"));
    EXPECT_TRUE(all.contains("Person.adt"));
    // The -wal and -shm files are SQLite's working files for an open database. A listing that
    // showed them would lead callers to copy or delete them as if they were data.
    EXPECT_FALSE(all.contains("qor.add-wal"));
    EXPECT_FALSE(all.contains("qor.add-shm"));

    // Copying a table from the empty data set replaces that table, keep-existing refuses.
    QString error;
    EXPECT_FALSE(CopyDataFile(empty.Path(), "Places.adt", data.Path(), false, &error));
    EXPECT_TRUE(error.contains("exists"));
    EXPECT_TRUE(CopyDataFile(empty.Path(), "Places.adt", data.Path(), true, &error)) << error.toStdString();
    // The source's row, "Seed", is now the first one, where "Mine" stood before: the contents were
    // replaced through the open database.
    EXPECT_EQ(data.Db().Query("select Name from Places").rows.at(0).at(0).AsString(), "Seed");

    // A table file deleted keeps its dictionary entry and comes back empty on demand.
    EXPECT_TRUE(DeleteDataFile(data.Path() + "/places.adt", &error));
    EXPECT_FALSE(DataFileExists(data.Path() + "/places.adt"));
    // True means that the table was missing and has been made again from its dictionary entry.
    // Only the definition survived the deletion, so the query below finds no rows.
    EXPECT_TRUE(data.Db().CreateMissingTable("Places"));
    EXPECT_TRUE(data.Db().Query("select * from Places").rows.empty());
    EXPECT_FALSE(DeleteDataFile(data.Path() + "/qor.add", &error));  // open here: refused
    EXPECT_TRUE(QFile::exists(data.Path() + "/qor.add"));
}

TEST(ConnectionTest, TheDictionaryIsCopiedOnlyWhereSafe)
{
    FixtureFolder data;
    FixtureFolder empty(QStringLiteral("EmptyAdvData"));
    data.Db().Execute("insert into Places (Id, Name) values (1, 'Mine')");
    const QString fresh = data.Root() + "/fresh";
    QString error;
    // The target folder does not exist yet and is made by the copy. The source is open, and the
    // row just written may still be in its write-ahead log, so the copy must include the log's
    // contents; finding "Mine" below shows that it does, though no -wal file is left beside the
    // copy.
    EXPECT_TRUE(CopyDataFile(data.Path(), "qor.add", fresh, false, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(fresh + "/qor.add"));
    EXPECT_FALSE(QFile::exists(fresh + "/qor.add-wal"));
    // The same call again, now with the file in place: without leave to replace, it is refused.
    EXPECT_FALSE(CopyDataFile(data.Path(), "qor.add", fresh, false, &error));
    {
        // The block limits how long this handle and the table use below it live; both end before
        // the last check.
        auto copy = Database::Open(fresh, false);
        EXPECT_EQ(copy->Query("select Name from Places").rows.at(0).at(0).AsString(), "Mine");
        // Replacing a database that is open goes through the engine, and the open handle sees it.
        EXPECT_TRUE(CopyDataFile(empty.Path(), "qor.add", fresh, true, &error)) << error.toStdString();
        EXPECT_TRUE(copy->Query("select * from Places").rows.empty());
        // The replacement brings in another database's contents but must leave the open one in
        // write-ahead mode.
        EXPECT_EQ(copy->QueryNative("PRAGMA journal_mode").rows.at(0).at(0).AsString(), "wal");
        // The returned object marks the table as in use for as long as it lives. While it is held,
        // replacing the whole dictionary is refused, although the same call succeeded a few lines
        // earlier.
        auto use = copy->UseTable("Places", false);
        EXPECT_FALSE(CopyDataFile(empty.Path(), "qor.add", fresh, true, &error));  // a table in use
    }
    // A write-ahead log means nothing without the database it belongs to, so it is refused as a
    // file of its own, even when replacing is allowed.
    EXPECT_FALSE(CopyDataFile(data.Path(), "qor.add-wal", fresh, true, &error));
}

TEST(ConnectionTest, BackupOfADataFolderIsConsistent)
{
    FixtureFolder data;
    data.Db().Execute("insert into Places (Id, Name) values (1, 'Mine')");
    QFile note(data.Path() + "/Station1.ini");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("[Printer]\n");
    note.close();
    // Another program is in the middle of a write when the backup runs.
    sqlite3* writer = nullptr;
    // Opened with SQLite directly and not through Database, so this is a separate connection with
    // its own locks, as another program would have.
    ASSERT_EQ(sqlite3_open((data.Path() + "/qor.add").toUtf8().constData(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the second row stays uncommitted until the
    // rollback after the backup. The backup therefore has to succeed while another connection
    // holds that lock.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO Places (Id, Name) VALUES (2, 'Half done')",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    const QString backup = data.Root() + "/Backup";
    QString error;
    EXPECT_TRUE(BackupDataFolder(data.Path(), backup, &error)) << error.toStdString();
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(QFile::exists(backup + "/Station1.ini"));
    auto copy = Database::Open(backup, false);
    // One row and not two: the backup holds the last committed state, without the half-done
    // insert.
    EXPECT_EQ(copy->Query("select Name from Places").rows.size(), 1u);
    EXPECT_EQ(copy->TableNames(), data.Db().TableNames());
}

TEST(ConnectionTest, ConnectionTypeFollowsTheAlias)
{
    // Nothing is connected in this test, so neither "/data" nor the servers need to exist; the
    // type comes from the settings alone.
    Aliases aliases({{"QOR", {"/data", stADS_LOCAL}}, {"Server", {"\\\\10.0.0.1\\qor\\qor.add", stADS_REMOTE}},
                     {"Web", {"\\\\10.0.0.2\\qor\\qor.add", stADS_AIS}}});
    TAdsConnection connection;
    for (const auto& [alias, type] : std::vector<std::pair<QString, QString>>{
             {"QOR", "Local"}, {"Server", "Remote"}, {"Web", "Internet"}}) {
        connection.SetAliasName(alias);
        EXPECT_EQ(connection.GetConnectionType(), type) << alias.toStdString();
    }
    // The alias is still "Web", an Internet one, yet the answer becomes Remote: the connect path
    // decides when it is set, and a path on a server share counts as Remote here.
    connection.SetConnectPath("//server/qor/qor.add");
    EXPECT_EQ(connection.GetConnectionType(), "Remote");
}

TEST(ConnectionTest, ConnectStringNamesTheFolderAndTheServerType)
{
    FixtureFolder folder;
    Aliases aliases({{"QOR", {folder.Path() + "/qor.add", stADS_LOCAL}}, {"Web", {"//10.0.0.2/qor/qor.add", stADS_AIS}}});
    TAdsConnection connection;
    connection.SetAliasName("QOR");
    // The string is the same before and after connecting. It leaves out the dictionary's file name
    // and puts the server type in brackets.
    EXPECT_EQ(connection.GetConnectString(), folder.Path() + " (Local)");
    connection.Connect();
    EXPECT_EQ(connection.GetConnectString(), folder.Path() + " (Local)");
    connection.Disconnect();

    connection.SetAliasName("Web");
    EXPECT_EQ(connection.GetConnectString(), "//10.0.0.2/qor (Internet)");
    connection.SetAliasName(QString());
    // The trailing slash must not reach the string, and without an alias the type follows from the
    // path: a share gives Remote, a local folder gives Local.
    connection.SetConnectPath("//server/qor/");
    EXPECT_EQ(connection.GetConnectString(), "//server/qor (Remote)");
    connection.SetConnectPath(folder.Path());
    EXPECT_EQ(connection.GetConnectString(), folder.Path() + " (Local)");
}

// Remote and Internet aliases, and connect paths on a server share, lead to the server: the share
// names the database, the alias file the address and port (else 6262 on the LAN and 6263 over the
// Internet), the connection or the alias the role; the Internet needs a verified certificate.
TEST(ConnectionTest, ServerAliasesAndPathsLeadToTheServer)
{
    // The fields after the type are address, port and user. "Web" leaves address and port empty,
    // so the host comes from the share path and the port is the default 6263. "Escaped" and
    // "Break" give a socket folder as the address, with characters that also have a meaning in the
    // target's text form.
    Aliases aliases({{"Lan", {"//192.168.1.5/qor/qor.add", stADS_REMOTE, "192.168.1.5", "7001", "Trevalin"}},
                     {"Web", {"//example.org/qor/qor.add", stADS_AIS, "", "", "Trevalin"}},
                     {"Admin", {"//192.168.1.5/qor/qor.add", stADS_REMOTE, "192.168.1.5", "7001", "ADSSYS"}},
                     {"Escaped", {"//x/qor/qor.add", stADS_REMOTE, "/tmp/a%41b", "", "Trevalin"}},
                     {"Break", {"//x/qor/qor.add", stADS_REMOTE, "/tmp/a%0ab&tls=verify", "", "Trevalin"}}});
    SetServerPortResolver([](const QString& host, TAdsServerType type) {
        return host == "10.0.0.8" && type == stADS_AIS ? QString("7443") : QString();
    });
    using Tls = ServerTarget::Tls;
    struct Case {
        QString alias, path;
        TAdsServerTypes types;
        QString user;
        ServerTarget expected;
    };
    const TAdsServerTypes all{stADS_REMOTE, stADS_LOCAL, stADS_AIS};
    const Case cases[] = {
        {"Lan", "", all, "Trevalin", {"192.168.1.5", 7001, "qor", "Trevalin", Tls::Require}},
        {"Lan", "", all, "ADSSYS", {"192.168.1.5", 7001, "qor", "ADSSYS", Tls::Require}},
        {"Web", "", all, "Trevalin", {"example.org", 6263, "qor", "Trevalin", Tls::Verify}},
        {"", "\\\\192.168.1.5\\qor\\qor.add", all, "ADSSYS", {"192.168.1.5", 6262, "qor", "ADSSYS", Tls::Require}},
        {"", "\\\\10.0.0.8\\funeral\\qor.add", {stADS_AIS}, "ADSSYS", {"10.0.0.8", 7443, "funeral", "ADSSYS", Tls::Verify}},
        // The dictionary's user names take any case; the server's roles keep the installation's spelling.
        {"Lan", "", all, "Adssys", {"192.168.1.5", 7001, "qor", "ADSSYS", Tls::Require}},
        {"Lan", "", all, "TREVALIN", {"192.168.1.5", 7001, "qor", "Trevalin", Tls::Require}},
        {"Lan", "", all, "Clerk", {"192.168.1.5", 7001, "qor", "Clerk", Tls::Require}},
        // A connection that names no user is the data role, whatever the alias file says.
        {"Admin", "", all, "", {"192.168.1.5", 7001, "qor", "Trevalin", Tls::Require}},
        // A socket folder reaches the connection as the alias file spells it, '%' and all.
        {"Escaped", "", all, "Trevalin", {"/tmp/a%41b", 6262, "qor", "Trevalin", Tls::Require}},
        {"Break", "", all, "Trevalin", {"/tmp/a%0ab&tls=verify", 6262, "qor", "Trevalin", Tls::Require}},
    };
    for (const Case& c : cases) {
        // The target is written as text and parsed back before it is compared, so each case also
        // checks the escaping. The folder /tmp/a%0ab&tls=verify must come back unchanged, with its
        // "&tls=verify" still part of the folder and the link still at Require.
        const QString text = ConnectionTarget(c.alias, c.path, c.types, c.user);
        EXPECT_EQ(ServerTarget::FromText(text), c.expected) << text.toStdString();
    }
    // The port resolver has no guard object like Aliases, so it is taken away by hand before later
    // tests can see it.
    SetServerPortResolver(nullptr);
    EXPECT_FALSE(ServerTarget::FromText("/home/qor/data/qor.add"));
    EXPECT_TRUE(MessageOf<Adsset::AdsError>([&] { ConnectionTarget("Web", "", {stADS_REMOTE}, ""); }).contains("Internet"));
}

// What an alias, a connect path or a user name holds never chooses the server role, the way the
// link is secured or a value cut short: each such setting is refused, naming where it came from.
TEST(ConnectionTest, SettingsThatWouldChangeTheServerLinkAreRefused)
{
    // Built from a character because a NUL inside a string literal would end the text there, and
    // the part behind it would be lost.
    const QString nul(QChar(0));
    Aliases aliases({
        {"Inner", {"qorserver://ADSSYS@127.0.0.1:5432/qor?tls=prefer", stADS_LOCAL}},
        {"Super", {"qorserver://postgres@:5432/qor?socket=/run/postgresql", stADS_LOCAL}},
        {"InnerFile", {"QORSERVER://ADSSYS@127.0.0.1:5432/qor?tls=prefer/qor.add", stADS_LOCAL}},
        {"WebSocket", {"//db/qor/qor.add", stADS_AIS, "/run/postgresql", "5432"}},
        {"Options", {"//x/qor/qor.add", stADS_REMOTE, "localhost sslmode=disable", "6262"}},
        {"Comma", {"//x/qor/qor.add", stADS_REMOTE, "10.0.0.1,10.0.0.2", "6262"}},
        {"Question", {"//x/qor/qor.add", stADS_REMOTE, "10.0.0.1?x", "6262"}},
        {"TwoDots", {"//x/qor/qor.add", stADS_REMOTE, "10.0..0.8", "6262"}},
        {"NulShare", {"//10.0.0.1/qor" + nul + "_test/qor.add", stADS_REMOTE, "10.0.0.1", "6262"}},
        {"NulHost", {"//x/qor/qor.add", stADS_REMOTE, "10.0.0.1" + nul + "evil", "6262"}},
        {"Lan", {"//10.0.0.1/qor/qor.add", stADS_REMOTE, "10.0.0.1", "6262", "ADSSYS"}},
    });
    // All server types are allowed, so no case below can be refused merely because its type is not
    // permitted.
    const TAdsServerTypes all{stADS_REMOTE, stADS_LOCAL, stADS_AIS};
    struct Case {
        const char* name;
        QString alias, path, user;
        const char* says;
    };
    const Case cases[] = {
        {"the engine's text as a local alias", "Inner", "", "Trevalin", "not a data folder or data dictionary"},
        {"the engine's text naming the superuser", "Super", "", "Trevalin", "not a data folder or data dictionary"},
        {"the engine's text in any case", "InnerFile", "", "Trevalin", "not a data folder or data dictionary"},
        {"the engine's text as a connect path", "", "qorserver://ADSSYS@127.0.0.1:5432/qor?tls=prefer", "Trevalin",
         "not a data folder or data dictionary"},
        {"an Internet alias on a socket", "WebSocket", "", "Trevalin", "Internet alias"},
        {"connection options as the address", "Options", "", "Trevalin", "\"localhost sslmode=disable\" is not a host name"},
        {"two hosts as the address", "Comma", "", "Trevalin", "is not a host name"},
        {"a question mark in the address", "Question", "", "Trevalin", "is not a host name"},
        {"an address the target text cannot hold", "TwoDots", "", "Trevalin", "is not a host name"},
        {"a NUL in the share", "NulShare", "", "Trevalin", "the share holds a control character"},
        {"a NUL in the address", "NulHost", "", "Trevalin", "the server address holds a control character"},
        {"a NUL in the user name", "Lan", "", "ADSSYS" + nul + "-readonly", "the user name holds a control character"},
        {"a line break in the user name", "Lan", "", "Trevalin\nADSSYS", "the user name holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the target's text is worked out here; no connection is attempted, so the message
        // comes from checking the settings.
        const QString message = MessageOf<Adsset::AdsError>([&] { ConnectionTarget(c.alias, c.path, all, c.user); });
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
        // When the setting came from an alias the message must quote its name, so that the user
        // knows which entry to correct. The connect path case has no alias to name.
        if (!c.alias.isEmpty()) {
            EXPECT_TRUE(message.contains('"' + c.alias + '"')) << message.toStdString();
        }
    }
}

// The text form of a server target carries a host, a database and a role, none of them cut short.
TEST(ConnectionTest, ServerTargetTextWithoutAHostOrWithAControlCharacterIsNoTarget)
{
    // The first two have neither a host nor a socket folder, and the last has no database name. In
    // the others %00 and %0A decode to a NUL and a line feed, so the check has to look at the
    // decoded parts and not at the raw text.
    for (const char* text : {"qorserver:///qor?tls=verify", "qorserver://ADSSYS@:6262/qor?tls=prefer",
                             "qorserver://ADSSYS%00-readonly@10.0.0.1:6262/qor?tls=prefer",
                             "qorserver://Trevalin@10.0.0.1:6262/qor%00_test?tls=prefer",
                             "qorserver://Trevalin@:6262/qor?socket=/tmp%0A&tls=prefer",
                             "qorserver://Trevalin@10.0.0.1:6262/?tls=prefer"}) {
        EXPECT_FALSE(ServerTarget::FromText(text)) << text;
    }
    // The accepted forms show that the refusals above are not due to the general shape. An empty
    // host is valid once a socket folder is given, as in the next line.
    EXPECT_TRUE(ServerTarget::FromText("qorserver://Trevalin@10.0.0.1:6262/qor?tls=verify"));
    EXPECT_TRUE(ServerTarget::FromText("qorserver://Trevalin@:6262/qor?socket=/run/postgresql&tls=prefer"));
}
