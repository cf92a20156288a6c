/*
 * Decodes the bit groups of a message-box flag set: the lowest four bits choose the buttons, bits
 * 8 to 11 the default one. The default and cancel answers are both looked up in the list from
 * MessageButtons, so they name a button the box really has.
 */
#include "platform/ui/MessageButtons.h"
#include "platform/ui/UiServices.h"
#include <algorithm>

namespace qor {

std::vector<int> MessageButtons(int flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int DefaultMessageButton(int flags) {
    const std::vector<int> buttons = MessageButtons(flags);
    // With Yes and No, 0x100 gives index 1, so No; 0x200 gives index 2, past the end, and falls
    // back to Yes.
    const size_t index = (flags & 0xF00) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int CancelMessageButton(int flags) {
    const std::vector<int> buttons = MessageButtons(flags);
    for (int id : {IDCANCEL, IDNO})
        if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) return id;
    return DefaultMessageButton(flags);
}

QString MessageButtonName(int id) {
    switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("Abort");
    case IDRETRY: return QStringLiteral("Retry");
    case IDIGNORE: return QStringLiteral("Ignore");
    case IDYES: return QStringLiteral("Yes");
    case IDNO: return QStringLiteral("No");
    default: return QStringLiteral("#%1").arg(id);
    }
}

}  // namespace qor
