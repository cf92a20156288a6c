/*
 * Reading the text never copies the picker's text into text_, so unlinking the picker brings back
 * the text last set here.
 */
#include "controls/Qorfontstring.h"
#include "controls/Qorfontcombodlg.h"
#include "platform/component/ClassRegistry.h"

QString QORFontString::GetText() const { return FontCombo() ? FontCombo()->Text() : text_; }

namespace Qorfontstring {
void Register() { qor::RegisterClasses<QORFontString>(); }
}  // namespace Qorfontstring
QOR_REGISTER_UNIT(Qorfontstring::Register);
