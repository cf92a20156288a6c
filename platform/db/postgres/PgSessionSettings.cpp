#include "platform/db/postgres/PgSessionSettings.h"

#include "platform/db/SchemaSql.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <memory>

namespace qor::db::postgres {
namespace {

// The session's own settings ride in the start-up message, so that they cost no round trip of
// their own and hold from the session's first moment, before a role's or a database's settings
// could act (a library to load, a role to run as): dates in ISO form, UTF-8, times without a
// zone's shift, the tables found in public, writes allowed, every statement waited for as long as
// it takes, but a wait for what another workstation holds (a counter's row, a number series, a
// table) only for a while, after which the user hears of it (Run), a transaction that sees other
// commits at each statement, binary values in hex and doubles read back whole, rows marked per
// role.
constexpr const char* kSessionOptions =
    "-c DateStyle=ISO,YMD -c TimeZone=UTC -c timezone_abbreviations=Default -c standard_conforming_strings=on"
    " -c search_path=public -c default_transaction_read_only=off -c default_transaction_isolation=read\\ committed"
    " -c statement_timeout=0 -c lock_timeout=30s -c bytea_output=hex"
    " -c extra_float_digits=1 -c row_security=on"
    // Nor may a role's settings stop its sessions from starting (a library to load that is not
    // there) or end them (on an error, where their record locks go with them; idle, other than
    // below), make a commit the server reported lost in its crash, or change what a statement or
    // the dictionary's functions do.
    " -c local_preload_libraries= -c exit_on_error=off"
    " -c synchronous_commit=on -c role=none -c transform_null_equals=off -c IntervalStyle=postgres"
    " -c array_nulls=on -c backslash_quote=safe_encoding -c gin_fuzzy_search_limit=0"
    " -c plpgsql.extra_errors=none"
    // A workstation that is gone without a word (a power cut, a pulled cable, a laptop asleep)
    // would hold its transaction, and the counters, number series and records it holds, until
    // the system's keepalives gave up, two hours later: the server ends its session once the
    // link has been silent for a minute and six probes ten seconds apart went unanswered, or data
    // it sent has waited two minutes for the workstation to take it.
    " -c tcp_keepalives_idle=60 -c tcp_keepalives_interval=10 -c tcp_keepalives_count=6"
    " -c tcp_user_timeout=120000";

// Each bound in milliseconds, read and set as a whole by any thread (a connection's heartbeat
// reads them).
std::atomic<int64_t> heartbeatMs{LinkBounds{}.heartbeat.count()};
std::atomic<int64_t> serverEndsMs{LinkBounds{}.serverEnds.count()};
std::atomic<int64_t> answerSilenceMs{LinkBounds{}.answerSilence.count()};
std::atomic<int64_t> uncheckedMs{LinkBounds{}.unchecked.count()};

// Where no file can be: a name under a device, which has no folder beneath it. libpq goes on
// without a certificate, key or revocation list that is not there.
constexpr const char* kNoFile = "/dev/null/none";

// Settings libpq sends from the environment (PGDATESTYLE, PGTZ) as start-up parameters of their
// own, after the options, which the server takes over them; it reports both to the session.
constexpr std::pair<const char*, const char*> kReportedSettings[] = {{"DateStyle", "ISO, YMD"}, {"TimeZone", "UTC"}};

// What the role or the database gave the session goes back to the server's built-in value: a
// session cannot read what postgresql.conf says (the superuser's alone), and the value the role
// or the database gave is the one the server would reset to. A setting the session may not change
// (one only the superuser may give) stays and is answered instead. One pass over the settings does
// both; the CASE keeps the server from setting one whose source it has not checked. The settings
// of plpgsql, in which the catalogue's functions are written, are known once it is loaded, by its
// first use.
QByteArray GivenSettingsSetBack()
{
    return "DO $$BEGIN END$$;"
           "SELECT name, source FROM pg_catalog.pg_settings"
           " WHERE CASE WHEN source NOT IN ('global', 'database', 'user', 'database user') THEN false"
           "  WHEN boot_val IS NULL OR NOT (context = 'user' OR pg_catalog.has_parameter_privilege(name, 'SET'))"
           "   THEN true"
           "  ELSE pg_catalog.set_config(name, boot_val, false) IS NULL END"
           " ORDER BY name";
}

// A value in libpq's connection string: quoted, its quotes and backslashes escaped.
QByteArray ConnectionValue(const QByteArray& value)
{
    QByteArray quoted = value;
    quoted.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + quoted + '\'';
}

QString RemovingStatement(const KeptSetting& setting, const QString& role, const QString& database)
{
    const QString roleName = QString::fromUtf8(QuoteIdentifier(role));
    const QString databaseName = QString::fromUtf8(QuoteIdentifier(database));
    QString statement;
    if (setting.source == QLatin1String("database"))
        statement = QStringLiteral("ALTER DATABASE %1").arg(databaseName);
    else if (setting.source == QLatin1String("database user"))
        statement = QStringLiteral("ALTER ROLE %1 IN DATABASE %2").arg(roleName, databaseName);
    else if (setting.source == QLatin1String("global"))
        statement = QStringLiteral("ALTER ROLE ALL");
    else
        statement = QStringLiteral("ALTER ROLE %1").arg(roleName);
    return statement + QStringLiteral(" RESET %1;").arg(setting.name);
}

}  // namespace

// A link that stalls without closing leaves the session on the server in whatever it was doing,
// holding what it took, and no TCP probe finds it gone: the server ends a session that has been
// idle, inside a transaction or not, for the bound (the workstation's heartbeat keeps a live one
// from it), whatever a role or the administrator gave.
QByteArray SessionOptions()
{
    const QByteArray idle = QByteArray::number(static_cast<qint64>(serverEndsMs.load()));
    return QByteArray(kSessionOptions) + " -c idle_in_transaction_session_timeout=" + idle
         + " -c idle_session_timeout=" + idle;
}

LinkBounds CurrentLinkBounds()
{
    return {std::chrono::milliseconds(heartbeatMs.load()), std::chrono::milliseconds(serverEndsMs.load()),
            std::chrono::milliseconds(answerSilenceMs.load()), std::chrono::milliseconds(uncheckedMs.load())};
}

LinkBounds SetLinkBounds(const LinkBounds& bounds)
{
    const LinkBounds before = CurrentLinkBounds();
    heartbeatMs = bounds.heartbeat.count();
    serverEndsMs = bounds.serverEnds.count();
    answerSilenceMs = bounds.answerSilence.count();
    uncheckedMs = bounds.unchecked.count();
    return before;
}

namespace {
std::atomic<int64_t> serverBackMs{ReconnectBounds{}.serverBack.count()};
std::atomic<int64_t> oldSessionEndsMs{ReconnectBounds{}.oldSessionEnds.count()};
}  // namespace

ReconnectBounds CurrentReconnectBounds()
{
    return {std::chrono::milliseconds(serverBackMs.load()), std::chrono::milliseconds(oldSessionEndsMs.load())};
}

ReconnectBounds SetReconnectBounds(const ReconnectBounds& bounds)
{
    const ReconnectBounds before = CurrentReconnectBounds();
    serverBackMs = bounds.serverBack.count();
    oldSessionEndsMs = bounds.oldSessionEnds.count();
    return before;
}

LinkOptions UserFilesIgnored()
{
    return {{"sslcert", kNoFile}, {"sslkey", kNoFile}, {"sslcrl", kNoFile}, {"sslcrldir", kNoFile}};
}

LinkOptions LinkLivenessOptions()
{
    return {{"keepalives", "1"},
            {"keepalives_idle", "60"},
            {"keepalives_interval", "10"},
            {"keepalives_count", "6"},
            {"tcp_user_timeout", "120000"}};
}

QByteArray ConnectionString(const LinkOptions& own, bool withPassFile)
{
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse("", nullptr), &PQconninfoFree);
    QByteArray text;
    const auto add = [&](const char* key, const QByteArray& value) {
        text += QByteArray(key) + '=' + ConnectionValue(value) + ' ';
    };
    for (const auto& [key, value] : own)
        add(key, value);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option) {
        const QByteArray key(option->keyword);
        const bool given = std::any_of(own.begin(), own.end(), [&](const auto& o) { return key == o.first; });
        if (given || key == "service" || (key == "passfile" && !withPassFile))
            continue;
        add(option->keyword, option->compiled ? QByteArray(option->compiled) : QByteArray());
    }
    return text;
}

QByteArray SessionSetBackSql(const pg_conn* conn)
{
    QByteArray sql;
    for (const auto& [name, value] : kReportedSettings) {
        const char* now = PQparameterStatus(conn, name);
        if (!now || qstrcmp(now, value) != 0)
            sql += QByteArray("SET ") + name + " = '" + value + "';";
    }
    return sql + GivenSettingsSetBack();
}

QString KeptSettingsRefusal(const QString& server, const QString& role, const QString& database,
                            const std::vector<KeptSetting>& kept)
{
    QStringList names;
    QStringList statements;
    for (const KeptSetting& setting : kept) {
        names << setting.name;
        statements << RemovingStatement(setting, role, database);
    }
    return QStringLiteral("The database server %1 gives the sessions of the role %2 settings that they may not set "
                          "back: %3. The program runs with the server's own settings alone; the server's superuser "
                          "removes these with: %4")
        .arg(server, role, names.join(QStringLiteral(", ")), statements.join(u' '));
}

}  // namespace qor::db::postgres
