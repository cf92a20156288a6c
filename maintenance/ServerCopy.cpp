/*
 * Copies a whole data set between a folder and a database server, in either direction. Both copies
 * first turn the alias or address into a target text, then check source and destination, and only
 * then hand over to CopyAllDataFiles. The checks report through texts in which empty means no
 * objection, so the first non-empty one ends the run as a red line and a false result. The
 * functions share no state beyond the aliases, which are read afresh through MakeAliasIni.
 */
#include "maintenance/ServerCopy.h"
#include "data/QorAlias.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "maintenance/Dbfutils.h"
#include "platform/db/AdsErrors.h"
#include "platform/db/Database.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/AliasServerTarget.h"
#include "platform/db/TAdsServerTypes.h"
#include "platform/db/TableFiles.h"
#include <QColor>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString AdministratorRole = QStringLiteral("ADSSYS");

// host, host:port, host:port/database: a name or address of letters, digits, dots and hyphens;
// the database a plain name, as the share of a dictionary path is.
const QRegularExpression& AddressForm()
{
    // The anchors make the whole text match, so "db1:5432/qor" gives "db1", "5432" and "qor",
    // while a trailing slash fails. Five digits at most keep the port within an int; its range is
    // checked by the caller.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9.-]+)(?::([0-9]{1,5}))?(?:/([A-Za-z0-9_]+))?$"));
    return form;
}

QString AliasServerTarget(const QString& alias, QString* error)
{
    // Only remote and Internet types are passed as acceptable. The database error becomes text
    // here, and the caller recognises the failure by the empty target.
    try {
        return qor::db::ConnectionTarget(alias, QString(), TAdsServerTypes{stADS_REMOTE, stADS_AIS}, AdministratorRole);
    } catch (const EDatabaseError& failure) {
        *error = QStringLiteral("The alias %1 names no database server: %2").arg(alias, failure.Message);
    }
    return QString();
}

QString AddressServerTarget(const QString& address, QString* error)
{
    const QRegularExpressionMatch parts = AddressForm().match(address);
    // A text that does not match also has an empty port and gets the default, so hasMatch must be
    // tested as well as the range. "db1:70000" matches the form but is refused by the range.
    const int port = parts.captured(2).isEmpty() ? qor::db::DefaultLanPort : parts.captured(2).toInt();
    if (!parts.hasMatch() || port < 1 || port > 65535) {
        *error = QStringLiteral("%1 is neither an alias of ads.ini nor a server's address (host, host:port or "
                                "host:port/database).").arg(address);
        return QString();
    }
    const QString database = parts.captured(3).isEmpty() ? QStringLiteral("qor") : parts.captured(3);
    qor::db::AliasTarget target;
    target.path = QStringLiteral("//%1/%2/qor.add").arg(parts.captured(1), database);
    target.serverType = stADS_REMOTE;
    target.host = parts.captured(1);
    target.port = QString::number(port);
    return qor::db::ServerConnectionTarget(target, AdministratorRole);
}

bool Refuse(QORDBRichEdit* log, const QString& why)
{
    ShowText(log, QColor(Qt::red), why);
    return false;
}

// Passes the copy's result through, so that a caller can log the outcome and return it in one
// statement.
bool Finish(QORDBRichEdit* log, bool copied, const QString& what)
{
    if (copied)
        ShowText(log, QColor(Qt::darkGreen), what + QStringLiteral(": done"));
    else
        ShowText(log, QColor(Qt::red), what + QStringLiteral(": FAILED, see the lines above"));
    return copied;
}

// A server that cannot be reached, or whose database is no data set, says so in its own words.
QString SourceRefusal(const QString& target)
{
    try {
        // The opened database is not kept: the call only tests whether opening raises an error.
        qor::db::Database::Open(target, false);
    } catch (const EDatabaseError& failure) {
        return failure.Message;
    }
    return QString();
}

// A server given as its address names no alias: what to check is that address, not the keys of
// ads.ini that the connection's own message points at. The address may come from a script rather
// than from the user's typing, so it is "the address given"; the word on the default port is
// said only when the address gives no port.
QString AnswerTheAddressTyped(const QString& refusal, const QString& aliasOrAddress, const QString& target)
{
    // This must equal the wording in the connection's message. If it is not found, the refusal is
    // returned unchanged, and so is an empty one, which lets callers pass a refusal without
    // testing it first.
    const QString unreached = QStringLiteral(" cannot be reached. ");
    const int at = refusal.indexOf(unreached);
    const auto server = qor::db::ServerTarget::FromText(target);
    const QString address = aliasOrAddress.trimmed();
    if (at < 0 || !server || MakeAliasIni()->AliasExists(address))
        return refusal;
    // Keeps the message up to and including the searched phrase and replaces the advice after it.
    QString answer = refusal.left(at + unreached.size())
                     + QStringLiteral("Check that the server runs and that it listens at %1 on port %2, the address "
                                      "given (%3).")
                           .arg(server->host)
                           .arg(server->port)
                           .arg(address);
    // "db1" gets this addition; "db1:6262" does not, although both lead to the same port.
    if (AddressForm().match(address).captured(2).isEmpty())
        answer += QStringLiteral(" An address without a port means %1, where PostgreSQL's own is 5432: give %2:5432 "
                                 "for that.")
                      .arg(qor::db::DefaultLanPort)
                      .arg(server->host);
    return answer;
}

}  // namespace

QString DataSetFolder()
{
    const auto alias = MakeAliasIni();
    // The alias path may name the dictionary file, while callers need its folder.
    if (alias->ReadAlias(QStringLiteral("QOR")) && alias->ServerType == stADS_LOCAL)
        return RemoveDictionaryName(alias->Path);
    return DefaultDataDir();
}

QString ServerCopyTarget(const QString& aliasOrAddress, QString* error)
{
    const QString name = aliasOrAddress.trimmed();
    // Aliases come first, so a name that is both an alias and a possible host is taken as the
    // alias. On failure the error is written through the pointer, which must therefore not be
    // null.
    if (MakeAliasIni()->AliasExists(name))
        return AliasServerTarget(name, error);
    return AddressServerTarget(name, error);
}

bool CopyDataSetToServer(const QString& folder, const QString& aliasOrAddress, QORDBRichEdit* log)
{
    QString error;
    const QString target = ServerCopyTarget(aliasOrAddress, &error);
    if (target.isEmpty())
        return Refuse(log, error);
    const QString what =
        QStringLiteral("Copy of the data set of %1 onto %2").arg(folder, qor::db::ServerTarget::DisplayOf(target));
    ShowTextBold(log, what);
    // The local file is tested before the server is contacted, so a wrong folder is reported
    // without waiting for a connection.
    if (!QFileInfo(qor::db::Database::DatabaseFileOf(folder)).isFile())
        return Refuse(log, QStringLiteral("%1 holds no data set (no qor.add); nothing was copied.").arg(folder));
    const QString refusal = qor::db::CopyDestinationRefusal(target);
    if (!refusal.isEmpty())
        return Refuse(log, AnswerTheAddressTyped(refusal, aliasOrAddress, target));
    return Finish(log, CopyAllDataFiles(folder, target, log), what);
}

bool CopyDataSetFromServer(const QString& aliasOrAddress, const QString& folder, QORDBRichEdit* log)
{
    QString error;
    const QString target = ServerCopyTarget(aliasOrAddress, &error);
    if (target.isEmpty())
        return Refuse(log, error);
    const QString what =
        QStringLiteral("Copy of the data set of %1 into %2").arg(qor::db::ServerTarget::DisplayOf(target), folder);
    ShowTextBold(log, what);
    QString refusal = AnswerTheAddressTyped(SourceRefusal(target), aliasOrAddress, target);
    // The folder is examined only once the server has opened, which keeps the server's refusal
    // from being overwritten.
    if (refusal.isEmpty())
        refusal = qor::db::CopyDestinationRefusal(folder);
    if (!refusal.isEmpty())
        return Refuse(log, refusal);
    return Finish(log, CopyAllDataFiles(target, folder, log), what);
}
