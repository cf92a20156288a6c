#pragma once
// Data tests on both engines: a data folder, or a database of the run's server reached
// as a workstation reaches it, through a remote alias over the loopback port (the roles'
// passwords come from the run's password file).
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsServerTypes.h"
#include "tests/support/TestEngines.h"
#include "tests/support/TestServer.h"
#include <QString>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace qor::test {

// The ads.ini whose aliases name data folders or server databases, the latter as remote aliases
// over the loopback port, as the alias editor writes them. A link over the network is made only
// with the server's certificate checked: naming a server database also names the run's
// certificate authority in the Security.ini of the program folder.
inline QString DataAliases(const std::vector<std::pair<QString, QString>>& aliases) {
    QString databases = "[Databases]\r\n", sections;
    bool onServer = false;
    for (const auto& [name, location] : aliases) {
        const auto server = db::ServerTarget::FromText(location);
        if (!server) {
            databases += name + "=" + location + ";A\r\n";
            continue;
        }
        databases += name + "=//127.0.0.1/" + server->database + "/qor.add;D\r\n";
        sections += "[" + name + "_info]\r\nUsername=Trevalin\r\nServerType=Remote\r\n";
        onServer = true;
    }
    if (onServer) {
        sections += "[127.0.0.1]\r\nLAN_IP=127.0.0.1\r\nLAN_PORT=" + QString::number(Server().port) + "\r\n";
        NameServerAuthority();
    }
    return databases + sections;
}
inline QString DataAliases(const QString& location) { return DataAliases({{"QOR", location}}); }

// The connect path by which a connection reaches the data of location: the data folder itself,
// or the server database's share at the loopback address, whose port the alias file's section
// [127.0.0.1] of DataAliases gives (the certificate authority named as DataAliases names it).
inline QString ConnectPathOf(const QString& location) {
    const auto server = db::ServerTarget::FromText(location);
    if (!server) return location;
    NameServerAuthority();
    return "//127.0.0.1/" + server->database + "/qor.add";
}

// For a program without the alias file's resolver: a connect path of ConnectPathOf reaches the
// run's server at its port.
inline void ServeTheServerPort() {
    db::SetServerPortResolver([](const QString&, TAdsServerType) { return QString::number(Server().port); });
}

// A fixture whose tests run on the engine of the parameter (names end in /Sqlite, /Postgres).
template <typename Fixture>
class OnEngines : public Fixture, public ::testing::WithParamInterface<Engine> {
protected:
    Engine DataEngine() const override { return this->GetParam(); }
};

}  // namespace qor::test
