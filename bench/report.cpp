// A long tabular report to PDF: through the report canvas (display list, then the PDF renderer
// page by page) against the same text drawn straight onto a QPdfWriter with QPainter.
// A card sheet of 320 tiles of one 600 x 600 picture written as the report file that preview
// and printing go through, and as HTML, against the same tiles drawn straight into a PDF; goal:
// each output within a small multiple of the PDF's size, and written in about the PDF's time.
#include "BenchPeak.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TRvNDRWriter.h"
#include "platform/report/TRvRenderHTML.h"
#include "platform/report/TRvRenderPDF.h"
#include <QFileInfo>
#include <QLinearGradient>
#include "platform/report/TRvSystem.h"
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 50;
constexpr int kColumns = 6;
constexpr double kLeft = 0.5;
// Six columns of 1.25 inches start at 0.5 and end at 8.0, inside the 8.5-inch width of a Letter
// sheet.
constexpr double kColumnWidth = 7.5 / kColumns;
constexpr double kTop = 0.75;

// Both tabular benchmarks take their text from here, so building the strings costs the same on
// each side. Page 3, row 4 gives "Item 3-4 name" in column 0 and 3 * 1000 + 4 * 10 + 2, written
// "3042.00", in column 2.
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
    // Each tab is placed after the one before it, so they are set in column order, and a row has
    // to call PrintTab once per column before NewLine.
    for (int column = 0; column < kColumns; ++column)
        report.SetTab(TTab::AfterPrevious, column < 2 ? pjLeft : pjRight, kColumnWidth, 5, blNone, 0);
    report.Home();
    for (int page = 1; page <= pages; ++page) {
        // Breaking before each page but the first gives exactly the asked number of pages, with no
        // blank one at the end.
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
        // The report objects are made anew in each pass, so their setup and teardown count in the
        // time, as those of the writer and painter do in the raw twin.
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
        // One painter unit is now 1/600 inch; dpi below must hold the same number, or the cells
        // land in the wrong place.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // Without margins the painter's origin is the corner of the sheet, so kLeft and kTop count
        // from its edges.
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        // Liberation Sans has the same character widths as Arial, which the report asks for.
        QFont font("Liberation Sans");
        font.setPointSizeF(9);
        painter.setFont(font);
        // Measuring against the writer gives the spacing in its own units instead of screen
        // pixels; 9 points are 75 units here.
        const double lineHeight = QFontMetricsF(font, &writer).lineSpacing();
        const double dpi = 600;
        for (int page = 1; page <= state.range(0); ++page) {
            if (page > 1)
                writer.newPage();
            for (int row = 0; row < kRows; ++row) {
                const double top = kTop * dpi + row * lineHeight;
                for (int column = 0; column < kColumns; ++column) {
                    // The text is inset by 0.05 inch on both sides. Column 2 starts at (0.5 + 2.5
                    // + 0.05) * 600 = 1830 and is 1.15 * 600 = 690 wide, which leaves 60 units
                    // before the text area of column 3.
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

QImage CardPicture()
{
    QImage picture(600, 600, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(250, 220, 180));
    // A new QImage has uninitialised pixels, so this fill must cover the whole picture before
    // anything is drawn over it.
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(60, 110, 60));
    painter.drawPolygon(QPolygonF({QPointF(0, 600), QPointF(240, 330), QPointF(600, 600)}));
    painter.setPen(Qt::white);
    painter.setFont(QFont("Liberation Serif", 50));
    painter.drawText(QRectF(0, 450, 600, 120), Qt::AlignCenter, "In Loving Memory");
    return picture;
}

// Places a tile in inches, eight across and ten down, starting again at the top after every 80.
// Tile 85 has column 85 % 8 = 5 and row 85 % 80 / 8 = 0, so it sits at (5.0, 0.5) on the second
// page.
QRectF TileAt(int tile)
{
    return QRectF(0.5 + (tile % 8) * 0.9, 0.5 + (tile % 80 / 8) * 0.9, 0.85, 0.85);
}

void DrawSheet(TBaseReport& report, const QImage& picture)
{
    for (int tile = 0; tile < 320; ++tile) {
        if (tile > 0 && tile % 80 == 0)
            report.NewPage();
        const QRectF at = TileAt(tile);
        report.PrintBitmapRect(at.left(), at.top(), at.right(), at.bottom(), picture);
    }
}

void TiledSheetOurs(benchmark::State& state)
{
    QTemporaryDir folder;
    const QImage picture = CardPicture();
    const bool html = state.range(0) == 1;
    const QString name = folder.filePath(html ? "sheet.html" : "sheet.qrp");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        TRvNDRWriter writer;
        TRvRenderHTML renderer;
        if (html) {
            // Only HTML needs a renderer; without one, and with DoNativeOutput left as it is, the
            // writer puts out its own report file.
            writer.RenderObject = &renderer;
            writer.DoNativeOutput = false;
        }
        writer.OutputFileName = name;
        writer.OnPrint = [&](QObject*) { DrawSheet(*writer.BaseReport(), picture); };
        if (!writer.Execute())
            state.SkipWithError("report failed");
    }
    // Each pass writes the same name, so this is the size of the last file, read once its writer
    // is gone.
    state.counters["file_kb"] = double(QFileInfo(name).size()) / 1024.0;
    qor::bench::ReportPeak(state);
}

void TiledSheetRaw(benchmark::State& state)
{
    QTemporaryDir folder;
    const QImage picture = CardPicture();
    const QString name = folder.filePath("sheet.pdf");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QPdfWriter writer(name);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        for (int tile = 0; tile < 320; ++tile) {
            if (tile > 0 && tile % 80 == 0)
                writer.newPage();
            const QRectF at = TileAt(tile);
            // A tile covers 0.85 * 600 = 510 units each way, so the 600-pixel picture is drawn
            // slightly reduced.
            painter.drawImage(QRectF(at.left() * 600, at.top() * 600, at.width() * 600, at.height() * 600), picture);
        }
    }
    state.counters["file_kb"] = double(QFileInfo(name).size()) / 1024.0;
    qor::bench::ReportPeak(state);
}

}  // namespace

// Argument 0: the report file; 1: HTML.
BENCHMARK(TiledSheetOurs)->Name("TiledSheet/Ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(TiledSheetRaw)->Name("TiledSheet/Raw")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// A thousand pages hold 300,000 cells, so one pass is timed per repetition and the three
// repetitions show the spread.
BENCHMARK(TabularPdfOurs)->Name("TabularPdf/Ours")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(TabularPdfRaw)->Name("TabularPdf/Raw")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    // Qt reads the platform name when the application object is made, so this has to come first.
    // The object itself must exist before the benchmarks use fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
