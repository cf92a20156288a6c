/*
 * Answers a printer's questions from a list in memory and records jobs instead of printing them.
 * The questions look a printer up by its exact name and give an empty answer for an unknown one. A
 * recorded job takes its printer, paper, bin and media type from the device's current selection,
 * and its duplex, copies and title from the job itself.
 */
#include "platform/report/FakePrinterDevice.h"
#include "platform/report/PageSource.h"

FakePrinterDevice::FakePrinterDevice()
{
    AddPrinter({QStringLiteral("Office Laser"),
                {{QStringLiteral("Letter"), 1, QSizeF(8.5, 11)}, {QStringLiteral("Legal"), 5, QSizeF(8.5, 14)}},
                {{QStringLiteral("Upper"), 1}, {QStringLiteral("Manual"), 4}},
                QMarginsF(0.25, 0.25, 0.25, 0.25), true, {}});
    AddPrinter({QStringLiteral("Label Printer"), {{QStringLiteral("Label 4x6"), 0, QSizeF(4, 6)}}, {},
                QMarginsF(0.1, 0.05, 0.15, 0.2), false, {}});
    default_ = QStringLiteral("Office Laser");
}

// The pointer is into printers_, so it must not be kept across adding or removing printers.
const FakePrinterDevice::Printer* FakePrinterDevice::Find(const QString& name) const
{
    for (const Printer& printer : printers_)
        if (printer.name == name)
            return &printer;
    return nullptr;
}

void FakePrinterDevice::SetMediaTypes(const QString& printer, const QStringList& names)
{
    // An unknown name changes nothing. Printers sharing a name are all changed, though Find
    // returns only the first.
    for (Printer& entry : printers_)
        if (entry.name == printer)
            entry.mediaTypes = names;
}

bool FakePrinterDevice::AskCanDuplexOf(const QString& printer) const
{
    const Printer* found = Find(printer);
    return found && found->duplex;
}

QStringList FakePrinterDevice::AskMediaTypesOf(const QString& printer) const
{
    const Printer* found = Find(printer);
    return found ? found->mediaTypes : QStringList();
}

QStringList FakePrinterDevice::AskPrinters() const
{
    QStringList names;
    for (const Printer& printer : printers_)
        names << printer.name;
    return names;
}

QList<TPrinterPaper> FakePrinterDevice::AskPapersOf(const QString& printer) const
{
    const Printer* found = Find(printer);
    return found ? found->papers : QList<TPrinterPaper>();
}

QList<TPrinterBin> FakePrinterDevice::AskBinsOf(const QString& printer) const
{
    const Printer* found = Find(printer);
    return found ? found->bins : QList<TPrinterBin>();
}

QMarginsF FakePrinterDevice::AskMarginsOf(const QString& printer, const TPrinterPaper&) const
{
    const Printer* found = Find(printer);
    return found ? found->margins : QMarginsF();
}

bool FakePrinterDevice::Print(const qor::PageSource& pages, const TPrintJob& job, QString& error)
{
    // The message is used up here, so only one job fails, and it does so even before the check for
    // a printer. An empty message causes no failure.
    if (!failure_.isEmpty()) {
        error = failure_;
        failure_.clear();
        return false;
    }
    if (!HasPrinter() && !SelectDefaultPrinter()) {
        error = QStringLiteral("No printer is installed");
        return false;
    }
    Job done{PrinterName(), Paper(), Bin(), job.Duplex, MediaType(), job.Copies, job.Title, {}, {}};
    // The job's range is cut to the pages that exist: pages 4 to 9 of a 5-page report record 4 and
    // 5. A range outside the report still records a job, with no pages.
    const int last = std::min(pages.PageCount(), job.LastPage);
    for (int number = std::max(1, job.FirstPage); number <= last; ++number) {
        const qor::ReportPage page = pages.Page(number);
        QStringList texts;
        for (const qor::ReportOp& op : page.ops)
            if (op.kind == qor::ReportOpKind::Text)
                texts << op.text;
        // Both lists grow together, so one index serves both; a page without text adds an empty
        // list.
        done.pageNumbers.push_back(page.number);
        done.pageTexts.push_back(texts);
    }
    jobs_.push_back(std::move(done));
    return true;
}
