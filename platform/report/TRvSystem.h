#pragma once
// The report system: runs a report by creating the canvas, calling OnPrint to draw on it and
// sending the pages to the destination - a renderer's file, or the default destination
// (preview, printer or report file). The canvas exists only while the report runs.
#include "platform/component/EnumSet.h"
#include "platform/component/TComponent.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/TReportSetup.h"
#include "platform/report/TSystemPrinter.h"
#include <functional>
#include <memory>

class TBaseReport;
class TRvRender;
namespace qor {
class PageSink;
}

using TSystemSetups = qor::EnumSet<TSystemSetup>;

class TRvSystem : public TComponent {
    Q_OBJECT
public:
    explicit TRvSystem(QObject* owner = nullptr);
    ~TRvSystem() override;

    TReportDest DefaultDest = rdPreview;
    // The destination a print dialog chose; runs go to DefaultDest.
    TReportDest ReportDest = rdPreview;
    TSystemSetups SystemSetups{ssAllowSetup};
    // The file that rdFile and the renderers write.
    QString OutputFileName;
    // When off, a RenderObject takes the output instead of the default destination.
    bool DoNativeOutput = true;
    TRvRender* RenderObject = nullptr;   // borrowed
    QString TitleSetup = QStringLiteral("Output Options");
    QString TitleStatus = QStringLiteral("Report Status");
    QString TitlePreview = QStringLiteral("Report Preview");
    // The page status while running; "%p" stands for the page number.
    QString StatusFormat = QStringLiteral("Printing page %p");
    TSystemPrinter SystemPrinter;

    std::function<void(QObject* sender)> OnPrint;
    // Receives the page status text as each page starts.
    std::function<void(const QString& status)> OnStatus;

    // The running canvas; null while no report runs.
    TBaseReport* BaseReport() const { return report_; }
    bool Running() const { return report_ != nullptr; }

    // Runs the report; false, after telling the user why, when the output failed or the
    // report could not be drawn. The preview is shown modally through the UI services.
    bool Execute();
    // The last status text shown.
    QString StatusText() const { return status_; }
    // While a report runs: how many pages draw fills on the running report's paper (its size,
    // orientation and edges as they stand when counting), drawn onto a canvas of its own whose
    // pages go nowhere, for a report that tells on each page how many it has. draw starts from
    // the canvas's first page and finds BaseReport() on it.
    int CountPages(const std::function<void()>& draw);

protected:
    // The sink for a run without a renderer: a file by the output file's extension (".pdf",
    // ".html", else the report file), or the report file spooled for preview and printer.
    // Null with the reason in error when there is none.
    virtual std::unique_ptr<qor::PageSink> DefaultSink(QString& error);
    // Whether the default destination is written to a spool file first and then shown or
    // printed from it.
    virtual bool SpoolsOutput() const { return DefaultDest != rdFile; }
    // Paper (the printer device's), orientation and unprintable edges of the canvas; a
    // renderer's file has no unprintable edges.
    virtual void PrepareSetup(TReportSetup& setup, bool forPrinter);
    // The file the preview's Save As proposes: the output file.
    virtual QString ProposedPdfFile() const { return OutputFileName; }

private:
    bool Run(qor::PageSink& sink, bool forPrinter);
    bool DeliverSpool(const QString& spoolFile);
    void ShowStatus(int page);

    TBaseReport* report_ = nullptr;
    QString status_;
};
