#pragma once
// Work inside a transaction of an engine's connection (a savepoint when one is open): committed
// when the work returns, rolled back when it throws.
#include <functional>

namespace qor::db {

template <class Connection>
void RunInTransaction(Connection& connection, const std::function<void()>& work)
{
    connection.Begin();
    try {
        work();
    } catch (...) {
        try { connection.Rollback(); } catch (...) {}
        throw;
    }
    connection.Commit();
}

}  // namespace qor::db
