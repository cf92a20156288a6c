#include "platform/ui/CurrentPrinter.h"
#include <QPrinter>

namespace qor {
namespace {
QString& Chosen() {
    static QString name;
    return name;
}
}  // namespace

QString CurrentPrinterName() { return Chosen(); }

void SetCurrentPrinterName(const QString& name) { Chosen() = name; }

void UseCurrentPrinter(QPrinter& printer) {
    if (!Chosen().isEmpty()) printer.setPrinterName(Chosen());
}

}  // namespace qor
