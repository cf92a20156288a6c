// The word-processing control against raw Qt doing the same work.
// - PageCount: laying out a card text of about 30 pages (centred paragraphs, hidden spacer
//   markers between them) and counting its pages, after a change of page width forces a full
//   layout. Raw: a QTextDocument with the same text and page sizes. Goal: at most 1.5 times raw.
// - SizeWalk: making every visible character of a 5,000-character card one point larger,
//   character by character through the current attribute as the card's fitting does (clear the
//   selection, select one character forward, skip hidden ones, set the size). Raw: one
//   QTextCursor::mergeCharFormat per run of equal format. Goal: at most 3 times raw.
#include "bench/BenchPeak.h"
#include "platform/wordproc/WPRichText.h"
#include "platform/wordproc/WPUnits.h"
#include <QApplication>
#include <QTextBlock>

namespace {

constexpr int kWPBenchPageWidth = 7000;
constexpr int kWPBenchPageHeight = 9000;

// Card text of about the given number of characters: paragraphs of verse separated by
// spacer paragraphs of hidden text.
void TypeCard(qor::WPRichText& control, int characters) {
    const QString verse = QStringLiteral(
        "Do not stand at my grave and weep, I am not there, I do not sleep. ");
    control.BeginUpdate();
    control.CurrAttr.SetAlignment(paralCenter);
    while (control.Document().characterCount() < characters) {
        control.CurrAttr.SetSize(14);
        control.InputString(verse + verse + QLatin1Char('\r'));
        control.CurrAttr.AddStyle({wsHidden, wsMarker});
        control.CurrAttr.SetSize(1);
        control.InputString(QStringLiteral("[space]\r"));
        control.CurrAttr.DeleteStyle({wsHidden, wsMarker});
    }
    control.EndUpdate();
}

// A card of the given number of pages of the benchmark's page size.
void TypePages(qor::WPRichText& control, int pages) {
    control.Header() = qor::WPPageSection{kWPBenchPageWidth, kWPBenchPageHeight, 0, 0, 0, 0};
    int characters = 2000;
    while (control.CountPages() < pages) {
        control.Clear();
        characters += 2000;
        TypeCard(control, characters);
    }
}

void PageCountOurs(benchmark::State& state) {
    qor::WPRichText control;
    TypePages(control, int(state.range(0)));
    int width = kWPBenchPageWidth;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        width = width == kWPBenchPageWidth ? kWPBenchPageWidth - 15 : kWPBenchPageWidth;
        control.Header().PageWidth = width;
        benchmark::DoNotOptimize(control.CountPages());
    }
    qor::bench::ReportPeak(state);
}

void PageCountRaw(benchmark::State& state) {
    qor::WPRichText source;
    TypePages(source, int(state.range(0)));
    std::unique_ptr<QTextDocument> document(source.Document().clone());
    document->setDocumentMargin(0);
    const double height = qor::TwipsToDocumentLength(kWPBenchPageHeight);
    double width = qor::TwipsToDocumentLength(kWPBenchPageWidth);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        width = width == qor::TwipsToDocumentLength(kWPBenchPageWidth)
                    ? qor::TwipsToDocumentLength(kWPBenchPageWidth - 15)
                    : qor::TwipsToDocumentLength(kWPBenchPageWidth);
        document->setPageSize(QSizeF(width, height));
        benchmark::DoNotOptimize(document->pageCount());
    }
    qor::bench::ReportPeak(state);
}

bool IsPrintableForWalk(const QString& text) {
    return text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 126;
}

void SizeWalkOurs(benchmark::State& state) {
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        qor::WPRichText control;
        control.Header() = qor::WPPageSection{kWPBenchPageWidth, kWPBenchPageHeight, 0, 0, 0, 0};
        TypeCard(control, int(state.range(0)));
        control.MovePosition(qor::wpmEndOfText);
        const int end = control.GetCPPosition();
        state.ResumeTiming();

        control.BeginUpdate();
        control.SetCPPosition(0);
        while (control.GetCPPosition() != end) {
            control.HideSelection();
            control.MovePosition(qor::wpmCharForwardSelect);
            if (control.SelLength() == 0 || control.CurrAttr.GetStyle().Contains(wsHidden)) continue;
            if (!IsPrintableForWalk(control.GetSelText())) continue;
            control.CurrAttr.SetSize(control.CurrAttr.GetSize() + 1);
        }
        control.HideSelection();
        control.EndUpdate();
        benchmark::DoNotOptimize(control.CountPages());
    }
    qor::bench::ReportPeak(state);
}

void SizeWalkRaw(benchmark::State& state) {
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        qor::WPRichText source;
        source.Header() = qor::WPPageSection{kWPBenchPageWidth, kWPBenchPageHeight, 0, 0, 0, 0};
        TypeCard(source, int(state.range(0)));
        std::unique_ptr<QTextDocument> document(source.Document().clone());
        document->setPageSize(source.Document().pageSize());
        state.ResumeTiming();

        QTextCursor cursor(document.get());
        cursor.beginEditBlock();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (format.boolProperty(qor::kHiddenTextProperty)) continue;
                QTextCharFormat larger;
                larger.setFontPointSize(format.fontPointSize() + 1);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(larger);
            }
        cursor.endEditBlock();
        benchmark::DoNotOptimize(document->pageCount());
    }
    qor::bench::ReportPeak(state);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("PageCount/Ours", &PageCountOurs)->Arg(30)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageCount/Raw", &PageCountRaw)->Arg(30)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SizeWalk/Ours", &SizeWalkOurs)->Arg(5000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SizeWalk/Raw", &SizeWalkRaw)->Arg(5000)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
