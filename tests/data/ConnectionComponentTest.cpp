// The connection component: presets, Start and Restart, and SQL through the administrator
// connection.
#include "TableFixture.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"

using qor::test::Script;
using qor::test::TableFixture;

namespace {

using ConnectionComponent = TableFixture;

// Copies the log out line by line, so a test can compare the whole transcript, order included, in
// one check.
QStringList Lines(const QORDBRichEdit& log) {
    QStringList lines;
    for (int i = 0; i < log.LineCount(); ++i) lines << log.Line(i);
    return lines;
}

TEST_P(ConnectionComponent, PresetsAndCreate) {
    QorAdsConnection plain;
    EXPECT_EQ(plain.AliasName(), "QOR");
    EXPECT_EQ(plain.AdsServerTypes(), (TAdsServerTypes{stADS_REMOTE, stADS_LOCAL, stADS_AIS}));
    EXPECT_FALSE(plain.LoginPrompt());
    EXPECT_TRUE(plain.Username().isEmpty());
    // Loaded discards the narrowed set: a connection cut down to stADS_LOCAL comes back with all
    // three server types.
    plain.SetAdsServerTypes(TAdsServerTypes{stADS_LOCAL});
    plain.Loaded();
    EXPECT_EQ(plain.AdsServerTypes(), (TAdsServerTypes{stADS_REMOTE, stADS_LOCAL, stADS_AIS}));

    TComponent owner;
    // Unlike the plain constructor, which leaves the user name empty, this one presets it. The
    // connection is still closed on return, and the stack object above owns it, so nothing here
    // deletes it.
    QorAdsConnection* made = CreateAdsConnection(&owner);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(made->Username(), "Trevalin");
    EXPECT_FALSE(made->IsConnected());
}

TEST_P(ConnectionComponent, ConnectsFromTheProgramFolderAndNotesIt) {
    QorAdsConnection connection;
    connection.SetName("Main");
    // Standing outside the program folder first makes the folder check below prove that connecting
    // itself moves there. canonicalPath resolves links, since the current path may come back
    // already resolved.
    QDir::setCurrent(tree.File(""));
    connection.SetConnected(true);
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(QDir::currentPath(), QDir(tree.Bin()).canonicalPath());
    // The full text is kept because the last check compares all of it: setting the same state
    // again must not add even one line.
    const QString notes = tree.Read(qor::DebugFilePath());
    EXPECT_TRUE(notes.contains("Main SetConnected From Inactive")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("Main Connection now Active")) << notes.toStdString();
    connection.SetConnected(true);  // no change, no timer
    EXPECT_EQ(tree.Read(qor::DebugFilePath()), notes);
}

TEST_P(ConnectionComponent, StartReportsIntoTheLog) {
    QORDBRichEdit log;
    QorAdsConnection connection;
    const QString path = connection.GetConnectionWithDDPath();  // read before connecting, as Start reads it
    // An empty alias falls back to the preset one, so the log names QOR.
    EXPECT_TRUE(connection.Start(&log, ""));
    EXPECT_EQ(connection.AliasName(), "QOR");
    EXPECT_EQ(connection.StatusText, path + ": Connected");
    // Disconnecting is logged even though nothing was connected, and the closing line is the same
    // text as StatusText.
    EXPECT_EQ(Lines(log), QStringList({"Disconnecting", "Connecting to: QOR", "Connecting to: " + path,
                                       path + ": Connected"}));
}

TEST_P(ConnectionComponent, StartOnAnUnknownAliasFailsWithItsLabel) {
    QORDBRichEdit log;
    QorAdsConnection connection;
    // The expected message has to be scripted before the call that shows it.
    Script().ExpectMessage("Adscnnct exception");
    EXPECT_FALSE(connection.Start(&log, "Nowhere"));
    EXPECT_EQ(connection.AliasName(), "Nowhere");
    EXPECT_TRUE(connection.StatusText.startsWith("\nAdscnnct exception\n")) << connection.StatusText.toStdString();
    // The red error line, then the status again in the default colour.
    const QStringList lines = Lines(log);
    const int first = lines.indexOf("Adscnnct exception");
    // A successful Start logs three progress lines, at 0 to 2, before its result, so the error
    // must come after them. A label that is not found gives -1 and also stops here, before that
    // index is used to read a colour.
    ASSERT_GT(first, 2) << lines.join("|").toStdString();
    EXPECT_EQ(qor::test::LineColor(log, first), QColor(Qt::red));
    EXPECT_GT(lines.lastIndexOf("Adscnnct exception"), first);
}

// The result tells whether the connection is open afterwards: a closed one stays closed and gives
// false, an open one is open again and gives true. A null log is accepted in both cases.
TEST_P(ConnectionComponent, RestartKeepsTheConnectedState) {
    QorAdsConnection connection;
    EXPECT_FALSE(connection.Restart(nullptr));
    EXPECT_FALSE(connection.IsConnected());
    connection.Connect();
    EXPECT_TRUE(connection.Restart(nullptr));
    EXPECT_EQ(connection.AliasName(), "QOR");
}

TEST_P(ConnectionComponent, TryExecuteCountsRowsOrLogsAndReturnsMinusOne) {
    QORDBRichEdit log;
    Script().ExpectMessage("Sql execution error: \nupdate Person");  // no table made the connections yet
    EXPECT_EQ(QorAdsConnection::TryExecute("update Person set City = 'x'", &log), -1);

    // Two rows are added so that the final update, which has no where clause, must return exactly
    // 2.
    AddPerson("Smith", "John");
    AddPerson("Jones", "Mary");
    QORTable table;
    const QString bad = "update Nowhere set City = 'x'";
    Script().ExpectMessage("Sql execution error: \n" + bad + "\n");
    EXPECT_EQ(QorAdsConnection::TryExecute(bad, &log), -1);
    // The log file ends its lines with CR LF, while the message shown for the same error uses a
    // bare LF.
    EXPECT_TRUE(tree.Read(qor::TrevalinLogPath()).contains("Sql execution error: \r\n" + bad + "\r\n"));
    // The administrator connection stays usable.
    EXPECT_EQ(QorAdsConnection::TryExecute("update Person set City = 'Salem'", &log), 2);
    EXPECT_TRUE(QORTable::AdssysConnection->IsConnected());
}

}  // namespace

// The TEST_P bodies run only through this line, once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionComponent, qor::test::AllEngines(), qor::test::EngineTestName);
