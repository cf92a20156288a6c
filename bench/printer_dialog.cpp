// Opening the printer dialog on a local data folder: the dialog built, bound to its engine and
// shown, against raw Qt building a dialog of as many controls and asking the printer system
// each of its questions once. The printer system answers each question after a wait, as a print
// server does (the argument, in milliseconds; 0 for a machine whose answers cost nothing), and
// "printer_queries" counts the questions one opening asks.
#include "BenchPeak.h"
#include "platform/report/FakePrinterDevice.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportsystem.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

namespace {

// The fake printers, each question answered after the wait and counted.
class SlowPrinterDevice : public FakePrinterDevice {
public:
    int waitMs = 0;
    mutable std::atomic<int> queries{0};

    QStringList AskPrinters() const override { return Asked(), FakePrinterDevice::AskPrinters(); }
    QString AskDefaultPrinter() const override { return Asked(), FakePrinterDevice::AskDefaultPrinter(); }
    QList<TPrinterPaper> AskPapersOf(const QString& printer) const override
    {
        return Asked(), FakePrinterDevice::AskPapersOf(printer);
    }
    QList<TPrinterBin> AskBinsOf(const QString& printer) const override
    {
        return Asked(), FakePrinterDevice::AskBinsOf(printer);
    }
    QMarginsF AskMarginsOf(const QString& printer, const TPrinterPaper& paper) const override
    {
        return Asked(), FakePrinterDevice::AskMarginsOf(printer, paper);
    }
    bool AskCanDuplexOf(const QString& printer) const override
    {
        return Asked(), FakePrinterDevice::AskCanDuplexOf(printer);
    }
    QStringList AskMediaTypesOf(const QString& printer) const override
    {
        return Asked(), FakePrinterDevice::AskMediaTypesOf(printer);
    }

private:
    void Asked() const
    {
        ++queries;
        if (waitMs > 0)
            QThread::msleep(static_cast<unsigned long>(waitMs));
    }
};

SlowPrinterDevice* device = nullptr;

void ShowAndHide(QDialog& dialog)
{
    dialog.show();
    QCoreApplication::processEvents();
    dialog.hide();
}

// The questions asked per opening, and the peak memory.
void ReportOpenings(benchmark::State& state, int opened)
{
    state.counters["printer_queries"] = double(device->queries) / std::max(1, opened);
    qor::bench::ReportPeak(state);
}

void PrinterDialogOpenOurs(benchmark::State& state)
{
    device->waitMs = int(state.range(0));
    QORReportSystem engine;
    qor::bench::ResetPeak();
    int opened = 0;
    device->queries = 0;
    for (auto _ : state) {
        TQORPrinterDialog dialog;
        dialog.SetReportSystem(&engine);
        dialog.SetReportName(QStringLiteral("Places"));
        ShowAndHide(dialog);
        ++opened;
    }
    ReportOpenings(state, opened);
}

// As many labels, combos, spin boxes, radio and check boxes and buttons as the dialog has, and
// each question the dialog needs answered asked once.
void PrinterDialogOpenRaw(benchmark::State& state)
{
    device->waitMs = int(state.range(0));
    qor::bench::ResetPeak();
    int opened = 0;
    device->queries = 0;
    for (auto _ : state) {
        QDialog dialog;
        const QStringList printers = device->Printers();
        const QString printer = printers.isEmpty() ? QString() : printers.first();
        const QList<TPrinterPaper> papers = device->PapersOf(printer);
        const QList<TPrinterBin> bins = device->BinsOf(printer);
        const bool duplex = device->CanDuplexOf(printer);
        const QStringList media = device->MediaTypesOf(printer);
        for (int i = 0; i < 30; ++i)
            new QLabel(QStringLiteral("Label %1").arg(i), &dialog);
        for (int i = 0; i < 6; ++i) {
            auto* combo = new QComboBox(&dialog);
            for (const TPrinterPaper& paper : papers)
                combo->addItem(paper.Name);
            for (const TPrinterBin& bin : bins)
                combo->addItem(bin.Name);
            combo->addItems(media);
        }
        for (int i = 0; i < 17; ++i)
            new QDoubleSpinBox(&dialog);
        for (int i = 0; i < 14; ++i)
            (new QCheckBox(QStringLiteral("Option %1").arg(i), &dialog))->setChecked(duplex);
        for (int i = 0; i < 7; ++i)
            new QPushButton(QStringLiteral("Button %1").arg(i), &dialog);
        ShowAndHide(dialog);
        ++opened;
    }
    ReportOpenings(state, opened);
}

}  // namespace

BENCHMARK(PrinterDialogOpenOurs)->Name("PrinterDialogOpen/Ours")->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PrinterDialogOpenRaw)->Name("PrinterDialogOpen/Raw")->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An installation's folders: the program in Bin, the local data beside it.
    QTemporaryDir installation;
    QDir().mkpath(installation.filePath(QStringLiteral("Bin")));
    QDir().mkpath(installation.filePath(QStringLiteral("Data")));
    qor::SetProgramFolder(installation.filePath(QStringLiteral("Bin")));
    qunsetenv("adsini_path");
    qor::SetUi(std::make_unique<qor::BatchUiServices>());
    auto slow = std::make_unique<SlowPrinterDevice>();
    device = slow.get();
    qor::SetPrinterDevice(std::move(slow));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
