#include "platform/db/postgres/PgSessionsInTheWay.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QStringList>

namespace qor::db::postgres {
namespace {

// A handful names the culprits; a room full of them says only how many.
constexpr int kNamed = 5;

// Client sessions of this database, other than this one, with a transaction holding a table of the
// schema. Where the role may not read a session's details (it is not a member of the session's
// role), the server gives its address and start as null.
const QByteArray kSessionsSql =
    "SELECT a.pid, a.usename::text, a.application_name, host(a.client_addr), a.client_hostname, a.client_port,"
    " extract(epoch FROM a.xact_start)::float8, count(*) OVER ()"
    " FROM pg_catalog.pg_stat_activity a"
    " WHERE a.datname = current_database() AND a.pid <> pg_backend_pid() AND a.backend_type = 'client backend'"
    " AND EXISTS (SELECT 1 FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_class c ON c.oid = l.relation"
    " WHERE l.pid = a.pid AND l.locktype = 'relation' AND l.granted"
    " AND c.relnamespace = current_schema()::regnamespace)"
    " ORDER BY a.xact_start NULLS LAST, a.pid LIMIT " + QByteArray::number(kNamed);

QString Text(const Variant& value) { return value.IsNull() ? QString() : value.AsString(); }

// "192.168.1.20 (front-desk, program qor)", the socket of the server's own computer, or the role
// alone where its details are not shown.
QString Workstation(const std::vector<Variant>& row, bool detailsShown)
{
    const QString address = Text(row[3]);
    const QString host = Text(row[4]);
    const QString program = Text(row[2]);
    QString where;
    if (!detailsShown)
        where = QStringLiteral("a workstation of the role %1").arg(Text(row[1]));
    else if (address.isEmpty())
        where = QStringLiteral("a program on the server's own computer");
    else
        where = QStringLiteral("workstation %1").arg(host.isEmpty() ? address : host + QStringLiteral(" at ") + address);
    if (!program.isEmpty())
        where += QStringLiteral(" (program %1)").arg(program);
    return where;
}

QString Since(const Variant& started)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(started.AsFloat() * 1000.0)).toLocalTime();
    return at.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QString Session(const std::vector<Variant>& row)
{
    const bool detailsShown = !row[6].IsNull();
    QString said = Workstation(row, detailsShown);
    said += detailsShown ? QStringLiteral(", in a transaction since %1").arg(Since(row[6]))
                         : QStringLiteral(", since a time this role may not read");
    return said + QStringLiteral(", server process %1").arg(Text(row[0]));
}

}  // namespace

QString SessionsInTheWay(PgConnection& connection)
{
    const ResultSet sessions = connection.Query(kSessionsSql);
    if (sessions.rows.empty())
        return QString();
    QStringList named;
    for (const auto& row : sessions.rows)
        named << Session(row);
    const qint64 all = sessions.rows.front()[7].AsInteger();
    QString sentence = (all == 1 ? QStringLiteral("The session in the way: ") : QStringLiteral("The sessions in the way: "))
                       + named.join(QStringLiteral("; "));
    if (all > named.size())
        sentence += QStringLiteral("; and %1 more").arg(all - named.size());
    return sentence + QStringLiteral(".");
}

}  // namespace qor::db::postgres
