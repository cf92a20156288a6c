// Reading and writing a letter-sized paragraph style repeated to 1 MB of RTF: our reader and
// writer against Qt's own rich-text round trip through HTML, the nearest raw equivalent (the
// same document, the same formats, another markup). The argument is the RTF size in KB.
#include "bench/BenchPeak.h"
#include "platform/richtext/RichText.h"
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <map>

namespace {

// Paragraphs of a letter: plain, bold, italic and coloured runs, a centred heading, accents.
void AddParagraphs(QTextDocument& document, int kilobytes) {
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    QTextCharFormat red;
    red.setForeground(QColor(192, 0, 0));
    red.setFontPointSize(12);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat indented;
    indented.setLeftMargin(48);
    indented.setBottomMargin(8);
    for (qsizetype batch = 0, batches = 1; batch < batches; ++batch) {
        for (int j = 0; j < 50; ++j) {
            cursor.insertBlock(j % 10 == 0 ? centred : indented);
            cursor.insertText(QStringLiteral("Dear family of José Núñez, "), plain);
            cursor.insertText(QStringLiteral("the service "), bold);
            cursor.insertText(QStringLiteral("will be held on March 5, 2026 "), italic);
            cursor.insertText(QStringLiteral("at 10:00 in the chapel\t"), red);
            cursor.insertText(QStringLiteral("{with a reception} \\ afterwards."), plain);
        }
        if (batch == 0) batches = (kilobytes * 1024) / qor::DocumentRtf(document).size() + 1;
    }
}

struct Sample {
    QByteArray rtf;
    QString html;
};

const Sample& SampleOf(int kilobytes) {
    static std::map<int, Sample> samples;
    Sample& sample = samples[kilobytes];
    if (sample.rtf.isEmpty()) {
        QTextDocument document;
        AddParagraphs(document, kilobytes);
        sample.rtf = qor::DocumentRtf(document);
        sample.html = document.toHtml();
    }
    return sample;
}

void ReadOurs(benchmark::State& state) {
    const Sample& sample = SampleOf(int(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QTextDocument document;
        qor::SetDocumentRtf(document, sample.rtf);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * sample.rtf.size());
    qor::bench::ReportPeak(state);
}

void ReadRaw(benchmark::State& state) {
    const Sample& sample = SampleOf(int(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(sample.html);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * sample.rtf.size());
    qor::bench::ReportPeak(state);
}

void WriteOurs(benchmark::State& state) {
    QTextDocument document;
    qor::SetDocumentRtf(document, SampleOf(int(state.range(0))).rtf);
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(qor::DocumentRtf(document));
    qor::bench::ReportPeak(state);
}

void WriteRaw(benchmark::State& state) {
    QTextDocument document;
    document.setHtml(SampleOf(int(state.range(0))).html);
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(document.toHtml());
    qor::bench::ReportPeak(state);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const auto& [name, function] :
         {std::pair{"RtfRead/Ours", &ReadOurs}, std::pair{"RtfRead/Raw", &ReadRaw},
          std::pair{"RtfWrite/Ours", &WriteOurs}, std::pair{"RtfWrite/Raw", &WriteRaw}})
        benchmark::RegisterBenchmark(name, function)->Arg(1024)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
