#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <utility>

namespace qor {

void WriteControlChange(TFieldDataLink& link, const std::function<void()>& restore) {
    if (!std::as_const(link).Modified()) return;
    // Called from the event loop, which no exception may reach.
    try {
        if (!link.Edit()) return;
        restore();
        link.Modified();
        link.UpdateRecord();
    } catch (const Exception& error) {
        restore();
        link.Modified();
        ui().ShowMessage(error.Message);
    }
}

}  // namespace qor
