/*
 * Answers questions about installed printers through QPrinterInfo and prints a range of pages
 * through QPrinter. Print takes each page from the source in turn, gives the printer that page's
 * own paper layout, and hands the drawing to RenderPage at the printer's resolution. The helpers
 * above the methods translate between the program's paper, duplex and page values and those of Qt.
 */
#include "platform/report/QtPrinterDevice.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PageSource.h"
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPageSize PageSizeOf(const TPrinterPaper& paper)
{
    // The code is a Windows paper number, as AskPapersOf fills it in. Zero, or a number Qt does
    // not know, falls through to the measured size.
    if (paper.Code != 0) {
        const QPageSize known(QPageSize::id(paper.Code));
        if (known.isValid())
            return known;
    }
    return QPageSize(paper.Size, QPageSize::Inch, paper.Name, QPageSize::ExactMatch);
}

QPrinter::DuplexMode DuplexModeOf(TDuplex duplex)
{
    switch (duplex) {
    case dupVertical: return QPrinter::DuplexLongSide;
    case dupHorizontal: return QPrinter::DuplexShortSide;
    default: return QPrinter::DuplexNone;
    }
}

QPageLayout LayoutFor(const qor::ReportPage& page)
{
    // The paper is described upright and the turn is given apart: a page of 11 by 8.5 inches
    // becomes 8.5 by 11 paper in landscape.
    QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    if (landscape)
        size.transpose();
    return QPageLayout(QPageSize(size, QPageSize::Inch, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

QStringList QtPrinterDevice::AskPrinters() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinterDevice::AskDefaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

QList<TPrinterPaper> QtPrinterDevice::AskPapersOf(const QString& printer) const
{
    QList<TPrinterPaper> papers;
    for (const QPageSize& size : QPrinterInfo::printerInfo(printer).supportedPageSizes())
        papers.append(TPrinterPaper{size.name(), size.windowsId(), size.size(QPageSize::Inch)});
    return papers;
}

QList<TPrinterBin> QtPrinterDevice::AskBinsOf(const QString&) const { return {}; }

QMarginsF QtPrinterDevice::AskMarginsOf(const QString& printer, const TPrinterPaper& paper) const
{
    QPrinter device(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
    device.setPageSize(PageSizeOf(paper));
    // The margins depend on the paper, so the page size is set first. They are taken as points, 72
    // to the inch: 18 becomes 0.25.
    const QMarginsF points = device.pageLayout().minimumMargins();
    return QMarginsF(points.left() / 72, points.top() / 72, points.right() / 72, points.bottom() / 72);
}

bool QtPrinterDevice::AskCanDuplexOf(const QString& printer) const
{
    for (const QPrinter::DuplexMode mode : QPrinterInfo::printerInfo(printer).supportedDuplexModes())
        if (mode != QPrinter::DuplexNone)
            return true;
    return false;
}

bool QtPrinterDevice::Print(const qor::PageSource& pages, const TPrintJob& job, QString& error)
{
    if (!HasPrinter() && !SelectDefaultPrinter()) {
        error = QStringLiteral("No printer is installed");
        return false;
    }
    QPrinter printer(QPrinterInfo::printerInfo(PrinterName()), QPrinter::HighResolution);
    // Puts the painter's origin at the corner of the paper, not of the printable area, which is
    // where RenderPage expects the page's corner.
    printer.setFullPage(true);
    printer.setDocName(job.Title);
    printer.setCopyCount(std::max(1, job.Copies));
    printer.setDuplex(DuplexModeOf(job.Duplex));
    // The range is cut to the pages there are: 0 to 99 of a three page source prints 1 to 3.
    const int first = std::max(1, job.FirstPage);
    const int last = std::min(pages.PageCount(), job.LastPage);
    QPainter painter;
    for (int number = first; number <= last; ++number) {
        const qor::ReportPage page = pages.Page(number);
        // The layout has to be in place before the page is started, because Qt applies it to the
        // next page; pages of one job may thus differ in size.
        printer.setPageLayout(LayoutFor(page));
        const bool started = number == first ? painter.begin(&printer) : printer.newPage();
        if (!started) {
            error = QStringLiteral("Printer %1 did not take page %2").arg(PrinterName()).arg(number);
            return false;
        }
        qor::RenderPage(page, painter, printer.resolution(), printer.resolution());
    }
    // With an empty range the painter was never begun; nothing is printed and the result is still
    // true.
    if (painter.isActive())
        painter.end();
    return true;
}
