#pragma once
// What the files of a connection (PgConnection, PgLiveness, PgReconnect) share: libpq's answers
// owned, and commands sent together and answered in one exchange.
#include <QByteArray>

#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace qor::db::postgres {

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool Succeeded(const PGresult* result);
bool SendCommand(PGconn* conn, const char* sql);
std::vector<Result> Pipelined(PGconn* conn, const std::function<void()>& await, const std::function<bool()>& send);
bool IsWrite(const QByteArray& sql);

}  // namespace qor::db::postgres
