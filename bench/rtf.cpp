// Reading and writing a letter-sized paragraph style repeated to 1 MB of RTF. Reading: our
// reader against building the same document straight through QTextCursor, as a program that
// knows the runs would (the cost of the document itself, without any parsing). Writing: our
// writer against a hand-written loop over the same document's blocks and runs that puts out
// each run's font, size, weight, slant and colour as control words before its escaped text.
// The argument is the RTF size in KB.
#include "bench/BenchPeak.h"
#include "platform/richtext/RichText.h"
#include <QGuiApplication>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <map>

namespace {

// Paragraphs of a letter: plain, bold, italic and coloured runs, a centred heading, accents.
void AddParagraphs(QTextDocument& document, qsizetype batches) {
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
    for (qsizetype batch = 0; batch < batches; ++batch) {
        for (int j = 0; j < 50; ++j) {
            // A new document already holds one empty block, which stays in front: one batch gives
            // 51 blocks, 5 of them centred and 45 indented.
            cursor.insertBlock(j % 10 == 0 ? centred : indented);
            cursor.insertText(QStringLiteral("Dear family of José Núñez, "), plain);
            cursor.insertText(QStringLiteral("the service "), bold);
            cursor.insertText(QStringLiteral("will be held on March 5, 2026 "), italic);
            cursor.insertText(QStringLiteral("at 10:00 in the chapel\t"), red);
            // The braces and the backslash make both writers escape, as do the tab in the red run
            // and the accents in the name.
            cursor.insertText(QStringLiteral("{with a reception} \\ afterwards."), plain);
        }
    }
}

// The RTF and the number of batches it was written from are kept together, so that ReadRaw can
// build the document that ReadOurs parses.
struct Sample {
    QByteArray rtf;
    qsizetype batches = 0;
};

// Makes each size once and keeps it; references into a std::map stay valid when other sizes are
// added. The benchmarks call it before their loops, so the building is not timed.
const Sample& SampleOf(int kilobytes) {
    static std::map<int, Sample> samples;
    Sample& sample = samples[kilobytes];
    if (sample.rtf.isEmpty()) {
        QTextDocument one;
        AddParagraphs(one, 1);
        // The size of one batch gives the estimate: at 20,000 bytes, 1024 KB needs 1048576 / 20000
        // + 1 = 53 batches. The added one also keeps a small size from giving none. The result is
        // near the asked size, not equal to it.
        sample.batches = (qsizetype(kilobytes) * 1024) / qor::DocumentRtf(one).size() + 1;
        QTextDocument document;
        AddParagraphs(document, sample.batches);
        sample.rtf = qor::DocumentRtf(document);
    }
    return sample;
}

// The index of a value in a table that grows as values are met (fonts, colours).
template <typename Key>
int IndexIn(QHash<Key, int>& table, const Key& key) {
    if (const auto found = table.constFind(key); found != table.cend())
        return *found;
    // Taken before the insert, so indexes run from 0 without gaps; the table lists in
    // WriteRunsByHand rely on that.
    const int index = int(table.size());
    table.insert(key, index);
    return index;
}

void AppendEscapedRtf(QByteArray& out, const QString& text) {
    for (QChar c : text) {
        const char16_t code = c.unicode();
        // Only the backslash is added here; the character itself follows through the ASCII branch
        // below.
        if (code == u'\\' || code == u'{' || code == u'}')
            out += '\\';
        if (code == u'\t')
            out += "\\tab ";
        else if (code < 0x80)
            out += char(code);
        else
            out += "\\u" + QByteArray::number(int(int16_t(code))) + '?';
    }
}

// Builds the body first, because the font and colour tables stand at the head of the file but are
// known only after each run has been seen.
QByteArray WriteRunsByHand(const QTextDocument& document) {
    QHash<QString, int> fonts;
    QHash<QRgb, int> colours;
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        // Resets the paragraph properties, so that centring does not carry over to the next
        // paragraph.
        body += "\\pard";
        if (paragraph.alignment() & Qt::AlignHCenter)
            body += "\\qc";
        // RTF measures in twips, 1440 to the inch; at 96 pixels to the inch a pixel is 15, so the
        // 48-pixel margin becomes \li720.
        body += "\\li" + QByteArray::number(qRound(paragraph.leftMargin() * 15)) + "\\sa" +
                QByteArray::number(qRound(paragraph.bottomMargin() * 15)) + ' ';
        for (QTextBlock::iterator run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const double points = format.fontPointSize();
            // The brace opens a group that ends with the run, so bold, italic and colour need no
            // switching off. \fs counts half points: a run without a size is taken as 12 and
            // written \fs24.
            body += "{\\f" + QByteArray::number(IndexIn(fonts, format.fontFamilies().toStringList().value(0))) +
                    "\\fs" + QByteArray::number(qRound((points > 0 ? points : 12) * 2));
            if (format.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (format.fontItalic())
                body += "\\i";
            // The space ends the control word; without it a run starting with a digit would change
            // the colour number.
            body += "\\cf" + QByteArray::number(IndexIn(colours, format.foreground().color().rgb())) + ' ';
            AppendEscapedRtf(body, fragment.text());
            body += '}';
        }
        body += "\\par\n";
    }
    QByteArray out = "{\\rtf1\\ansi{\\fonttbl";
    // A QHash has no useful order, so each name is put at its stored index to match the \f numbers
    // in the body.
    QList<QString> fontNames(fonts.size());
    for (auto font = fonts.cbegin(); font != fonts.cend(); ++font)
        fontNames[font.value()] = font.key();
    for (qsizetype i = 0; i < fontNames.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + ' ' + fontNames[i].toUtf8() + ";}";
    out += "}{\\colortbl";
    QList<QRgb> colourValues(colours.size());
    for (auto colour = colours.cbegin(); colour != colours.cend(); ++colour)
        colourValues[colour.value()] = colour.key();
    for (QRgb colour : colourValues)
        out += "\\red" + QByteArray::number(qRed(colour)) + "\\green" + QByteArray::number(qGreen(colour)) + "\\blue" +
               QByteArray::number(qBlue(colour)) + ';';
    out += "}\n" + body + '}';
    return out;
}

void ReadOurs(benchmark::State& state) {
    const Sample& sample = SampleOf(int(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QTextDocument document;
        qor::SetDocumentRtf(document, sample.rtf);
        benchmark::DoNotOptimize(document.characterCount());
    }
    // Counts RTF bytes, and ReadRaw reports the same number though it parses none, so the two
    // rates can be compared.
    state.SetBytesProcessed(state.iterations() * sample.rtf.size());
    qor::bench::ReportPeak(state);
}

void ReadRaw(benchmark::State& state) {
    const Sample& sample = SampleOf(int(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QTextDocument document;
        AddParagraphs(document, sample.batches);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * sample.rtf.size());
    qor::bench::ReportPeak(state);
}

void WriteOurs(benchmark::State& state) {
    QTextDocument document;
    // Both write benchmarks load the document from the same RTF, outside the timed loop, so they
    // start from equal content.
    qor::SetDocumentRtf(document, SampleOf(int(state.range(0))).rtf);
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(qor::DocumentRtf(document));
    qor::bench::ReportPeak(state);
}

void WriteRaw(benchmark::State& state) {
    QTextDocument document;
    qor::SetDocumentRtf(document, SampleOf(int(state.range(0))).rtf);
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(WriteRunsByHand(document));
    qor::bench::ReportPeak(state);
}

}  // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the caller has chosen a platform; it must be set before the
    // application object reads it.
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
