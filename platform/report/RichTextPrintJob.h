#pragma once
// Prints a rich-text document as a job of its own: its text is laid out into report pages on
// the printer device's paper and sent to the device, or written as PDF when a print dialog
// chose a file. Every output thus goes through the display list, as reports do.
#include <QString>

class QTextDocument;

namespace qor {

// The page margins rich text prints with, inches from the paper's edges; an unprintable edge
// that is wider is kept clear instead.
inline constexpr double kRichTextPageMargin = 2 / 2.54;

// Prints the document under the caption on the printer device's selected printer (the default
// one when none is selected), or writes it as PDF into pdfFile when that is not empty. False
// with the reason in error.
bool PrintRichTextJob(const QTextDocument& document, const QString& caption, const QString& pdfFile,
                      QString& error);

}  // namespace qor
