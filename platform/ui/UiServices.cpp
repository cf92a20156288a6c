#include "platform/ui/UiServices.h"
#include "platform/ui/QtUiServices.h"

namespace qor {
namespace {
std::unique_ptr<UiServices>& Installed() {
    static std::unique_ptr<UiServices> services;
    return services;
}
}  // namespace

UiServices& ui() {
    std::unique_ptr<UiServices>& services = Installed();
    if (!services) services = std::make_unique<QtUiServices>();
    return *services;
}

std::unique_ptr<UiServices> SetUi(std::unique_ptr<UiServices> services) {
    std::unique_ptr<UiServices> previous = std::move(Installed());
    Installed() = std::move(services);
    return previous;
}

}  // namespace qor
