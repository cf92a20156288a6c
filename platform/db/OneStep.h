#pragma once
// One step of the program's work that shows what the database holds at one moment, named by the
// code that runs it: a report's run, a data set's opening with what its controls read in reply.
// Within it, a data set asks the database once whether the rows it read from its first row still
// stand; each later move to its first record in the same step is answered from those rows, as
// long as nothing this process heard of since says otherwise. A step ends with its outermost
// object; the next one asks again, so that another workstation's commit between two steps is seen
// at the next.
#include <cstdint>

namespace qor::db {

class OneStep {
public:
    OneStep();
    ~OneStep();
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;

    // The step running now; 0 outside every step. A step nested in another is the same step.
    static uint64_t Current();
};

}  // namespace qor::db
