// Where an alias leads: whatever an alias file or a user gives as path, server type, address,
// port and user name, a connection either refuses it with a reason or reaches a server with each
// value whole (nothing cut short, no control character that would end or extend a setting), as
// the connection's own user (the data role when it names none), never through the engine's
// internal target text.
//
// An input is lines: the server type word, the alias path, the address, the port, the
// connection's user name, and a connect path (used instead of the alias when not empty). It is
// also read as a target text on its own.
#include "platform/db/AdsErrors.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsServerTypes.h"
#include "platform/rtl/Exception.h"

#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using qor::db::ServerTarget;

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

bool HasControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) return true;
    }
    return false;
}

void CheckWhole(const ServerTarget& target, const QString& text)
{
    if (target.host.isEmpty() || target.database.isEmpty()) Fail("a target without host or database", text);
    for (const QString* value : {&target.host, &target.database, &target.user}) {
        if (HasControl(*value)) Fail("a control character reaches the connection", text);
    }
    const auto again = ServerTarget::FromText(target.ToText());
    if (!again || !(*again == target)) Fail("the target text does not read back whole", text);
}

void CheckTargetText(const QString& text)
{
    if (const auto target = ServerTarget::FromText(text)) CheckWhole(*target, text);
}

void CheckAlias(const QStringList& lines)
{
    qor::db::AliasTarget alias;
    const QString type = lines.value(0).trimmed().toLower();
    alias.serverType = type == QLatin1String("remote") ? stADS_REMOTE : type == QLatin1String("internet") ? stADS_AIS : stADS_LOCAL;
    alias.path = lines.value(1);
    alias.host = lines.value(2);
    alias.port = lines.value(3);
    alias.user = QStringLiteral("ADSSYS");  // what the file says never decides the role
    const QString user = lines.value(4);
    const QString connectPath = lines.value(5);
    qor::db::SetAliasResolver([alias](const QString&) { return std::optional<qor::db::AliasTarget>(alias); });
    QString text;
    try {
        text = qor::db::ConnectionTarget(connectPath.isEmpty() ? QStringLiteral("QOR") : QString(), connectPath,
                                         {stADS_REMOTE, stADS_LOCAL, stADS_AIS}, user);
    } catch (const Exception&) {
        return;  // refused, with a reason
    }
    const auto target = ServerTarget::FromText(text);
    const bool server = connectPath.isEmpty() ? alias.serverType != stADS_LOCAL : qor::db::IsServerPath(connectPath.trimmed());
    if (!target) {
        if (server) Fail("a server alias led elsewhere", text);
        return;
    }
    if (!server) Fail("a local path led to a server", text);
    CheckWhole(*target, text);
    QString path = connectPath.isEmpty() ? alias.path : connectPath.trimmed();
    path.replace(u'\\', u'/');
    if (target->database != path.split(u'/', Qt::SkipEmptyParts).value(1)) Fail("the share reaches the server changed", text);
    if (connectPath.isEmpty() && alias.host.trimmed().startsWith(u'/') && target->host != alias.host.trimmed())
        Fail("the socket folder reaches the server changed", text);
    const QString role = user.trimmed().isEmpty() ? QStringLiteral("Trevalin") : user.trimmed();
    if (target->user.compare(role, Qt::CaseInsensitive) != 0) Fail("the role is not the connection's user", text);
    if (alias.serverType == stADS_AIS && connectPath.isEmpty()
        && (target->tls != ServerTarget::Tls::Verify || target->host.startsWith(u'/')))
        Fail("an Internet alias without a verified link", text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qor::db::SetServerPortResolver([](const QString&, TAdsServerType) { return QString(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckTargetText(text);
    CheckAlias(text.split(u'\n'));
    return 0;
}
