// The card's text on the print engine's canvas: the first page as a display list, stretched
// into a rectangle of the canvas.
#include "platform/report/ReportRichText.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/ScreenDpi.h"
#include "platform/wordproc/WPUnits.h"
#include "printing/Qorreportsystem.h"
#include "stationery/QORDBWPRichText.h"
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

void QORDBWPRichText::PrintToRPCanvas(QORReportSystem* engine, const TRect& rect) {
    if (!engine || !engine->BaseReport()) return;
    const QPointF screen = qor::ScreenLogicalDpi();
    // The rectangle was measured for the screen; kept as the printing always scaled it.
    const double screenPixelsPerInch = screen.x();
    TRect target = rect;
    target.Right = int32_t(std::trunc(rect.Left + (rect.Right - rect.Left) * 1.0 * screenPixelsPerInch / screen.x()));
    target.Bottom = int32_t(std::trunc(rect.Top + (rect.Bottom - rect.Top) * 1.0 * screen.y() / screen.y()));

    // The first verse tag is left out of a copy, so the document and its undo history stay.
    std::unique_ptr<QTextDocument> copy(Document().clone());
    QTextCursor tag = copy->find(QStringLiteral("[verse]"));
    if (!tag.isNull()) tag.removeSelectedText();
    const QSizeF page(WPTwipsToInch(Header().PageWidth), WPTwipsToInch(Header().PageHeight));
    const QMarginsF margins(WPTwipsToInch(Header().LeftMargin), WPTwipsToInch(Header().TopMargin),
                            WPTwipsToInch(Header().RightMargin), WPTwipsToInch(Header().BottomMargin));
    qor::ReportPage rendered = qor::RichTextPage(*copy, page, margins, 0);
    // The rectangle is as tall as the formatted text: the page is cut to the same height.
    const double textHeight = std::abs(double(target.Bottom - target.Top)) / engine->BaseReport()->YDPI();
    if (textHeight <= 0) return;
    rendered.size.setHeight(textHeight);
    engine->BaseReport()->StretchDrawPage(target, rendered);
}
