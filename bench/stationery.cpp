// The card document's fitting against raw Qt doing the same work.
// - ShrinkToFit: its worst case, a card of about 2,500 characters that still overflows after
//   the 15 size passes, so every pass runs (each makes every visible printable character one
//   point smaller, character by character through the current attribute, then lays out).
//   Raw: the same 15 size steps on the same text with one QTextCursor::mergeCharFormat per run
//   of equal format and one layout (page count) per step. Goal: at most 3 times raw.
#include "bench/BenchPeak.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSource.h"
#include "platform/graphics/TFont.h"
#include "platform/richtext/RichText.h"
#include "stationery/QORDBWPRichText.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

constexpr int kCardBenchCharacters = 2500;

std::vector<qor::db::TableDef> CardBenchTables() {
    qor::db::FieldDef id;
    id.name = "ID";
    id.type = aftAutoInc;
    qor::db::FieldDef card;
    card.name = "Card";
    card.type = aftMemo;
    qor::db::TableDef cards;
    cards.name = "Cards";
    cards.fields = {id, card};
    return {cards};
}

// A bound card of verses at 40 points between spacers, in a text area an inch high: far too
// tall to fit, whatever 15 points less.
struct BenchCard {
    QTemporaryDir folder;
    std::shared_ptr<qor::db::Database> db = qor::db::Database::Open(folder.path(), CardBenchTables());
    TAdsTable table;
    TDataSource source;
    QORDBWPRichText card;

    BenchCard() {
        db->ExecuteNative("INSERT INTO Cards (Card) VALUES ('')", {});
        table.SetDatabase(db);
        table.SetTableName("Cards");
        table.Open();
        source.SetDataSet(&table);
        card.SetDataSource(&source);
        card.SetDataField("Card");
        card.Loaded();
        card.SheetHeight = 1.66f;
        card.SetSheetWidth(5.0f);
        TFont font;
        font.SetName("Liberation Serif");
        font.SetSize(40);
        const QString verse = QStringLiteral("Do not stand at my grave and weep, I am not there. ");
        while (card.Document().characterCount() < kCardBenchCharacters) {
            card.InputParagraph(verse + verse, &font);
            card.InsertSpacer(QStringLiteral("\r"));
        }
    }
};

void ShrinkToFitOurs(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchCard bench;
        qor::bench::ResetPeak();
        state.ResumeTiming();
        bench.card.ShrinkToFit();
        pages = bench.card.CountPages();
    }
    // Still more than one page: every one of the 15 passes ran.
    state.counters["pages_after"] = pages;
    qor::bench::ReportPeak(state);
}

void ShrinkToFitRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BenchCard bench;
        std::unique_ptr<QTextDocument> document(bench.card.Document().clone());
        document->setPageSize(bench.card.Document().pageSize());
        qor::bench::ResetPeak();
        state.ResumeTiming();
        for (int pass = 0; pass < 15; ++pass) {
            QTextCursor cursor(document.get());
            cursor.beginEditBlock();
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const QTextCharFormat format = fragment.charFormat();
                    if (format.boolProperty(qor::kHiddenTextProperty)) continue;
                    QTextCharFormat smaller;
                    smaller.setFontPointSize(format.fontPointSize() - 1);
                    cursor.setPosition(fragment.position());
                    cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                    cursor.mergeCharFormat(smaller);
                }
            cursor.endEditBlock();
            benchmark::DoNotOptimize(document->pageCount());
        }
    }
    qor::bench::ReportPeak(state);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("ShrinkToFit/Ours", &ShrinkToFitOurs)->Arg(kCardBenchCharacters)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShrinkToFit/Raw", &ShrinkToFitRaw)->Arg(kCardBenchCharacters)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
