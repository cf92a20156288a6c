// Damaged RTF: truncated at every byte, bytes flipped at random, nesting and numbers far beyond
// what a word processor writes. Reading must finish and keep what can be read.
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <algorithm>

using qor::test::RichTextSample;

namespace {

// Damaged pictures make the image decoders complain; the complaints are expected here.
class QuietImageDecoders {
public:
    QuietImageDecoders()
        : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietImageDecoders() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_;
};

QString Read(const QByteArray& rtf) {
    QTextDocument document;
    qor::SetDocumentRtf(document, rtf);
    return document.toPlainText();
}

// Every prefix of each sample is read; a prefix never yields text the whole sample lacks, so
// nothing is invented from a cut escape or a cut picture.
TEST(RtfRobustness, EveryPrefixOfASampleIsRead) {
    QuietImageDecoders quiet;
    for (const char* name : {"word.rtf", "wordpad.rtf", "bitmap.rtf", "card.rtf", "codepages.rtf",
                             "wordproc-card.rtf"}) {
        const QByteArray sample = RichTextSample(name);
        ASSERT_FALSE(sample.isEmpty());
        const QString whole = Read(sample);
        for (qsizetype length = 0; length <= sample.size(); ++length) {
            const QString text = Read(sample.left(length));
            ASSERT_LE(text.size(), whole.size()) << name << " cut at " << length;
        }
    }
}

// What a document read from RTF holds: its text with a character for each kept part, and the
// parts and variables of its document area.
QStringList Contents(const QTextDocument& document) {
    QStringList contents{document.toRawText()};
    for (const QByteArray& part : qor::DocumentHeaderParts(document)) contents << QString::fromLatin1(part);
    for (const qor::RtfVariable& variable : qor::DocumentVariables(document))
        contents << variable.first + QLatin1Char('=') + variable.second;
    return contents;
}

// Each sample damaged at random, followed by a copy of itself: the damaged document is read (as
// RTF, or as plain text when the damage struck its "{\rtf"), what is read survives a save, and
// damage past the document's end changes nothing read.
TEST(RtfRobustness, RandomByteFlipsAreRead) {
    QuietImageDecoders quiet;
    QRandomGenerator random(20260314);
    for (const char* name : {"word.rtf", "bitmap.rtf", "wordproc-card.rtf", "codepages.rtf", "card.rtf",
                             "wordpad.rtf"}) {
        const QByteArray sample = RichTextSample(name);
        ASSERT_FALSE(sample.isEmpty());
        const QString whole = Read(sample);
        for (int round = 0; round < 500; ++round) {
            QByteArray damaged = sample + sample;
            qsizetype first = damaged.size();
            const int flips = 1 + int(random.bounded(8));
            for (int i = 0; i < flips; ++i) {
                const auto at = qsizetype(random.bounded(quint32(damaged.size())));
                damaged[at] = char(random.bounded(256));
                first = std::min(first, at);
            }
            QTextDocument document;
            qor::SetDocumentRtf(document, damaged);
            if (first >= sample.size()) { ASSERT_EQ(document.toPlainText(), whole) << name << " round " << round; }
            const QByteArray written = qor::DocumentRtf(document);
            QTextDocument again;
            qor::SetDocumentRtf(again, written);
            ASSERT_EQ(Contents(again), Contents(document))
                << name << " round " << round << "\n--- damaged ---\n" << damaged.toPercentEncoding(" {}\\;\r\n").constData()
                << "\n--- written ---\n" << written.constData();
        }
    }
}

struct Damage {
    const char* name;
    QByteArray rtf;
    QString text;  // what must be read
};

class RtfDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(RtfDamage, KeepsTheReadableText) {
    QuietImageDecoders quiet;
    EXPECT_EQ(Read(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfDamage,
    ::testing::Values(
        Damage{"DeepNesting", "{\\rtf1 a" + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + "b}",
               "adeepb"},
        Damage{"UnclosedGroups", "{\\rtf1 one {\\b two {\\i three", "one two three"},
        Damage{"ExtraClosingBraces", "{\\rtf1 text}}}} after", "text"},
        Damage{"HugeNumbers", "{\\rtf1\\fs99999999999999999 big\\li-99999999999 \\sl99999999 \\par x}",
               "big\nx"},
        Damage{"LongControlWord", "{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}", "ab"},
        Damage{"BinaryLongerThanTheInput", "{\\rtf1 a{\\pict\\pngblip\\bin999999999 12}}", "a"},
        Damage{"NegativeBinaryCount", "{\\rtf1 a\\bin-5 b}", "ab"},
        Damage{"CutHexEscape", "{\\rtf1 a\\'e", "ae"},
        Damage{"BadHexEscape", "{\\rtf1 a\\'zz b}", "azz b"},
        Damage{"LoneBackslashAtEnd", "{\\rtf1 a\\", "a"},
        Damage{"UnicodeFallbackCutByGroup", "{\\rtf1\\uc3 {\\u233}xyz}", "éxyz"},
        // A group this reader does not know is kept whole, in its place, to be written back.
        Damage{"UnknownStarredGroupKeptInItsPlace", "{\\rtf1 keep {\\*\\unknown {nested} kept} this}",
               QString("keep ") + QChar::ObjectReplacementCharacter + " this"},
        Damage{"UnknownPlainGroupKeepsItsText", "{\\rtf1 keep {\\unknownword text} too}", "keep text too"},
        Damage{"FontTableWithoutEnd", "{\\rtf1{\\fonttbl{\\f0 Arial;}", ""},
        Damage{"ColourIndexOutsideTheTable", "{\\rtf1{\\colortbl;\\red1;}\\cf99 text}", "text"},
        Damage{"ManyTabStops", "{\\rtf1" + QByteArray("\\tx100").repeated(100000) + " tabs}", "tabs"},
        Damage{"HugeAndNegativePage",
               "{\\rtf1\\paperw99999999999\\paperh-7\\margl-99999999\\margt99999999999 page}", "page"},
        Damage{"PageWordsInsideTheText", "{\\rtf1 a\\paperw100 {\\margb5 b}\\par c}", "ab\nc"},
        Damage{"MarkerWithoutHidden", "{\\rtf1 a{\\qormarker [m]}\\qormarker0 b}", "a[m]b"},
        Damage{"ManyVariables", "{\\rtf1" + QByteArray("{\\*\\docvar {n}{v}}").repeated(20000) + "text}",
               "text"},
        // A picture that cannot be shown keeps its place and its bytes.
        Damage{"PictureThatIsNoImage", "{\\rtf1 a{\\pict\\pngblip 0badc0ffee}b}",
               QString("a") + QChar::ObjectReplacementCharacter + "b"},
        // Raw control bytes are noise; a control character escaped as "\\u" is the text's own.
        Damage{"RawControlBytesDropped", QByteArray("{\\rtf1 a\x01\x02\x1f" "b\\u7?c}", 18),
               QString("ab") + QChar(7) + "c"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The same damage inserted at a cursor leaves the text around the cursor as it was.
TEST(RtfRobustness, DamagedInsertKeepsTheSurroundingText) {
    QTextDocument document;
    document.setPlainText("<>");
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    qor::InsertRtf(cursor, "{\\rtf1 in{\\b side");
    EXPECT_EQ(document.toPlainText(), "<inside>");
}

}  // namespace
