#include "platform/report/TRvSystem.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TRvRender.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/ui/UiServices.h"
#include <QFileInfo>
#include <exception>

TRvSystem::TRvSystem(QObject* owner) : TComponent(owner) {}

TRvSystem::~TRvSystem() = default;

std::unique_ptr<qor::PageSink> TRvSystem::DefaultSink(QString& error)
{
    if (DefaultDest == rdFile &&
        QFileInfo(OutputFileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TRvRenderPDF>();
    error = QStringLiteral("No output is available for this destination");
    return nullptr;
}

void TRvSystem::PrepareSetup(TReportSetup& setup, bool toRenderer)
{
    setup.pageSize = SystemPrinter.PaperSize;
    setup.orientation = SystemPrinter.Orientation;
}

bool TRvSystem::Execute()
{
    if (Running())
        return false;
    const bool toRenderer = RenderObject && !DoNativeOutput;
    std::unique_ptr<qor::PageSink> ownSink;
    qor::PageSink* sink = RenderObject;
    if (!toRenderer) {
        QString error;
        ownSink = DefaultSink(error);
        sink = ownSink.get();
        if (!sink) {
            qor::ui().ShowMessage(error);
            return false;
        }
    }
    const qor::ReportJob job{SystemPrinter.Title, OutputFileName};
    if (!sink->BeginJob(job)) {
        qor::ui().ShowMessage(sink->Error());
        return false;
    }
    const bool drawn = Run(*sink);
    const bool ended = sink->EndJob();
    if (drawn && !ended)
        qor::ui().ShowMessage(sink->Error());
    return drawn && ended;
}

// Draws the report onto a canvas that sends its pages to the sink; false, after telling the
// user, when drawing failed or the sink refused a page.
bool TRvSystem::Run(qor::PageSink& sink)
{
    TReportSetup setup;
    PrepareSetup(setup, RenderObject && !DoNativeOutput);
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

void TRvSystem::ShowStatus(int page)
{
    status_ = StatusFormat;
    status_.replace(QLatin1String("%p"), QString::number(page));
    if (OnStatus)
        OnStatus(status_);
}
