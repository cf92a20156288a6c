#pragma once
// The replace of the address books' maintenance pages: the statements that move every
// reference from a duplicate to the record kept run as one transaction.
#include <QString>
#include <functional>
#include <initializer_list>

namespace qor {

// Runs the steps in order in one transaction; a step returns its row count, or -1 after it
// reported its failure. False, after the failure text (and what raised, if anything) was shown
// and every step undone, when a step failed or raised.
bool RunReplaceSteps(const QString& failure, std::initializer_list<std::function<int()>> steps);

}  // namespace qor
