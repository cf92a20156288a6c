// RTF as a common word processor reads it: no format still on at a paragraph mark, a field's
// modifiers kept, a cell's end and a part that shows nothing each in a group of its own format.
// Where a word processor is installed, it reads back the text of what was written.
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include "support/LiveProcesses.h"
#include "support/WordProcessor.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>
#include <algorithm>
#include <tuple>
#include <vector>

using qor::test::WholeRtf;
using qor::test::WordProcessor;

namespace {

QByteArray Resaved(const QByteArray& rtf) {
    QTextDocument document;
    qor::SetDocumentRtf(document, rtf);
    return qor::DocumentRtf(document);
}

// The format of the first character that is not text: a cell's end or a kept part.
QTextCharFormat FormatOfFirst(QTextDocument& document, QChar character) {
    const QTextCursor found = document.find(QString(character));
    EXPECT_FALSE(found.isNull());
    QTextCursor at(&document);
    at.setPosition(found.selectionEnd());
    return at.charFormat();
}

// The RTF from the last text before a paragraph mark up to the mark.
QByteArray BeforeMark(const QByteArray& rtf, const QByteArray& text) {
    const qsizetype start = rtf.indexOf(text);
    const qsizetype mark = rtf.indexOf("\\par", start);
    EXPECT_GE(start, 0) << rtf.constData();
    return rtf.mid(start, mark - start);
}

struct RaisedAtTheMark {
    const char* name;
    QByteArray body;
    QByteArray text;  // the raised text right before the mark
};

class RtfParagraphMark : public ::testing::TestWithParam<RaisedAtTheMark> {};

TEST_P(RtfParagraphMark, NoRaisingOrLoweringIsOnAtTheMark) {
    const QByteArray written = Resaved(WholeRtf(GetParam().body));
    EXPECT_TRUE(BeforeMark(written, GetParam().text).contains("\\nosupersub")) << written.constData();
    // What was raised stays raised, and the next paragraph is not.
    QTextDocument document;
    qor::SetDocumentRtf(document, written);
    QTextCursor raised(document.find(QString::fromLatin1(GetParam().text)));
    EXPECT_NE(raised.charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(document.findBlockByNumber(1).charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfParagraphMark,
    ::testing::Values(RaisedAtTheMark{"Superscript", "May 1\\super st\\par\\pard\\nosupersub next", "st"},
                      RaisedAtTheMark{"Subscript", "H\\sub low\\par\\pard\\nosupersub O", "low"},
                      RaisedAtTheMark{"SuperscriptInAGroup", "{May 1\\super st\\par}next", "st"}),
    [](const ::testing::TestParamInfo<RaisedAtTheMark>& info) { return std::string(info.param.name); });

// The mark takes the size of the run before it: an empty line after a 14-point line is as high
// as that line, not a line of the default size.
TEST(RtfParagraphMark, TakesTheSizeOfTheRunBeforeIt) {
    QTextDocument original;
    QTextCursor cursor(&original);
    QTextCharFormat large;
    large.setFontPointSize(14);
    large.setFontWeight(QFont::Bold);
    cursor.insertText("Name", large);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText("Dear friends", QTextCharFormat());
    const QByteArray written = qor::DocumentRtf(original);
    EXPECT_TRUE(BeforeMark(written, "Name").contains("\\fs28")) << written.constData();
    QTextDocument document;
    qor::SetDocumentRtf(document, written);
    ASSERT_EQ(document.toPlainText(), "Name\n\nDear friends");
    EXPECT_EQ(document.findBlockByNumber(1).charFormat().fontPointSize(), 14.0) << written.constData();
}

TEST(RtfField, ModifiersAreKept) {
    for (const QByteArray modifiers : {"\\fldlock", "\\flddirty", "\\fldlock\\flddirty"}) {
        const QByteArray field = "{\\field" + modifiers + "{\\*\\fldinst DATE \\\\@ \"M/d/yyyy\"}{\\fldrslt ";
        const QByteArray written = Resaved(WholeRtf("Date: " + field + "3/14/2026}}\\par"));
        EXPECT_TRUE(written.contains(field + "\\plain 3/14/2026}}")) << written.constData();
        EXPECT_EQ(Resaved(written), written);
    }
}

TEST(RtfTable, CellEndsInItsOwnFormat) {
    const QByteArray written =
        Resaved(WholeRtf("\\trowd\\cellx2000\\cellx4000\\pard\\intbl{\\b Mary}\\cell Lee\\cell\\row"));
    EXPECT_TRUE(written.contains("Mary{\\plain \\cell}")) << written.constData();
    QTextDocument document;
    qor::SetDocumentRtf(document, written);
    EXPECT_EQ(document.toPlainText(), "Mary\tLee\t\n");
    EXPECT_NE(FormatOfFirst(document, '\t').fontWeight(), QFont::Bold) << written.constData();
}

TEST(RtfKeptPart, HiddenPartKeepsItsOwnFormat) {
    const QByteArray written = Resaved(WholeRtf("1{\\super st{\\v\\nosupersub {\\*\\bkmkstart a}}}\\par"));
    EXPECT_TRUE(written.contains("{\\nosupersub\\plain\\v {\\*\\bkmkstart a}}")) << written.constData();
    QTextDocument document;
    qor::SetDocumentRtf(document, written);
    const QTextCharFormat part = FormatOfFirst(document, QChar::ObjectReplacementCharacter);
    EXPECT_TRUE(part.boolProperty(qor::kHiddenTextProperty)) << written.constData();
    EXPECT_EQ(part.verticalAlignment(), QTextCharFormat::AlignNormal) << written.constData();
}

// The words of a text, blanks and line ends aside: a word processor's text export lays out
// tables and paragraph ends in its own way.
QStringList Words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The written RTF of each input, read by the word processor in the folder, gives the input's text.
void ExpectWordProcessorReadsWrittenText(const QString& folder) {
    const std::pair<const char*, QByteArray> inputs[] = {
        {"superscript", WholeRtf("May 1\\super st\\par\\pard\\nosupersub of the month\\par")},
        {"field", WholeRtf("Date: {\\field\\fldlock{\\*\\fldinst DATE \\\\@ \"M/d/yyyy\"}{\\fldrslt 3/14/2026}}\\par")},
        {"table", WholeRtf("\\trowd\\cellx2000\\cellx4000\\pard\\intbl{\\b Mary}\\cell Lee\\cell\\row\\pard After\\par")},
        {"hidden", WholeRtf("1{\\super st{\\v\\nosupersub {\\*\\bkmkstart a}}} place\\par")},
    };
    QStringList files;
    QStringList expected;
    for (const auto& [name, rtf] : inputs) {
        QTextDocument document;
        qor::SetDocumentRtf(document, rtf);
        files << QDir(folder).filePath(QString::fromLatin1(name) + ".rtf");
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qor::DocumentRtf(document));
        expected << document.toPlainText().remove(QChar::ObjectReplacementCharacter);
    }
    WordProcessor office(folder);
    ASSERT_TRUE(office.Convert(files, QStringLiteral("txt:Text (encoded):UTF8"), std::chrono::minutes(10)))
        << office.Process().Error().toStdString();
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile text(files[i].chopped(4) + ".txt");
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << text.fileName().toStdString();
        EXPECT_EQ(Words(QString::fromUtf8(text.readAll()).remove(QChar(0xFEFF))), Words(expected[i]))
            << text.fileName().toStdString();
    }
}

TEST(RtfWordProcessor, ReadsTheWrittenText) {
    if (WordProcessor::Program().isEmpty()) GTEST_SKIP() << "no word processor (soffice) installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ExpectWordProcessorReadsWrittenText(folder.path());
}

// The environment's locale for one scope, as an account whose login sets none has it.
class LocaleOfTheEnvironment {
public:
    explicit LocaleOfTheEnvironment(const QByteArray& locale) {
        for (const char* name : kNames) saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        for (const char* name : kNames) qunsetenv(name);
        qputenv("LC_ALL", locale);
    }
    ~LocaleOfTheEnvironment() {
        for (const auto& [name, value, set] : saved_) set ? qputenv(name, value) : qunsetenv(name);
    }
    LocaleOfTheEnvironment(const LocaleOfTheEnvironment&) = delete;
    LocaleOfTheEnvironment& operator=(const LocaleOfTheEnvironment&) = delete;

private:
    static constexpr const char* kNames[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE"};
    std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

// A tester whose login sets no locale, in a temporary folder whose name holds a letter beyond
// ASCII: the word processor starts and reads all the same. (It fails to start only where such a
// folder is in the account's own home, as the password file names it, which a test cannot choose:
// that it runs in a UTF-8 locale whatever the tester's is checked as well.)
TEST(RtfWordProcessor, ReadsInAFolderNamedBeyondAsciiWithoutALocale) {
    if (WordProcessor::Program().isEmpty()) GTEST_SKIP() << "no word processor (soffice) installed";
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Zoé Dupré-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const LocaleOfTheEnvironment plainC("C");
    EXPECT_EQ(WordProcessor::Environment(folder.path()).value(QStringLiteral("LC_ALL")), QStringLiteral("C.UTF-8"));
    ExpectWordProcessorReadsWrittenText(folder.path());
}

// Stopped while it runs, the word processor leaves no process and no socket behind.
TEST(RtfWordProcessor, EndsWithItsTest) {
    if (WordProcessor::Program().isEmpty()) GTEST_SKIP() << "no word processor (soffice) installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WordProcessor office(folder.path());
    ASSERT_TRUE(office.Start({})) << office.Process().Error().toStdString();
    ASSERT_TRUE(
        qor::test::WaitUntil([&] { return QFileInfo::exists(office.InstanceSocket()); }, std::chrono::minutes(10)))
        << office.InstanceSocket().toStdString() << " never appeared";
    const QByteArray profile = QUrl::fromLocalFile(folder.path()).toString(QUrl::FullyEncoded).toUtf8();
    const auto runningFromFolder = [&] {
        const auto processes = qor::test::LiveProcesses();
        return std::count_if(processes.begin(), processes.end(),
                             [&](const qor::test::LiveProcess& process) { return process.commandLine.contains(profile); });
    };
    EXPECT_GT(runningFromFolder(), 0);
    ASSERT_TRUE(office.Process().Stop());
    EXPECT_EQ(runningFromFolder(), 0);
    EXPECT_FALSE(QFileInfo::exists(office.InstanceSocket()));
}

}  // namespace
