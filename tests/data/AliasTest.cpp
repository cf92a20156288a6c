/*
 * Tests the alias file from its text format up to real connections. The first tests cover the
 * conversion of words and paths, the next ones saving, reading, copying, deleting and editing an
 * alias object, and the last ones connecting through an alias and working out a server's port.
 * Saving puts the path into a standard form and reads the entry back, so the object itself is
 * checked after a save as well as the file. Hooks and files are set up before the call that uses
 * them.
 */
#include "InstallTree.h"
#include "data/AliasHooks.h"
#include "data/AliasResolver.h"
#include "data/QorAlias.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/AdsErrors.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TAdsServerTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestServer.h"
#include <gtest/gtest.h>

using qor::test::InstallTree;

namespace {

TEST(AliasWords, ServerTypesAndDictionaryPaths) {
    // Case does not matter, and the other words tried here, "LAN" and the empty one, mean a local
    // server. The conversion is therefore not reversible: "LAN" is read as local, and local is
    // written as "Local".
    for (const auto& [word, type] : std::vector<std::pair<QString, TAdsServerType>>{
             {"Remote", stADS_REMOTE}, {"REMOTE", stADS_REMOTE}, {"remote", stADS_REMOTE},
             {"Internet", stADS_AIS}, {"Local", stADS_LOCAL}, {"LAN", stADS_LOCAL}, {"", stADS_LOCAL}})
        EXPECT_EQ(ServerStr2Type(word), type) << word.toStdString();
    EXPECT_EQ(ServerType2Str(stADS_REMOTE), "Remote");
    EXPECT_EQ(ServerType2Str(stADS_LOCAL), "Local");
    EXPECT_EQ(ServerType2Str(stADS_AIS), "Internet");

    // An address becomes the path of the dictionary in the share "qor". The way back takes the
    // first part after the double slash, with either kind of slash and whatever the share is
    // called, and leaves its case alone.
    EXPECT_EQ(Url2Path("10.0.0.7"), "//10.0.0.7/qor/qor.add");
    EXPECT_EQ(Path2Url(Url2Path("10.0.0.7")), "10.0.0.7");
    EXPECT_EQ(Path2Url("\\\\Server\\QOR\\QOR.ADD"), "Server");  // as Windows installations wrote it
    EXPECT_EQ(Path2Url("//Server/QOR/QOR.ADD"), "Server");
    EXPECT_EQ(Path2Url("//10.0.0.7/funeral/qor.add"), "10.0.0.7");  // another share of the server
    EXPECT_EQ(Path2Url("\\\\10.0.0.7\\funeral\\qor.add"), "10.0.0.7");

    // An existing suffix is corrected rather than doubled: "/Data/qor.add;A" becomes ";D".
    // Removing takes off repeated suffixes in any case, so "/Data;a;D" gives "/Data". A dictionary
    // directly in the root leaves "/", not an empty path.
    const std::tuple<QString (*)(const QString&), QString, QString> cases[] = {
        {AddDictionarySuffix, "/Data", "/Data;A"},
        {AddDictionarySuffix, "/Data/qor.add;A", "/Data/qor.add;D"},
        {AddDictionarySuffix, "/Data/QOR.ADD", "/Data/QOR.ADD;D"},
        {RemoveDictionarySuffix, "/Data/qor.add;d", "/Data/qor.add"},
        {RemoveDictionarySuffix, "/Data;a;D", "/Data"},
        {RemoveDictionaryName, "/Data/qor.add", "/Data"},
        {RemoveDictionaryName, "/DATA/QOR.ADD", "/DATA"},
        {RemoveDictionaryName, "/Data/", "/Data/"},
        {RemoveDictionaryName, "/Data", "/Data"},
        {RemoveDictionaryName, "/qor.add", "/"},
    };
    for (const auto& [function, in, out] : cases) EXPECT_EQ(function(in), out) << in.toStdString();
    EXPECT_EQ(RemoveDictionaryName("/a.add/b/qor.add;D", "ignored"), "/a.add/b");  // by the last component
    EXPECT_EQ(RemoveDictionaryName("/Data/qor.add;D", "ignored"), "/Data");
    // A dictionary name already in the path is replaced, not added to, and an empty name leaves
    // the folder as it is.
    EXPECT_EQ(AddDictionaryName("/Data/old.add", "qor.add"), "/Data/qor.add");
    EXPECT_EQ(AddDictionaryName("/Data", ""), "/Data");
}

TEST(AliasFile, FoundThroughTheVariableElseInTheProgramFolder) {
    InstallTree tree;
    EXPECT_EQ(GetAdsEnvVar(), "adsini_path");
    // The program folder comes back with a closing slash, while a folder from the variable comes
    // back exactly as set. Whoever joins the file name has to cope with both, as the two file name
    // checks show.
    EXPECT_EQ(GetAdsIniPath(), tree.Bin() + "/");
    EXPECT_EQ(MakeAliasIni()->FileName(), tree.Bin() + "/ads.ini");
    // A file name passed in is taken as it is, without looking in the program folder.
    EXPECT_EQ(MakeAliasIni(tree.File("x.ini"))->FileName(), tree.File("x.ini"));
    qor::test::EnvVar variable("adsini_path", tree.File("Shared"));
    EXPECT_EQ(GetAdsIniPath(), tree.File("Shared"));
    EXPECT_EQ(MakeAliasIni()->FileName(), tree.File("Shared/ads.ini"));
}

TEST(AliasFile, LocalAliasesRoundTrip) {
    InstallTree tree;
    QORDBRichEdit log;
    auto alias = MakeAliasIni();
    alias->AliasName = "Qor";
    // A folder is given, and after the save the object holds the dictionary's path, because the
    // main alias has to point to a dictionary.
    alias->SetConnection("Local", "/Funeral/Data", "");
    ASSERT_TRUE(alias->SaveAlias(&log));
    EXPECT_EQ(alias->Path, "/Funeral/Data/qor.add");
    EXPECT_TRUE(alias->IsDictionary);
    // The user name was not set by the test; saving supplied it and wrote it to the alias's own
    // section.
    EXPECT_EQ(alias->UserName, "Trevalin");
    // The last status speaks of reading because a save ends by reading the entry back.
    EXPECT_EQ(alias->Status, "Reading Alias: Qor done");

    TIniFile ini(tree.AdsIni());
    EXPECT_EQ(ini.ReadString("Databases", "Qor", ""), "/Funeral/Data/qor.add;D");
    EXPECT_EQ(ini.ReadString("Qor_info", "Username", ""), "Trevalin");
    EXPECT_EQ(ini.ReadString("Qor_info", "ServerType", ""), "Local");

    auto local = MakeAliasIni();
    local->AliasName = "QorLocal";
    // The opposite case to the main alias: here the dictionary name is removed, and the entry is
    // stored as a folder with ";A".
    local->Path = "/Funeral/Local/qor.add";
    ASSERT_TRUE(local->SaveAlias(nullptr));
    // The same TIniFile object was opened before this save and still has to see the new entry.
    EXPECT_EQ(ini.ReadString("Databases", "QorLocal", ""), "/Funeral/Local;A");
    EXPECT_FALSE(local->IsDictionary);

    auto other = MakeAliasIni();
    ASSERT_TRUE(other->ReadAlias("qor"));  // names in any case
    EXPECT_EQ(other->Path, "/Funeral/Data/qor.add");
    EXPECT_EQ(other->ServerType, stADS_LOCAL);
}

TEST(AliasFile, SaveWritesProgressLines) {
    InstallTree tree;
    QORDBRichEdit log;
    auto alias = MakeAliasIni();
    alias->AliasName = "Books";
    alias->Path = "/Books";
    alias->SaveAlias(&log);
    // The order shows the steps of a save: it starts, it is written, and the entry is read back.
    EXPECT_EQ(qor::test::LogLines(log),
              QStringList({"Saving Alias: Books", "Saving Alias: Books done", "Reading Alias: Books done"}));
    EXPECT_EQ(TIniFile(tree.AdsIni()).ReadString("Databases", "Books", ""), "/Books;A");
}

TEST(AliasFile, RemoteAndInternetAliasesKeepTheirServerSections) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "Qor";
    // For a remote type the second argument is a server address, not a path; the dictionary path
    // is derived from it.
    alias->SetConnection(stADS_REMOTE, "192.168.1.5", "6262");
    ASSERT_TRUE(alias->SaveAlias());
    TIniFile ini(tree.AdsIni());
    EXPECT_EQ(ini.ReadString("Databases", "Qor", ""), "//192.168.1.5/qor/qor.add;D");
    EXPECT_EQ(ini.ReadString("Qor_info", "ServerType", ""), "Remote");
    // Address and port are kept in a section named after the server, not after the alias.
    EXPECT_EQ(ini.ReadString("192.168.1.5", "LAN_IP", ""), "192.168.1.5");
    EXPECT_EQ(ini.ReadString("192.168.1.5", "LAN_PORT", ""), "6262");

    // A new object starts without these values, so type, address and port must all come from the
    // file.
    auto back = MakeAliasIni();
    ASSERT_TRUE(back->ReadAlias("Qor"));
    EXPECT_EQ(back->ServerType, stADS_REMOTE);
    EXPECT_EQ(back->IpAddress, "192.168.1.5");
    EXPECT_EQ(back->Port, "6262");

    // Deleting removes the entry and the alias's own section. The server's section stays, since it
    // is filed under the address and other aliases may refer to it.
    back->DeleteAlias("Qor");
    EXPECT_FALSE(back->AliasExists("Qor"));
    EXPECT_FALSE(ini.SectionExists("Qor_info"));
    EXPECT_TRUE(ini.SectionExists("192.168.1.5"));
}

TEST(AliasFile, ReadsWhatOtherWritersLeft) {
    InstallTree tree;
    // This text leaves out what a save would have written: no port for either server, type words
    // in capitals, a lower-case suffix, and no section at all for "Bare".
    tree.WriteAdsIni(
        "[Databases]\r\nNet=//10.1.1.1/qor/qor.add;D\r\nLan=//10.2.2.2/qor/qor.add;D\r\nOdd=/Odd/qor.add;d\r\n"
        "Bare=/Bare;A\r\n"
        "[Net_info]\r\nServerType=INTERNET\r\n[Lan_info]\r\nServerType=REMOTE\r\n[Odd_info]\r\nServerType=LAN\r\n"
        "[10.1.1.1]\r\nINTERNET_IP=10.1.1.1\r\n[10.2.2.2]\r\nLAN_IP=10.2.2.2\r\n");
    auto alias = MakeAliasIni();
    ASSERT_TRUE(alias->ReadAlias("Net"));
    EXPECT_EQ(alias->ServerType, stADS_AIS);
    EXPECT_EQ(alias->IpAddress, "10.1.1.1");
    // With no port in the file the server type supplies it: 6263 for Internet, and 6262 for the
    // remote alias below.
    EXPECT_EQ(alias->Port, "6263");
    ASSERT_TRUE(alias->ReadAlias("Lan"));
    EXPECT_EQ(alias->ServerType, stADS_REMOTE);
    EXPECT_EQ(alias->Port, "6262");
    ASSERT_TRUE(alias->ReadAlias("Odd"));
    EXPECT_EQ(alias->ServerType, stADS_LOCAL);
    EXPECT_FALSE(alias->IsDictionary);  // ";d" is no dictionary mark, yet it comes off the path
    EXPECT_EQ(alias->Path, "/Odd/qor.add");
    ASSERT_TRUE(alias->ReadAlias("Bare"));
    // Without a section of its own the alias has an empty user name.
    EXPECT_EQ(alias->UserName, "");
    EXPECT_EQ(alias->Port, "6262");  // a local alias keeps the port it had
}

TEST(AliasFile, MissingAliasChangesOnlyNameAndStatus) {
    InstallTree tree;
    tree.WriteAdsIni("[Databases]\r\nQor=/Data/qor.add;D\r\n");
    QORDBRichEdit log;
    auto alias = MakeAliasIni();
    // A successful read comes first, so that the object holds values the failed read could spoil.
    ASSERT_TRUE(alias->ReadAlias("Qor"));
    // The new name and status are taken over, but path and kind still belong to "Qor". A caller
    // that ignores the false result would hold a mixture of two aliases.
    EXPECT_FALSE(alias->ReadAlias("Nope", &log));
    EXPECT_EQ(alias->AliasName, "Nope");
    EXPECT_EQ(alias->Path, "/Data/qor.add");
    EXPECT_TRUE(alias->IsDictionary);
    EXPECT_EQ(alias->Status, "Reading Alias: Nope failed");
    EXPECT_EQ(qor::test::LogLines(log).last(), "Reading Alias: Nope failed");
    // The failure is the first line of the log and is shown in red.
    EXPECT_EQ(qor::test::LineColor(log, 0), QColor(Qt::red));
}

TEST(AliasFile, CloneAndAssignCopyAllButStatus) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "A";
    // One call sets path, server type, address and port together; the other fields are set by hand
    // so that none of them is left at its initial value.
    alias->SetInternet("1.2.3.4", "99");
    alias->UserName = "U";
    alias->IsDictionary = true;
    alias->Status = "busy";
    // The copy works on the same file but starts with an empty status, as that describes the last
    // action of the original.
    const auto copy = alias->Clone();
    EXPECT_EQ(copy->FileName(), alias->FileName());
    EXPECT_EQ(copy->AliasName, "A");
    EXPECT_EQ(copy->Path, "//1.2.3.4/qor/qor.add");
    EXPECT_EQ(copy->ServerType, stADS_AIS);
    EXPECT_EQ(copy->IpAddress, "1.2.3.4");
    EXPECT_EQ(copy->Port, "99");
    EXPECT_EQ(copy->UserName, "U");
    EXPECT_TRUE(copy->IsDictionary);
    EXPECT_EQ(copy->Status, "");
    // Assigning from null leaves the object as it was.
    copy->Assign(nullptr);
    EXPECT_EQ(copy->AliasName, "A");
}

TEST(AliasFile, LocalAliasOnAServerIsWarnedAboutButSaved) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "QorLocal";
    alias->SetLan("10.0.0.1", "6262");
    // This message is a warning, not a refusal: the save goes on and returns true.
    qor::test::Script().ExpectMessage("The QorLocal alias must point to a location on a local network");
    EXPECT_TRUE(alias->SaveAlias());
}

TEST(AliasFile, UnwritableFileIsAFailedSave) {
    InstallTree tree;
    // A plain file bears the name of the folder that the alias file needs, so the folder can be
    // neither created nor written to.
    InstallTree::Write(tree.File("blocker"), "a file where the folder should be");
    QORDBRichEdit log;
    QorAlias alias(tree.File("blocker/ads.ini"));
    alias.AliasName = "Qor";
    alias.Path = "/Data";
    // A failed save is reported twice, in a message and as the last line of the log, and the call
    // returns false.
    qor::test::Script().ExpectMessage("Saving Alias: Qor failed");
    EXPECT_FALSE(alias.SaveAlias(&log));
    EXPECT_EQ(qor::test::LogLines(log).last(), "Saving Alias: Qor failed");
}

TEST(AliasFile, FormEditSavesOnOkOnly) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "QOR";
    alias->Path = "/Old";
    // Takes a copy of the fields before the editor changes them, so the later checks see what was
    // offered, not "/New".
    qor::AliasEditFields shown;
    int answer = 2;
    // The lambda reads the answer by reference, so one installed editor can first cancel with 2
    // and then accept with 1. It changes the path both times, and only the answer decides whether
    // that is saved.
    qor::SetAliasEditor([&](qor::AliasEditFields& fields) {
        shown = fields;
        fields.path = "/New";
        return answer;
    });
    EXPECT_EQ(alias->FormEdit(false), 2);
    EXPECT_EQ(shown.aliasName, "QOR");
    EXPECT_EQ(shown.connection, "Local");
    // The argument of FormEdit() reaches the editor as this flag.
    EXPECT_FALSE(shown.typeChangeAllowed);
    EXPECT_FALSE(alias->AliasExists("QOR"));
    answer = 1;
    EXPECT_EQ(alias->FormEdit(true), 1);
    EXPECT_TRUE(shown.typeChangeAllowed);
    // The edited folder has gone through a save, which completed it with the dictionary name.
    EXPECT_EQ(alias->Path, "/New/qor.add");
    EXPECT_TRUE(MakeAliasIni()->ReadAlias("QOR"));
    // The editor refers to local variables and must be removed before they go out of scope.
    qor::SetAliasEditor(nullptr);
    EXPECT_EQ(alias->FormEdit(true), 2);  // no editor installed: nothing shown, nothing saved
}

TEST(AliasConnection, TestReportsEachOutcome) {
    InstallTree tree;
    qor::test::NameServerAuthority();
    qor::test::MakeDataFolder(tree.File("Data"), {"Person"}, 1);
    QORDBRichEdit log;
    auto alias = MakeAliasIni();
    alias->AliasName = "QOR";
    alias->Path = tree.File("Data/qor.add");
    EXPECT_TRUE(alias->ConnectionTest(&log));
    QStringList lines = qor::test::LogLines(log);
    EXPECT_EQ(lines[0], "Testing Connection ==========================");
    EXPECT_EQ(lines[2], "Local");
    EXPECT_EQ(lines[3], tree.File("Data/qor.add"));
    EXPECT_EQ(lines[4], "Connection to dictionary successful");
    // The connection test leaves the program folder as the current folder.
    EXPECT_EQ(QDir::currentPath(), tree.Bin());

    // Emptied so that the search below sees only the lines of the second attempt.
    log.clear();
    // No such folder exists. The failure has to appear both in a message and in the log, with some
    // reason after the colon.
    alias->Path = tree.File("Nowhere/qor.add");
    qor::test::Script().ExpectMessage("Unable to open connection to dictionary (");
    EXPECT_FALSE(alias->ConnectionTest(&log));
    EXPECT_TRUE(qor::test::LogLines(log).contains(
        QRegularExpression("^Connection to dictionary unsuccessful: .+")));

    // Without a log the message is the only report. It joins address, port and the database name,
    // which is the share "qor" of the derived path.
    alias->SetLan("10.0.0.9", "6262");
    qor::test::Script().ExpectMessage("The database server 10.0.0.9:6262/qor cannot be reached");
    EXPECT_FALSE(alias->ConnectionTest(nullptr));
}

// A remote and an Internet alias of a server's dictionary pass the test: the remote one over the
// LAN port, the Internet one with the server's certificate checked against the installation's
// authority; the port of each comes from the server's section of the alias file.
TEST(AliasConnection, TestConnectsToAServerOfEitherType) {
    InstallTree tree;
    const auto target = qor::test::NewServerDatabase();
    qor::db::TableDef person = qor::test::SimpleTable("Person");
    person.fields.erase(person.fields.begin());  // the server keeps the row id itself
    qor::db::Database::Open(target.ToText(), {person});
    const QString port = QString::number(qor::test::Server().port);
    // These settings name the password file and the authority's certificate file. They must be in
    // place before the connection test runs.
    TIniFile security(tree.Bin() + "/Security.ini");
    security.WriteString("Database Server", "PassFile", qor::test::Server().passFile);
    security.WriteString("Database Server", "CAFile", qor::test::Server().caFile);
    struct Case {
        TAdsServerType type;
        const char* host;
        const char* typeWord;
    };
    // The two cases use different host names, so each gets a server section of its own in the
    // alias file and cannot pick up the other's port.
    for (const Case& c : {Case{stADS_REMOTE, "127.0.0.1", "Remote"}, Case{stADS_AIS, "localhost", "Internet"}}) {
        SCOPED_TRACE(c.typeWord);
        auto alias = MakeAliasIni();
        alias->AliasName = "QOR";
        if (c.type == stADS_REMOTE) alias->SetLan(c.host, port);
        else alias->SetInternet(c.host, port);
        // The save comes first because it files the port under the server's address. The path is
        // changed only afterwards and only in the object, so the stored entry still names the
        // share "qor".
        ASSERT_TRUE(alias->SaveAlias(nullptr));
        // The run's database stands in the share "qor" of an installation's server.
        alias->Path = QString("//%1/%2/qor.add").arg(c.host, target.database);
        QORDBRichEdit log;
        EXPECT_TRUE(alias->ConnectionTest(&log));
        const QStringList lines = qor::test::LogLines(log);
        EXPECT_EQ(lines[2], c.typeWord);
        EXPECT_EQ(lines[4], "Connection to dictionary successful");
    }
}

TEST(AliasResolver, ConnectionsOpenTheAliasFolders) {
    InstallTree tree;
    qor::test::NameServerAuthority();
    qor::test::CurrentFolderGuard folderGuard;
    // The connections below are given nothing but an alias name, so the resolver that turns it
    // into a path has to be installed before they connect.
    qor::InstallAliasResolver();
    qor::test::MakeDataFolder(tree.File("Data"), {"Person"}, 1);
    qor::test::MakeDataFolder(tree.File("Prog/Local"), {"Vespra"}, 1);
    // The local alias has a relative path and must lead to "Prog/Local" in the tree. The remote
    // alias has no port in the file, so the type's own is used.
    tree.WriteAdsIni("[Databases]\r\nQOR=" + tree.File("Data/qor.add") +
                     ";D\r\nQorLocal=../Local;A\r\nFar=//10.0.0.3/qor/qor.add;D\r\n[Far_info]\r\nServerType=Remote\r\n");
    for (const auto& [alias, file] : std::vector<std::pair<QString, QString>>{
             {"QOR", tree.File("Data/qor.add")}, {"qorlocal", tree.File("Prog/Local/qor.add")}}) {
        TAdsConnection connection;
        connection.SetAliasName(alias);
        connection.Connect();
        // The folder alias also ends at a dictionary path: although it is stored with ";A", the
        // connection reports "qor.add" inside that folder.
        EXPECT_EQ(connection.GetConnectionWithDDPath(), file);
    }
    TAdsConnection far;
    far.SetUsername("Trevalin");
    far.SetAliasName("Far");
    // Caught by hand because the text matters: it must name the address, the default port 6262 and
    // the database.
    try {
        far.Connect();
        ADD_FAILURE() << "a remote alias connected";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message.contains("The database server 10.0.0.3:6262/qor cannot be reached")) << e.Message.toStdString();
    }
    // An alias missing from the file raises an exception as well, instead of opening some other
    // folder.
    TAdsConnection unknown;
    unknown.SetAliasName("Nobody");
    EXPECT_THROW(unknown.Connect(), Exception);
}

// A port the alias file keeps that is no port is refused, with the file, the alias (or the
// server path) and the value named, rather than taken for the default, which would lead the
// workstation to another server; an empty or missing one is the server type's own.
TEST(AliasResolver, APortThatIsNoPortIsRefusedAndAMissingOneIsTheServerTypes) {
    InstallTree tree;
    qor::InstallAliasResolver();
    // Accepted are plain digits from 1 to 65535, with blanks around them allowed: " 7001 " gives
    // 7001, and blanks alone count as empty. A sign, a hexadecimal prefix or a letter in the
    // middle is refused, and so is 99999999999, which is too large for a 32-bit number and must
    // not wrap round to some valid port.
    const struct {
        const char* port;  // null: no key
        int expected;      // 0: refused; -1: the server type's own
    } cases[] = {
        {nullptr, -1}, {"", -1},       {"  ", -1},    {"5432", 5432}, {"1", 1},       {"65535", 65535},
        {" 7001 ", 7001}, {"0", 0},    {"70000", 0},  {"-1", 0},      {"54x32", 0},   {"65536", 0},
        {"+80", 0},    {"0x50", 0},    {"99999999999", 0},
    };
    // Each type reads a port key of its own, so all values are tried against both.
    for (const TAdsServerType type : {stADS_REMOTE, stADS_AIS}) {
        const bool internet = type == stADS_AIS;
        const QString key = internet ? "INTERNET_PORT" : "LAN_PORT";
        for (const auto& c : cases) {
            SCOPED_TRACE((key + " " + (c.port ? QString("\"%1\"").arg(c.port) : QString("missing"))).toStdString());
            // The file is written anew for each value. The server's section is there even when the
            // port key is missing, so a missing key is tested and not a missing section.
            tree.WriteAdsIni(QString("[Databases]\r\nFar=//10.0.0.3/qor/qor.add;D\r\n[Far_info]\r\nServerType=%1\r\n"
                                     "[10.0.0.3]\r\n%2")
                                 .arg(internet ? "Internet" : "Remote",
                                      c.port ? key + "=" + c.port + "\r\n" : QString()));
            // The server can be named by an alias or by its path alone. In the second case the
            // address has to be taken from the path, backslashes included, to find the same
            // section.
            const std::pair<QString, QString> sources[] = {{"Far", ""}, {"", "\\\\10.0.0.3\\qor\\qor.add"}};
            for (const auto& [alias, path] : sources) {
                // A lambda, so that the same call can run inside the try block for refused values
                // and in the parsing step for accepted ones.
                const auto target = [&] { return qor::db::ConnectionTarget(alias, path, {type}, "Trevalin"); };
                if (c.expected == 0) {
                    try {
                        target();
                        ADD_FAILURE() << "taken: " << alias.toStdString() << path.toStdString();
                    } catch (const Adsset::AdsError& e) {
                        // The message must contain the file, the alias in quotes or the path, the
                        // value in quotes and the key. The value is formatted from the row's port,
                        // so a row expecting a refusal must not have a null port.
                        for (const QString& named : {tree.AdsIni(), alias.isEmpty() ? path : "\"Far\"",
                                                     QString("\"%1\"").arg(c.port), key})
                            EXPECT_TRUE(e.Message.contains(named)) << e.Message.toStdString() << " lacks " << named.toStdString();
                    }
                    // A refused value gives no target to take apart.
                    continue;
                }
                // A positive expectation is the port itself; -1 stands for the default of the type
                // being tested.
                const int port = c.expected > 0 ? c.expected : internet ? qor::db::DefaultInternetPort : qor::db::DefaultLanPort;
                // The target is text, so it is parsed back to compare host and port separately.
                // The ASSERT ends the test before an empty result is used.
                const auto server = qor::db::ServerTarget::FromText(target());
                ASSERT_TRUE(server);
                EXPECT_EQ(server->port, port);
                EXPECT_EQ(server->host, "10.0.0.3");
            }
        }
    }
}

}  // namespace
