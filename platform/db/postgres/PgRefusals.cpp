#include "platform/db/postgres/PgRefusals.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::db::postgres {

QString ErrorField(const pg_result* result, int field)
{
    const char* value = result ? PQresultErrorField(result, field) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The system user whose socket a socket folder must hold: the installation's setting, else the
// one libpq itself would take from the environment, else the user Debian's server runs as.
QByteArray ServerSystemUser(const ServerSettings& settings)
{
    if (!settings.serverUser.isEmpty())
        return settings.serverUser.toUtf8();
    const QByteArray fromEnvironment = qgetenv("PGREQUIREPEER");
    return fromEnvironment.isEmpty() ? QByteArrayLiteral("postgres") : fromEnvironment;
}

namespace {

EADSDatabaseError Refusal(const QString& message)
{
    return EADSDatabaseError(message, EADSDatabaseError::CannotOpen);
}

// What is wrong with a file the installation's settings name, where libpq would ignore it or
// report it as something else; empty when nothing is. ownerOnly: libpq ignores a password file
// that others may read or change.
QString SettingsFileFault(const QString& path, bool ownerOnly)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? QStringLiteral("does not exist") : QStringLiteral("cannot be reached: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("is not a file");
    if (ownerOnly && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("may be read or changed by other users than its owner, and such a file is ignored; "
                              "make it readable by its owner alone (chmod 600)");
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
        return QStringLiteral("cannot be read by this user");
    return QString();
}

// Why the server did not accept the role's password, naming the password file where the
// installation names one.
EADSDatabaseError PasswordRefusal(const ServerTarget& target, const ServerSettings& settings, bool noneFound)
{
    const QString server = target.Display();
    if (noneFound && !settings.passFile.isEmpty())
        return Refusal(QStringLiteral("The password file %1 (PassFile in the [Database Server] section of Security.ini) "
                                      "has no line for the user %2 on the database server %3; no connection was made.")
                           .arg(settings.passFile, target.user, server));
    if (noneFound)
        return Refusal(QStringLiteral("No password for the user %1 was found for the database server %2: the "
                                      "installation names no password file (PassFile in the [Database Server] "
                                      "section of Security.ini).").arg(target.user, server));
    const QString from = settings.passFile.isEmpty() ? QStringLiteral("the installation's settings")
                                                     : QStringLiteral("the password file %1").arg(settings.passFile);
    return Refusal(QStringLiteral("The database server %1 did not accept the user %2 with the password of %3.")
                       .arg(server, target.user, from));
}

// Debian's server lets the socket's users in as the system user of the same name alone ("local all
// all peer"), which the program's roles are not.
EADSDatabaseError PeerRefusal(const ServerTarget& target)
{
    return Refusal(QStringLiteral("The database server %1 refused the user %2 on its socket: a \"local ... peer\" line "
                                  "of its pg_hba.conf lets in only a system user of that name. Put the line \"local %3 "
                                  "ADSSYS,Trevalin scram-sha-256\" before it, as docs/server.md shows for a socket "
                                  "folder; no password was sent and no connection was made.")
                       .arg(target.Display(), target.user, target.database));
}

// What the user can check when nothing answers at the server's address: whether it runs, and
// the address and the port the alias gives it (libpq's own port where it gives none).
QString WhatToCheck(const ServerTarget& target)
{
    const QString port = target.port > 0 ? QString::number(target.port) : QStringLiteral("5432");
    if (target.host.startsWith(u'/'))
        return QStringLiteral("Check that the server runs and that its socket for port %2 is in the folder %1: the "
                              "folder and the port the alias names (LAN_IP and LAN_PORT in ads.ini).")
            .arg(target.host, port);
    return QStringLiteral("Check that the server runs and that it listens at %1 on port %2: the address and the port "
                          "the alias names (LAN_IP and LAN_PORT, or INTERNET_IP and INTERNET_PORT, in ads.ini; "
                          "without a port an alias uses 6262, or 6263 over the Internet, where PostgreSQL's own "
                          "is 5432).").arg(target.host, port);
}

// Which check the server's certificate failed, and the name it must carry: the address the alias
// uses. libpq names what the certificate carries where the names differ; where the chain does not
// end at the installation's authority OpenSSL says only that it could not be verified, which an
// expired certificate says too.
EADSDatabaseError CertificateRefusal(const ServerTarget& target, const ServerSettings& settings, const QString& reason)
{
    const QString server = target.Display();
    static const QRegularExpression mismatch(
        QStringLiteral("server certificate for \"([^\"]*)\"( \\(and (\\d+) other names?\\))? does not match host name"));
    if (const QRegularExpressionMatch names = mismatch.match(reason); names.hasMatch()) {
        const QString others = names.captured(3).isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (and %1 other name%2)")
                                         .arg(names.captured(3), names.captured(3) == QLatin1String("1") ? "" : "s");
        return Refusal(QStringLiteral("The certificate of the database server %1 is signed by the installation's "
                                      "certificate authority but names the server \"%2\"%3, not \"%4\", the address "
                                      "the alias uses: the certificate must carry the name \"%4\" (as its common name "
                                      "or a subject alternative name), or the alias must use a name the certificate "
                                      "carries. No password was sent and no connection was made.")
                           .arg(server, names.captured(1), others, target.host));
    }
    if (reason.contains(QLatin1String("host name from server certificate")))
        return Refusal(QStringLiteral("The certificate of the database server %1 names no server: it must carry the "
                                      "name \"%2\", the address the alias uses (as its common name or a subject "
                                      "alternative name). No password was sent and no connection was made.")
                           .arg(server, target.host));
    return Refusal(QStringLiteral("The certificate of the database server %1 is not signed by the installation's "
                                  "certificate authority %2 (CAFile in the [Database Server] section of Security.ini), "
                                  "or it is no longer valid: the server must show a certificate that authority signed, "
                                  "naming \"%3\", the address the alias uses. No password was sent and no connection "
                                  "was made.")
                       .arg(server, settings.caFile, target.host));
}

}  // namespace

// The installation's files a connection needs, checked before anything is sent.
void CheckSettingsFiles(const ServerTarget& target, const ServerSettings& settings)
{
    if (!settings.passFile.isEmpty()) {
        if (const QString fault = SettingsFileFault(settings.passFile, true); !fault.isEmpty())
            throw Refusal(QStringLiteral("The password file %1 (PassFile in the [Database Server] section of "
                                         "Security.ini) %2; no connection was made to the database server %3.")
                              .arg(settings.passFile, fault, target.Display()));
    }
    if (!target.host.startsWith(u'/') && !settings.caFile.isEmpty()) {
        if (const QString fault = SettingsFileFault(settings.caFile, false); !fault.isEmpty())
            throw Refusal(QStringLiteral("The certificate authority file %1 (CAFile in the [Database Server] section "
                                         "of Security.ini) %2; no connection was made to the database server %3.")
                              .arg(settings.caFile, fault, target.Display()));
    }
}

// Why a connection could not be made, in plain words naming the server. The server's own
// reason is kept only where it tells the user something the plain words do not. A server that
// answers the request for TLS with an error could start no session for it (it is restarting, or
// out of processes): it cannot be reached for now.
// A code (SQLSTATE) is five digits and capitals, at least one a digit, which sets it apart from a
// severity word such as FATAL; libpq puts it before the server's message, followed by a colon.
bool ServerRefusedSession(const QString& reason)
{
    static const QRegularExpression code(QStringLiteral("(?<![0-9A-Za-z])(?=[A-Z]*[0-9])[0-9A-Z]{5}:"));
    return code.match(reason).hasMatch();
}

namespace {

// The server's refusal of a session for want of a free connection, told by its code where libpq
// was asked for it, else by its own words: for the server (max_connections, or the slots kept for
// its superusers), the database or the role (CONNECTION LIMIT).
bool NoConnectionFree(const QString& reason)
{
    static const QRegularExpression code(QStringLiteral("(?<![0-9A-Za-z])53300:"));
    return code.match(reason).hasMatch() || reason.contains(QLatin1String("too many clients"))
        || reason.contains(QLatin1String("too many connections")) || reason.contains(QLatin1String("connection slots are reserved"));
}

}  // namespace

EADSDatabaseError ConnectFailure(const ServerTarget& target, const ServerSettings& settings, const QString& reason)
{
    const QString server = target.Display();
    auto has = [&](const char* text) { return reason.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // Before the password's refusals: a role's connection limit names the role too.
    if (NoConnectionFree(reason))
        return EADSDatabaseError(QStringLiteral("The database server %1 takes no new connection now: every connection "
                                                "it allows is in use. Try again once another workstation has closed "
                                                "the program, or ask the server's administrator to allow more "
                                                "connections (max_connections, or the connection limit of the "
                                                "database or of its user %2); no connection was made.")
                                     .arg(server, target.user),
                                 EADSDatabaseError::ServerNotAvailable);
    if (has("requirepeer"))
        return Refusal(QStringLiteral("The socket of the database server %1 does not belong to the server's system "
                                      "user %2 (ServerUser in the [Database Server] section of Security.ini); no "
                                      "password was sent and no connection was made.")
                           .arg(server, QString::fromUtf8(ServerSystemUser(settings))));
    if (has("channel binding"))
        return Refusal(QStringLiteral("The database server %1 did not prove that it is the server: it asked for the "
                                      "password of the user %2 in a form that is not bound to the encrypted link "
                                      "(SCRAM with channel binding); no password was sent and no connection was made.")
                           .arg(server, target.user));
    if (has("pg_hba.conf"))
        return Refusal(QStringLiteral("The database server %1 refused this workstation's address, the user %2 or the "
                                      "database %3 (no line of its pg_hba.conf lets them in); no connection was made.")
                           .arg(server, target.user, target.database));
    if (has("root certificate file"))
        return Refusal(QStringLiteral("The certificate authority file %1 (CAFile in the [Database Server] section of "
                                      "Security.ini) holds no certificate that could be read; no connection was "
                                      "made to the database server %2.").arg(settings.caFile, server));
    if (has("Peer authentication failed"))
        return PeerRefusal(target);
    if (has("no password supplied"))
        return PasswordRefusal(target, settings, true);
    if (has("password authentication failed") || has("role \"") || has("authentication failed"))
        return PasswordRefusal(target, settings, false);
    if (has("does not support SSL"))
        return Refusal(QStringLiteral("The database server %1 offers no encrypted link (TLS), which this "
                                      "connection requires; no password was sent and no connection was made.")
                           .arg(server));
    if (has("certificate") || has("does not match host name"))
        return CertificateRefusal(target, settings, reason);
    if (has("Connection refused") || has("could not translate host name") || has("timeout expired")
        || (has("No such file or directory") && has("socket")) || has("Network is unreachable")
        || has("No route to host") || has("invalid response") || has("server closed the connection")
        || has("expected authentication request") || has("the database system is")
        || has("error response during SSL exchange"))
        return EADSDatabaseError(QStringLiteral("The database server %1 cannot be reached. %2").arg(server, WhatToCheck(target)),
                                 EADSDatabaseError::ServerNotAvailable);
    if (has("database \"") && has("does not exist"))
        return Refusal(QStringLiteral("The database server %1 has no data dictionary of that name.").arg(server));
    return Refusal(QStringLiteral("Cannot connect to the database server %1: %2")
                       .arg(server, reason.section(u'\n', 0, 0).trimmed()));
}

// What a statement cancelled at the end of its wait waited for: an ID counter's row (an insert
// that draws an ID while another workstation's transaction holds that counter), a number series
// (the transaction lock of LockSeries), a record, or else a table. Tables are named as the
// dictionary spells them.
QString HeldSubject(const pg_result* result, const QByteArray& sql, const std::vector<Variant>& params,
                    const TableLookup& names)
{
    const auto tableName = [&names](const QString& table) {
        const std::shared_ptr<const TableDef> def = names ? names(table) : nullptr;
        return def ? def->name : table;
    };
    const QString context = ErrorField(result, PG_DIAG_CONTEXT);
    if (context.contains(QLatin1String("qor_dd_counters")) || context.contains(QLatin1String("qor_counter_"))) {
        static const QRegularExpression insertInto(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?([^\\s\"(]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch table = insertInto.match(QString::fromUtf8(sql));
        return table.hasMatch() ? QStringLiteral("the ID counter of the table %1").arg(tableName(table.captured(1)))
                                : QStringLiteral("an ID counter");
    }
    if (sql.contains("pg_advisory_xact_lock(2,") && !params.empty())
        return QStringLiteral("the number series %1").arg(params.front().AsString());
    static const QRegularExpression relation(QStringLiteral("tuple \\([0-9,]+\\) in relation \"([^\"]+)\""));
    if (const QRegularExpressionMatch row = relation.match(context); row.hasMatch()) {
        const QString table = tableName(row.captured(1));
        // A table of the system's own is named as people know what it keeps.
        if (const TableDef* def = FindTableDef(table); def && !def->caption.isEmpty())
            return def->caption;
        return QStringLiteral("a record of the table %1").arg(table);
    }
    return QStringLiteral("a table or record this change needs");
}

}  // namespace qor::db::postgres
