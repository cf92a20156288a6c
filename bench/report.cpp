// A long tabular report to PDF: through the report canvas (display list, then the PDF renderer
// page by page) against the same text drawn straight onto a QPdfWriter with QPainter.
#include "BenchPeak.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/TRvSystem.h"
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 50;
constexpr int kColumns = 6;
constexpr double kLeft = 0.5;
constexpr double kColumnWidth = 7.5 / kColumns;
constexpr double kTop = 0.75;

QString Cell(int page, int row, int column)
{
    if (column < 2)
        return QStringLiteral("Item %1-%2 %3").arg(page).arg(row).arg(column == 0 ? "name" : "kind");
    return QString::number(page * 1000 + row * 10 + column) + QStringLiteral(".00");
}

void PrintPages(TBaseReport& report, int pages)
{
    report.LeftMargin = kLeft;
    report.TopMargin = kTop;
    report.SetFont("Arial", 9);
    for (int column = 0; column < kColumns; ++column)
        report.SetTab(TTab::AfterPrevious, column < 2 ? pjLeft : pjRight, kColumnWidth, 5, blNone, 0);
    report.Home();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            report.NewPage();
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column)
                report.PrintTab(Cell(page, row, column));
            report.NewLine();
        }
    }
}

void TabularPdfOurs(benchmark::State& state)
{
    QTemporaryDir folder;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        TRvSystem system;
        TRvRenderPDF pdf;
        system.RenderObject = &pdf;
        system.DoNativeOutput = false;
        system.OutputFileName = folder.filePath("ours.pdf");
        system.OnPrint = [&](QObject*) { PrintPages(*system.BaseReport(), int(state.range(0))); };
        if (!system.Execute())
            state.SkipWithError("report failed");
    }
    qor::bench::ReportPeak(state);
}

void TabularPdfRaw(benchmark::State& state)
{
    QTemporaryDir folder;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QPdfWriter writer(folder.filePath("raw.pdf"));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        QFont font("Liberation Sans");
        font.setPointSizeF(9);
        painter.setFont(font);
        const double lineHeight = QFontMetricsF(font, &writer).lineSpacing();
        const double dpi = 600;
        for (int page = 1; page <= state.range(0); ++page) {
            if (page > 1)
                writer.newPage();
            for (int row = 0; row < kRows; ++row) {
                const double top = kTop * dpi + row * lineHeight;
                for (int column = 0; column < kColumns; ++column) {
                    const QRectF cell((kLeft + column * kColumnWidth + 0.05) * dpi, top,
                                      (kColumnWidth - 0.1) * dpi, lineHeight);
                    painter.drawText(cell, (column < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                     Cell(page, row, column));
                }
            }
        }
    }
    qor::bench::ReportPeak(state);
}

}  // namespace

BENCHMARK(TabularPdfOurs)->Name("TabularPdf/Ours")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(TabularPdfRaw)->Name("TabularPdf/Raw")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
