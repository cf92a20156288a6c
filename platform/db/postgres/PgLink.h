#pragma once
// What the files of a connection (PgConnection, PgLiveness, PgReconnect) share: libpq's answers
// owned, and commands sent together and answered in one exchange.
#include "platform/db/postgres/PgConnection.h"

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
// The answers to expect: missing ones come empty; any more (a failed commit at the end, an
// exchange cut short) are checked first, since they undo what the others answered.
void CheckBeyond(std::vector<Result>& answers, size_t expected, const std::function<void(PGresult*)>& check);

// The answers of an exchange, in order.
struct PgConnection::Answers {
    std::vector<Result> results;
    PGresult* operator[](size_t i) const { return results[i].get(); }
};

}  // namespace qor::db::postgres
