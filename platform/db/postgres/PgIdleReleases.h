#pragma once
// Tables a workstation closes outside a transaction are let go in front of its next exchange, at
// no exchange of their own; so that another workstation waiting to have one to itself is not kept
// waiting while this one has nothing to send, what still waits is sent as soon as the workstation
// is idle (its event loop turns), and at once where this process wants a table to itself.
#include <memory>

namespace qor::db::postgres {

class PgConnection;

// The connection has releases waiting outside a transaction: sent once the event loop turns, or
// at once by a thread without one.
void ReleaseWhenIdle(const std::weak_ptr<PgConnection>& connection);

// Sends what waits on every connection of this process (an exclusive use of this process's own
// would otherwise find its own closed tables still held).
void SendIdleReleases();

}  // namespace qor::db::postgres
