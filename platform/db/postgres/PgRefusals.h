#pragma once
// What a workstation tells the user when the server will not serve it: a connection refused or
// not made (the installation's files, the password, the socket's owner, the certificate, an
// address where nothing answers), each naming the server and what to check, never the password;
// and what a statement that waited too long for another workstation waited for.
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/SqlDialect.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct pg_result;

namespace qor::db::postgres {

// One field of a server error (PG_DIAG_...); empty where the result has none.
QString ErrorField(const pg_result* result, int field);

// The system user whose socket a socket folder must hold.
QByteArray ServerSystemUser(const ServerSettings& settings);

// Throws the refusal for a file the installation's settings name that libpq would ignore or
// report as something else, before anything is sent.
void CheckSettingsFiles(const ServerTarget& target, const ServerSettings& settings);

// Whether libpq's reason for a connection not made (asked for verbose errors) carries the server's
// own refusal, by its error code (every connection slot taken, starting up or shutting down, or
// any other), in whatever language the server speaks: the server was reached.
bool ServerRefusedSession(const QString& reason);

// Why a connection could not be made, from libpq's reason, in plain words naming the server.
EADSDatabaseError ConnectFailure(const ServerTarget& target, const ServerSettings& settings, const QString& reason);

// What a statement cancelled at the end of its wait (lock_timeout) waited for, in the user's
// words; tables as the dictionary spells them.
QString HeldSubject(const pg_result* result, const QByteArray& sql, const std::vector<Variant>& params,
                    const TableLookup& names);

}  // namespace qor::db::postgres
