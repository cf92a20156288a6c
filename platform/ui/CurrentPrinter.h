#pragma once
// The process's current printer: the one the user last chose in a print dialog. Printing that
// follows the dialog goes to it without asking again; an empty name is the system's default.
#include <QString>

class QPrinter;

namespace qor {

QString CurrentPrinterName();
void SetCurrentPrinterName(const QString& name);
// Points the printer at the current printer, when one was chosen and it is installed.
void UseCurrentPrinter(QPrinter& printer);

}  // namespace qor
