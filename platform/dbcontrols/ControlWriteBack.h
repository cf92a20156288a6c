#pragma once
// Writing a data-aware control's own change into its field, for the controls that write when
// they are left. Starting the edit makes the link show the field's stored value again, so the
// control's value is taken first and put back before it is written. A value the field cannot
// take, or a data set that refuses the edit, is reported; the control keeps what was typed and
// the link stays modified, so a later post meets the same error instead of dropping the change.
#include <functional>

class TFieldDataLink;

namespace qor {

// restore: puts the control's value, as it was before the edit started, back into the control.
// Nothing is written while the focus goes to a cancel button (see LeavingForCancel).
void WriteControlChange(TFieldDataLink& link, const std::function<void()>& restore);

// Whether the focus is going to a button of the cancel kind: what a control holds is about to be
// dropped, and a word about it would only stand in the cancel's way (a message box taking the
// click). The control keeps it, still to be written, should the cancel not come.
bool LeavingForCancel();

// How many writes WriteControlChange has refused and reported so far, so that whoever takes a
// control's change on the way out (a dialog's OK) can tell that it was refused and stay.
int ControlWriteRefusals();

}  // namespace qor
