#include "platform/ui/UiServices.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/QtUiServices.h"
#include <QApplication>

namespace qor {
namespace {
std::unique_ptr<UiServices>& InstalledServices() {
    static std::unique_ptr<UiServices> services;
    return services;
}

// Qt's dialogs need a widget application; a program that has only a core application object
// (a batch job) gets the services that answer without showing anything.
UiServices& DefaultServices() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        static QtUiServices interactive;
        return interactive;
    }
    static BatchUiServices batch;
    return batch;
}
}  // namespace

UiServices& ui() {
    if (const std::unique_ptr<UiServices>& services = InstalledServices()) return *services;
    return DefaultServices();
}

std::unique_ptr<UiServices> SetUi(std::unique_ptr<UiServices> services) {
    std::unique_ptr<UiServices> previous = std::move(InstalledServices());
    InstalledServices() = std::move(services);
    return previous;
}

}  // namespace qor
