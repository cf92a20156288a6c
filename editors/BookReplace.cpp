/*
 * Runs a list of steps inside one AdminTransaction, stops at the first that fails, and shows a
 * single message for the whole run.
 */
#include "editors/BookReplace.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "foundation/Qorstatus.h"
#include <exception>

namespace qor {

bool RunReplaceSteps(const QString& failure, std::initializer_list<std::function<int()>> steps)
{
    AdminTransaction replace(failure);
    if (replace.Failed())
        return false;
    QString detail;
    for (const auto& step : steps) {
        try {
            // A count of 0 is a success; only a negative count or an exception ends the loop.
            if (step() >= 0)
                continue;
        } catch (...) {
            detail = ErrorText(std::current_exception());
        }
        replace.Fail();
        break;
    }
    if (replace.Commit())
        return true;
    ShowLogMessage(detail.isEmpty() ? failure : failure + QLatin1Char('\n') + detail);
    return false;
}

}  // namespace qor
