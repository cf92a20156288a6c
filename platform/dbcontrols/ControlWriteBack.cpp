#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QWidget>
#include <utility>

namespace qor {

namespace {
// The link whose refusal is being shown: the message box takes the focus from the control,
// and that leaving must not write and report the same refusal again under the first.
const TFieldDataLink* reporting = nullptr;
int refusals = 0;
}  // namespace

int ControlWriteRefusals() { return refusals; }

void WriteControlChange(TFieldDataLink& link, const std::function<void()>& restore) {
    if (!std::as_const(link).Modified() || reporting == &link || LeavingForCancel()) return;
    // Called from the event loop, which no exception may reach.
    try {
        if (!link.Edit()) return;
        restore();
        link.Modified();
        link.UpdateRecord();
    } catch (const Exception& error) {
        restore();
        link.Modified();
        ++refusals;
        const TFieldDataLink* outer = std::exchange(reporting, &link);
        ui().ShowMessage(error.Message);
        reporting = outer;
        link.RefusalTold(error.Message);
    }
}

bool LeavingForCancel() {
    const QWidget* next = QApplication::focusWidget();
    return next && next->property("Cancel").toBool();
}

}  // namespace qor
