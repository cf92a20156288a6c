#pragma once
// Sessions of their own on a test server database, and what a server refused, for the tests of
// the server engine.
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/postgres/PgDatabase.h"

#include <functional>
#include <memory>

namespace qor::db::test {

struct Refusal {
    QString message;
    int code = 0;
};

// What the work was refused with; empty when it went through.
inline Refusal ServerFailure(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EADSDatabaseError& error) {
        return {error.Message, error.ACEErrorCode};
    }
    return {};
}

// The same database as a workstation reaches it: as the data role.
inline ServerTarget AsDataRole(ServerTarget target)
{
    target.user = QStringLiteral("Trevalin");
    return target;
}

// A session of its own on a server database, apart from the shared handle of its target text.
inline std::unique_ptr<postgres::PgDatabase> SecondSession(const ServerTarget& target)
{
    return std::make_unique<postgres::PgDatabase>(target, InstalledServerSettings(), nullptr);
}

}  // namespace qor::db::test
