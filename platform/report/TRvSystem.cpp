#include "platform/report/TRvSystem.h"
#include "platform/db/OneStep.h"
#include "platform/report/ReportFileReader.h"
#include "platform/report/ReportFileWriter.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TReportPreviewForm.h"
#include "platform/report/TRvRender.h"
#include "platform/report/TRvRenderHTML.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/ui/UiServices.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <exception>

TRvSystem::TRvSystem(QObject* owner) : TComponent(owner) {}

TRvSystem::~TRvSystem() = default;

std::unique_ptr<qor::PageSink> TRvSystem::DefaultSink(QString&)
{
    if (DefaultDest == rdFile) {
        const QString suffix = QFileInfo(OutputFileName).suffix().toLower();
        if (suffix == QLatin1String("pdf"))
            return std::make_unique<TRvRenderPDF>();
        if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
            return std::make_unique<TRvRenderHTML>();
    }
    return std::make_unique<qor::ReportFileWriter>();
}

void TRvSystem::PrepareSetup(TReportSetup& setup, bool forPrinter)
{
    TPrinterDevice& device = qor::PrinterDevice();
    device.SelectDefaultPrinter();
    setup.pageSize = device.Paper().Size;
    setup.orientation = SystemPrinter.Orientation;
    setup.waste = forPrinter ? device.Waste(SystemPrinter.Orientation) : QMarginsF();
}

bool TRvSystem::Execute()
{
    if (Running())
        return false;
    std::unique_ptr<qor::PageSink> ownSink;
    qor::PageSink* sink = RenderObject;
    QString target = OutputFileName;
    std::unique_ptr<QTemporaryDir> spool;
    if (!RenderObject || DoNativeOutput) {
        QString error;
        ownSink = DefaultSink(error);
        sink = ownSink.get();
        if (!sink) {
            qor::ui().ShowMessage(error);
            return false;
        }
        if (SpoolsOutput()) {
            spool = std::make_unique<QTemporaryDir>();
            target = spool->filePath(QStringLiteral("report.qrp"));
        }
    }
    if (!sink->BeginJob(qor::ReportJob{SystemPrinter.Title, target})) {
        qor::ui().ShowMessage(sink->Error());
        return false;
    }
    const bool drawn = Run(*sink, dynamic_cast<TRvRender*>(sink) == nullptr);
    const bool ended = sink->EndJob();
    if (drawn && !ended)
        qor::ui().ShowMessage(sink->Error());
    return drawn && ended && (!spool || DeliverSpool(target));
}

// Draws the report onto a canvas that sends its pages to the sink; false, after telling the
// user, when drawing failed or the sink refused a page. The report shows the data as they stand
// when it starts: its parts that walk the same rows again (a page count, lists over the same
// lines) ask nothing more of the database.
bool TRvSystem::Run(qor::PageSink& sink, bool forPrinter)
{
    const qor::db::OneStep drawing;
    TReportSetup setup;
    PrepareSetup(setup, forPrinter);
    TBaseReport report(setup, sink);
    report.OnPageStart = [this](int page) { ShowStatus(page); };
    ShowStatus(1);
    report_ = &report;
    QString failure;
    try {
        if (OnPrint)
            OnPrint(this);
    } catch (const std::exception& error) {
        failure = QStringLiteral("The report could not be printed - %1").arg(QString::fromUtf8(error.what()));
    }
    report_ = nullptr;
    if (!report.Finish() && failure.isEmpty())
        failure = sink.Error();
    if (!failure.isEmpty()) {
        qor::ui().ShowMessage(failure);
        return false;
    }
    return true;
}

namespace {

// Takes pages and counts them.
class PageCounter : public qor::PageSink {
public:
    bool BeginJob(const qor::ReportJob&) override { return true; }
    bool AddPage(qor::ReportPage&&) override {
        ++pages;
        return true;
    }
    bool EndJob() override { return true; }
    QString Error() const override { return {}; }
    int pages = 0;
};

}  // namespace

int TRvSystem::CountPages(const std::function<void()>& draw)
{
    if (!report_)
        return 0;
    PageCounter counter;
    TBaseReport* const running = report_;
    {
        // The paper as the run has it now: a report may turn its page or change its paper
        // before it counts.
        TBaseReport canvas(running->Setup(), counter);
        report_ = &canvas;
        // The running report gets its canvas back however draw ends.
        const struct Restore {
            TBaseReport*& report;
            TBaseReport* running;
            ~Restore() { report = running; }
        } restore{report_, running};
        draw();
        canvas.Finish();
    }
    return counter.pages;
}

// Shows or prints the spooled report file.
bool TRvSystem::DeliverSpool(const QString& spoolFile)
{
    QString error;
    qor::ReportFileReader pages;
    if (!pages.Open(spoolFile, error)) {
        qor::ui().ShowMessage(error);
        return false;
    }
    const TPrintJob job{SystemPrinter.Title, SystemPrinter.FirstPage, SystemPrinter.LastPage,
                        SystemPrinter.Copies, SystemPrinter.Duplex};
    if (DefaultDest == rdPreview) {
        TReportPreviewForm form(pages, job, TitlePreview);
        form.PdfFileName = ProposedPdfFile();
        qor::ui().ExecModal(form);
        return true;
    }
    // The printer keeps the mode of the last job, as a print dialog reading it back expects.
    qor::PrinterDevice().SetDuplex(job.Duplex);
    if (!qor::PrinterDevice().Print(pages, job, error)) {
        qor::ui().ShowMessage(QStringLiteral("The report was not printed - %1").arg(error));
        return false;
    }
    return true;
}

void TRvSystem::ShowStatus(int page)
{
    status_ = StatusFormat;
    status_.replace(QLatin1String("%p"), QString::number(page));
    if (OnStatus)
        OnStatus(status_);
}
