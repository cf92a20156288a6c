#pragma once
// Data tests on both engines: a data folder, or a database of the run's server reached
// as a workstation reaches it, through a remote alias over the loopback port (the roles'
// passwords come from the run's password file).
#include "platform/db/ServerTarget.h"
#include "tests/support/TestEngines.h"
#include "tests/support/TestServer.h"
#include <QString>
#include <gtest/gtest.h>

namespace qor::test {

// The ads.ini whose alias QOR names the data folder or server database.
inline QString DataAliases(const QString& location) {
    const auto server = db::ServerTarget::FromText(location);
    if (!server) return "[Databases]\r\nQOR=" + location + ";A\r\n";
    return "[Databases]\r\nQOR=//127.0.0.1/" + server->database + "/qor.add;D\r\n[QOR_info]\r\nUsername=Trevalin\r\nServerType=Remote\r\n"
           "[127.0.0.1]\r\nLAN_IP=127.0.0.1\r\nLAN_PORT=" + QString::number(Server().port) + "\r\n";
}

// A fixture whose tests run on the engine of the parameter (names end in /Sqlite, /Postgres).
template <typename Fixture>
class OnEngines : public Fixture, public ::testing::WithParamInterface<Engine> {
protected:
    Engine DataEngine() const override { return this->GetParam(); }
};

}  // namespace qor::test
