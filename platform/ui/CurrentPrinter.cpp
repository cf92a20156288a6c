#include "platform/ui/CurrentPrinter.h"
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

void SetCurrentPrinter(const QString& name, const QString& outputFile) { Chosen() = {name, outputFile}; }

void UseCurrentPrinter(QPrinter& printer) {
    if (!Chosen().outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Chosen().outputFile);
    } else if (!Chosen().name.isEmpty()) {
        printer.setPrinterName(Chosen().name);
    }
}

}  // namespace qor
