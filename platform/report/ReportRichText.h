#pragma once
// Prints a rich-text document on the report canvas: its lines are laid out at the width
// between left and right and recorded as text runs in their own fonts, so the display list
// stays device independent and the text stays text in every output.
#include "platform/report/ReportPage.h"
#include <QMarginsF>
#include <QSizeF>

class QTextDocument;
class TBaseReport;

namespace qor {

// Starts at the top of the current line; lines that would pass the bottom margin go on a new
// page. Afterwards the current line is the one below the text and the font is as before.
void PrintRichText(TBaseReport& report, const QTextDocument& document, double left, double right);

// One page (counted from 0) of the document laid out on pages of the size and margins given in
// inches, as a display list. The space before the first paragraph counts from the top margin,
// as a page-based editor shows it. A page past the text comes back empty, of the page's size.
ReportPage RichTextPage(const QTextDocument& document, QSizeF pageSize, QMarginsF margins, int page);

}  // namespace qor
