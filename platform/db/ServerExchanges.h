#pragma once
// What the work of the process has cost in waits on database servers, for measures: the exchanges
// every handle on a server has made so far, those of handles closed since included (0 where none
// was opened).
#include <cstdint>

namespace qor::db {

uint64_t ServerExchanges();

}  // namespace qor::db
