/*
 * Runs QTextDocument::find from a kept position, so that repeated calls step through the matches.
 */
#include "platform/wordproc/WPFinder.h"
#include <QTextCursor>
#include <QTextDocument>

namespace qor {

bool WPFinder::Next(const QString& text, bool exact) {
    // Cleared first, so a failed search reports no old match; position_ then stays where it was.
    found_ = -1;
    foundLength_ = 0;
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        exact ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    const QTextCursor hit = document_.find(text, position_, flags);
    if (hit.isNull()) return false;
    found_ = hit.selectionStart();
    foundLength_ = hit.selectionEnd() - hit.selectionStart();
    position_ = hit.selectionEnd();
    return true;
}

}  // namespace qor
