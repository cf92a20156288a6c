/*
 * Prints a rich-text document as a job of its own, to a PDF file when a file name is given and
 * otherwise to the default printer. Both ways share LayRichTextOut, which draws the pages into a
 * sink: the PDF renderer itself, or a PageStore that is handed to the printer afterwards. Failures
 * return false with a reason in error.
 */
#include "platform/report/RichTextPrintJob.h"
#include "platform/report/PageStore.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvRenderPDF.h"
#include <QTextDocument>
#include <algorithm>

namespace qor {
namespace {

// Draws the document onto pages for the setup; false with the sink's reason when a page
// could not be delivered.
bool LayRichTextOut(const QTextDocument& document, const TReportSetup& setup, PageSink& sink, QString& error)
{
    TBaseReport report(setup, sink);
    // Each margin is the standard one, or the printer's unprintable edge where that is wider.
    report.LeftMargin = std::max(kRichTextPageMargin, setup.waste.left());
    report.TopMargin = std::max(kRichTextPageMargin, setup.waste.top());
    report.RightMargin = std::max(kRichTextPageMargin, setup.waste.right());
    report.BottomMargin = std::max(kRichTextPageMargin, setup.waste.bottom());
    report.Home();
    report.PrintRichText(document, report.LeftMargin, report.PageWidth() - report.RightMargin);
    if (report.Finish())
        return true;
    error = sink.Error();
    return false;
}

bool WriteRichTextPdf(const QTextDocument& document, const TReportSetup& setup, const QString& caption,
                      const QString& pdfFile, QString& error)
{
    TRvRenderPDF pdf;
    if (!pdf.BeginJob(ReportJob{caption, pdfFile})) {
        error = pdf.Error();
        return false;
    }
    const bool drawn = LayRichTextOut(document, setup, pdf, error);
    // EndJob comes first in the condition so that it runs even after a failed drawing; its error
    // is then not taken, and the drawing's own reason stays.
    if (!pdf.EndJob() && drawn) {
        error = pdf.Error();
        return false;
    }
    return drawn;
}

}  // namespace

bool PrintRichTextJob(const QTextDocument& document, const QString& caption, const QString& pdfFile,
                      QString& error)
{
    TPrinterDevice& device = PrinterDevice();
    const bool toFile = !pdfFile.isEmpty();
    if (!toFile && !device.SelectDefaultPrinter()) {
        error = QStringLiteral("No printer is installed");
        return false;
    }
    TReportSetup setup;
    setup.pageSize = device.Paper().Size;
    setup.waste = toFile ? QMarginsF() : device.Waste(poPortrait);
    if (toFile)
        return WriteRichTextPdf(document, setup, caption, pdfFile, error);
    // The pages are collected first, so a document that fails to lay out sends nothing to the
    // printer.
    PageStore pages;
    pages.BeginJob(ReportJob{caption, QString()});
    if (!LayRichTextOut(document, setup, pages, error))
        return false;
    pages.EndJob();
    TPrintJob job;
    job.Title = caption;
    job.Duplex = device.Duplex();
    return device.Print(pages, job, error);
}

}  // namespace qor
