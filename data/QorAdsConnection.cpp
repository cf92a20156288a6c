/*
 * Opens, closes and restarts a database connection and runs SQL statements, turning failures into
 * text for the log and the user. Start and Restart catch connect errors and answer with the
 * connected state that results. The statement functions pick their connection through
 * StatementConnection, which depends on the connections held in QORTable's static members and
 * follows an active group transaction. The text of the last statement failure is shared by the
 * whole process, and a later success does not clear it.
 */
#include "data/QorAdsConnection.h"
#include "data/QORTable.h"
#include "data/LinkLoss.h"
#include "foundation/Flagtext.h"
#include "foundation/QORDebugTimer.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/SwapCursor.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/AdsErrors.h"
#include "platform/db/Database.h"
#include <QColor>
#include <QDir>
#include <exception>

namespace {

const TAdsServerTypes AllServerTypes{stADS_REMOTE, stADS_LOCAL, stADS_AIS};

QString ActiveText(bool connected) {
    return FormatBool(connected, QStringLiteral("Active"), QStringLiteral("Inactive"));
}

// Changes the working folder of the whole process, so relative paths resolve from the program's
// folder afterwards; the former folder is not restored.
void MoveToProgramFolder() { QDir::setCurrent(InExeDir()); }

// What Start reports for a failed connect: the label of the error's kind and its message.
struct ConnectFailure {
    QString label;
    QString message;
    // Stays false except for the two AdsError kinds, whose text Start shows in red.
    bool red = false;
};

// Call inside a catch block only: the bare throw raises the current exception again, and without
// one the program would terminate. The first matching handler wins, so the AdsError kinds must
// stand before the general ones.
ConnectFailure DescribeCurrentException() {
    try {
        throw;
    } catch (const Adsset::AdsError& error) {
        return {QStringLiteral("\nAdsset exception\n"), error.Message, true};
    } catch (const Adscnnct::AdsError& error) {
        return {QStringLiteral("\nAdscnnct exception\n"), error.Message, true};
    } catch (const Exception& error) {
        return {QStringLiteral("\nAds connection failure\n"), error.Message};
    } catch (const std::exception& error) {
        return {QStringLiteral("\nAds connection failure\n"), QString::fromLocal8Bit(error.what())};
    } catch (...) {
        return {QStringLiteral("\nAds connection failure\n"), QStringLiteral("unknown error")};
    }
}

QString CurrentExceptionMessage() { return DescribeCurrentException().message; }

}  // namespace

namespace Qoradsconnection {
void Register() { qor::RegisterComponents<QorAdsConnection>(qor::palette::Tables); }
}  // namespace Qoradsconnection
QOR_REGISTER_UNIT(Qoradsconnection::Register);

QorAdsConnection::QorAdsConnection(QObject* owner) : TAdsConnection(owner) {
    SetAdsServerTypes(AllServerTypes);
    SetAliasName(QStringLiteral("QOR"));
    SetLoginPrompt(false);
}

QorAdsConnection::~QorAdsConnection() {
    try {
        QORDebugTimer timer(Name() + " top of destructor - Connection " + ActiveText(IsConnected()));
        // Names the base class so that the override below, with its folder change and its own
        // timer, is passed by.
        TAdsConnection::SetConnected(false);
        timer.SetEndText(Name() + " end of destructor - Connection " + ActiveText(IsConnected()));
    } catch (...) {
        // A destructor never raises; the shared database handle closes with its last user.
    }
}

void QorAdsConnection::Loaded() {
    // Repeats the constructor's setting, replacing whatever was assigned between construction and
    // loading.
    SetAdsServerTypes(AllServerTypes);
    TAdsConnection::Loaded();
}

void QorAdsConnection::SetConnected(bool value) {
    // Asking for the state already held does nothing, so Restart can pass false for a connection
    // that was closed.
    if (value == IsConnected()) return;
    MoveToProgramFolder();
    QORDebugTimer timer(Name() + " SetConnected From " + ActiveText(IsConnected()));
    TAdsConnection::SetConnected(value);
    timer.SetEndText(Name() + " Connection now " + ActiveText(IsConnected()));
}

void QorAdsConnection::DoOnConnect() { TAdsConnection::DoOnConnect(); }

// Raises nothing for a failed connect: the reason goes to StatusText, the log and a message, and
// the return value tells the outcome. An empty alias keeps the present one.
bool QorAdsConnection::Start(QWidget* log, const QString& alias) {
    ShowText(log, QStringLiteral("Disconnecting"));
    try {
        Disconnect();
    } catch (...) {
        // Disconnecting releases a handle; nothing of it can stop the new connect.
    }
    if (!alias.isEmpty()) SetAliasName(alias);
    ShowText(log, "Connecting to: " + AliasName());
    // Read after the alias is set, so that the path shown is that of the new target.
    const QString path = GetConnectionWithDDPath();
    MoveToProgramFolder();
    ShowText(log, "Connecting to: " + path);
    try {
        SwapCursor hourglass(crHourGlass);
        MoveToProgramFolder();
        Connect();
        StatusText = path + ": Connected";
    } catch (...) {
        const ConnectFailure failure = DescribeCurrentException();
        StatusText = path + failure.label + failure.message;
        if (failure.red) ShowText(log, QColor(Qt::red), StatusText);
        else ShowText(log, StatusText);
        ShowLogMessage(StatusText);
    }
    ShowText(log, StatusText, 250);
    return IsConnected();
}

// Reconnects under the same alias, but only if the connection was open. Both alias and state are
// noted first, because the steps below wipe them out.
bool QorAdsConnection::Restart(QWidget* log) {
    const QString alias = AliasName();
    const bool connected = IsConnected();
    try {
        Disconnect();
        SetAliasName(QString());
        SetAliasName(alias);
        SetConnected(connected);
    } catch (...) {
        const QString text = "Ads connection failure\n" + CurrentExceptionMessage();
        ShowText(log, text);
        ShowLogMessage(text);
    }
    return IsConnected();
}

namespace {
QString& LastTryExecuteError() {
    // One text for all connections, created at first use.
    static QString text;
    return text;
}
}  // namespace

QString QorAdsConnection::LastExecuteError() { return LastTryExecuteError(); }

namespace {
// Call inside a catch block only.
void ReportExecuteError(const QString& sql, QWidget* log) {
    LastTryExecuteError() = CurrentExceptionMessage();
    const QString text = "Sql execution error: \n" + sql + "\n" + LastTryExecuteError();
    ShowText(log, text);
    // TellLinkLoss answers true when it has dealt with the error as a lost link, so the failure is
    // not told twice. The log has received the text either way.
    if (!qor::TellLinkLoss("Sql execution error: " + sql)) ShowLogMessage(text);
}

// Connects on demand and lets exceptions through; both callers catch them and turn them into a
// result.
void RunTogether(const QStringList& statements) {
    QorAdsConnection& connection = QorAdsConnection::StatementConnection();
    if (!connection.IsConnected()) connection.SetConnected(true);
    connection.Db().ExecuteTogether(statements);
}
}  // namespace

// Returns what Execute returns, or -1 on failure. The connection is chosen inside the try, so a
// missing administrator connection is also reported as -1.
int QorAdsConnection::TryExecute(const QString& sql, QWidget* log) {
    try {
        return StatementConnection().Execute(sql);
    } catch (...) {
        ReportExecuteError(sql, log);
        return -1;
    }
}

bool QorAdsConnection::TryExecuteTogether(const QStringList& statements, QWidget* log) {
    try {
        RunTogether(statements);
        return true;
    } catch (...) {
        ReportExecuteError(statements.join(";\n"), log);
        return false;
    }
}

// Leaves the telling of a refusal to the caller. True means done; false with an empty refusal
// means that a lost link has already been told; false with a text means that the caller still has
// to tell it.
bool QorAdsConnection::ExecuteTogetherUntold(const QStringList& statements, QString& refusal) {
    refusal.clear();
    try {
        RunTogether(statements);
        return true;
    } catch (...) {
        // Stored before the link test, so LastExecuteError is up to date in both cases of failure.
        LastTryExecuteError() = CurrentExceptionMessage();
        const QString sql = statements.join(";\n");
        if (qor::TellLinkLoss("Sql execution error: " + sql)) return false;
        refusal = LastTryExecuteError();
        DebugNote("Sql execution error: \n" + sql + "\n" + refusal);
        return false;
    }
}

// Null when neither connection is set, which the caller has to test.
QorAdsConnection* QorAdsConnection::GroupConnection() {
    return QORTable::TrevalinConnection ? QORTable::TrevalinConnection : QORTable::AdssysConnection;
}

// Statements join the group connection's transaction while one is active, so they are committed or
// rolled back with it; otherwise they run on AdssysConnection. That connection must exist even
// when the group's would be chosen.
QorAdsConnection& QorAdsConnection::StatementConnection() {
    if (!QORTable::AdssysConnection) throw EDatabaseError(QStringLiteral("There is no administrator connection."));
    if (QorAdsConnection* group = GroupConnection(); group && group->TransactionActive()) return *group;
    return *QORTable::AdssysConnection;
}

// The connection comes back closed, with the user name set that the constructor leaves out.
QorAdsConnection* CreateAdsConnection(QObject* owner) {
    auto* connection = new QorAdsConnection(owner);
    connection->SetAdsServerTypes(TAdsServerTypes());
    connection->SetAdsServerTypes(AllServerTypes);
    connection->SetAliasName(QStringLiteral("QOR"));
    connection->SetUsername(QStringLiteral("Trevalin"));
    return connection;
}
