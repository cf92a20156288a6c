#include "platform/ui/CurrentPrinter.h"
#include "platform/report/TPrinterDevice.h"
#include <QPrinter>

namespace qor {
namespace {
struct Choice {
    QString name;
    QString outputFile;
};
Choice& Chosen() {
    static Choice choice;
    return choice;
}
}  // namespace

QString CurrentPrinterName() { return Chosen().name; }

QString CurrentPrinterOutputFile() { return Chosen().outputFile; }

void SetCurrentPrinter(const QString& name, const QString& outputFile) {
    Chosen() = {name, outputFile};
    // Reports print on the device's selection; a printer the device does not list (a file
    // choice, a printer gone since) leaves the device as it was.
    if (!name.isEmpty())
        PrinterDevice().SelectPrinter(name);
}

void UseCurrentPrinter(QPrinter& printer) {
    if (!Chosen().outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Chosen().outputFile);
    } else if (!Chosen().name.isEmpty()) {
        printer.setPrinterName(Chosen().name);
    }
}

}  // namespace qor
