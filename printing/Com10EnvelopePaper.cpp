#include "printing/Com10EnvelopePaper.h"

Com10EnvelopePaper::Com10EnvelopePaper() : device_(qor::PrinterDevice()), before_(device_.Paper()) {
    device_.SelectDefaultPrinter();
    if (!device_.SelectPaperCode(kCom10Code)) device_.SelectCustomPaper(QSizeF(4.125, 9.5));
}

// By name: a printer may list several papers under the custom code 0. A paper it does not list
// (a custom size, or any paper without a printer) comes back as it was.
Com10EnvelopePaper::~Com10EnvelopePaper() {
    if (!device_.Papers().contains(before_) || !device_.SelectPaper(before_.Name)) device_.PutBackPaper(before_);
}
