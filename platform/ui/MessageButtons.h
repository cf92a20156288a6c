#pragma once
// What a message-box flag set means: its buttons, in the order shown, and its default answer.
#include <QString>
#include <vector>

namespace qor {

// The answers (IDOK, IDYES, ...) of the buttons of an MB_* flag set, left to right.
std::vector<int> MessageButtons(int flags);
// The answer of the default button (MB_DEFBUTTONn, else the first button).
int DefaultMessageButton(int flags);
// The answer that stands for backing out: Cancel when the set has it, else No, else the default.
int CancelMessageButton(int flags);
// "OK", "Cancel", "Yes", ... for an answer.
QString MessageButtonName(int id);

}  // namespace qor
