// The preview of a form document: PreviewStart of a 4-page form with 300 elements a page
// (texts, rules and blocks) writes the report file of every page and opens it on page 1 (as
// after opening the form), the document not shown; against the same texts, lines and boxes
// painted with QPainter into one QPicture per page, each saved to a file. Goal: ours within 3
// times raw. PreviewFile/Ours is the report file alone, as PreviewStart writes it: opening the
// preview also paints page 1 into a picture of the screen's resolution, which raw does not.
#include "BenchPeak.h"
#include "designer/QORDocument.h"
#include "designer/TDocBlock.h"
#include "designer/TDocHLine.h"
#include "designer/TDocPage.h"
#include "designer/TDocText.h"
#include "platform/report/FakePrinterDevice.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvNDRWriter.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

namespace {

constexpr int kPages = 4;

// The place of element i of a page, in dots: a grid of 10 columns and 30 rows.
QRect ElementPlace(int i) { return QRect(150 + (i % 10) * 225, 150 + (i / 10) * 100, 200, 60); }

QString ElementText(int page, int i) { return QStringLiteral("Field %1-%2").arg(page).arg(i); }

void FillDocument(QORDocument& doc, int elements) {
    for (int page = 1; page <= kPages; ++page) {
        TDocPage* sheet = doc.CreatePage();
        for (int i = 0; i < elements; ++i) {
            TDoc* element = nullptr;
            if (i % 3 == 0) {
                auto* text = new TDocText(&doc);
                text->SetText(ElementText(page, i));
                element = text;
            } else if (i % 3 == 1) {
                element = new TDocHLine(&doc);
            } else {
                element = new TDocBlock(&doc);
            }
            const QRect at = ElementPlace(i);
            element->SetBounds(at.x(), at.y(), at.width(), i % 3 == 1 ? 3 : at.height());
            sheet->Add(element, false);
        }
    }
}

void PreviewStartOurs(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("TEMP", folder.path().toUtf8());
    QORDocument doc;
    doc.FileName = QStringLiteral("Bench.form");
    FillDocument(doc, int(state.range(0)));
    doc.SetCurrentPage(1);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        doc.PreviewStart();
        // The event loop frees the preview the next start replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!doc.Preview) state.SkipWithError("no preview");
    qor::bench::ReportPeak(state);
}

void PreviewFileOurs(benchmark::State& state) {
    QTemporaryDir folder;
    QORDocument doc;
    FillDocument(doc, int(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        TRvNDRWriter writer;
        writer.OutputFileName = folder.filePath(QStringLiteral("Bench.preview"));
        writer.OnPrint = [&](QObject*) { doc.ReportFilerPrint(&writer); };
        if (!writer.Execute()) state.SkipWithError("report failed");
    }
    qor::bench::ReportPeak(state);
}

void PreviewStartRaw(benchmark::State& state) {
    QTemporaryDir folder;
    const int elements = int(state.range(0));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(42);   // 10 points at 300 dots an inch
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int page = 1; page <= kPages; ++page) {
            QPicture picture;
            QPainter painter(&picture);
            painter.setFont(font);
            for (int i = 0; i < elements; ++i) {
                const QRect at = ElementPlace(i);
                if (i % 3 == 0) {
                    painter.drawText(at.bottomLeft(), ElementText(page, i));
                } else if (i % 3 == 1) {
                    painter.setPen(QPen(Qt::black, 3));
                    painter.drawLine(at.topLeft(), at.topRight());
                } else {
                    painter.setPen(QPen(Qt::black, 1));
                    painter.setBrush(Qt::black);
                    painter.drawRect(at);
                }
            }
            painter.end();
            picture.save(folder.filePath(QStringLiteral("page%1.pic").arg(page)));
        }
    }
    qor::bench::ReportPeak(state);
}

}  // namespace

BENCHMARK(PreviewStartOurs)->Name("PreviewStart/Ours")->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewFileOurs)->Name("PreviewFile/Ours")->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewStartRaw)->Name("PreviewStart/Raw")->Arg(300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir programFolder;
    qor::SetProgramFolder(programFolder.path());
    qor::SetUi(std::make_unique<qor::BatchUiServices>());
    qor::SetPrinterDevice(std::make_unique<FakePrinterDevice>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
