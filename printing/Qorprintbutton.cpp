/*
 * Prints the bound memo under the button's title once the printer dialog is accepted.
 */
#include "printing/Qorprintbutton.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "platform/component/ClassRegistry.h"

QORPrintButton::QORPrintButton(QObject* owner) : BusyButton(owner) { SetCaption(QStringLiteral("&Print")); }

void QORPrintButton::Click() {
    // The QPointer becomes null when the memo is destroyed, so this also covers a memo that has
    // gone.
    if (!printMemo_) return;
    if (!ShowPrinterDialog(printTitle_)) return;
    printMemo_->PrintDialog(printTitle_);
}

namespace Qorprintbutton {
void Register() { qor::RegisterComponents<QORPrintButton>(qor::palette::Qor); }
}  // namespace Qorprintbutton
QOR_REGISTER_UNIT(Qorprintbutton::Register);
