/*
 * Passes variable reads and writes through to the document itself, so Find tells an absent name
 * (nullopt) from one holding empty text.
 */
#include "platform/wordproc/WPRtfVariables.h"
#include "platform/richtext/RtfDocumentVariables.h"

namespace qor {

void WPRtfVariables::AddString(const QString& name, const QString& value, bool) {
    SetDocumentVariable(document_, name, value);
}

std::optional<QString> WPRtfVariables::Find(const QString& name) const {
    if (!HasDocumentVariable(document_, name)) return std::nullopt;
    return DocumentVariable(document_, name);
}

}  // namespace qor
