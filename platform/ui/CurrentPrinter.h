#pragma once
// The process's current printer: the one the user last chose in a print dialog. Printing that
// follows the dialog goes to it without asking again; an empty name is the system's default.
// A choice to print into a file (PDF) is kept with the file's name.
#include <QString>

class QPrinter;

namespace qor {

QString CurrentPrinterName();
QString CurrentPrinterOutputFile();
void SetCurrentPrinter(const QString& name, const QString& outputFile = QString());
// Points the printer at the current printer, when one was chosen.
void UseCurrentPrinter(QPrinter& printer);

}  // namespace qor
