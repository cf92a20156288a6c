// What the document does not model comes back out of it unchanged, and the text of writers
// other than ours reads as they meant it.
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using qor::test::WholeRtf;

namespace {

// Reads short RTF texts into a QTextDocument, writes them back and checks that what the document
// cannot express returns as it came, while the shown text reads as intended. One parameterised
// test runs over a table of such groups, comparing the written bytes, the visible text and a
// second save. The tests after the table look into the document itself, at picture size, page
// breaks, control characters, superscript and hidden text. Reads meant to be independent start
// from a fresh QTextDocument, so the cases share no state.
QByteArray ReadAndWrite(const QByteArray& rtf) {
    QTextDocument document;
    qor::SetDocumentRtf(document, rtf);
    return qor::DocumentRtf(document);
}

// Pictures and kept groups stand in the text as object replacement characters. Taking them out
// leaves what a reader sees: "Logo ", the object and " here" become "Logo  here", with both
// spaces.
QString VisibleText(const QByteArray& rtf) {
    QTextDocument document;
    qor::SetDocumentRtf(document, rtf);
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// One case. The body goes through WholeRtf before it is read, and the name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct Kept {
    const char* name;
    QByteArray body;
    std::vector<QByteArray> written;  // each must be in the RTF written back, as it came
    QString visible;                  // the text shown, object characters left out
};

class KeptDestination : public ::testing::TestWithParam<Kept> {};

TEST_P(KeptDestination, ReadThenWrittenBackKeepsIt) {
    const QByteArray once = ReadAndWrite(WholeRtf(GetParam().body));
    for (const QByteArray& part : GetParam().written)
        EXPECT_TRUE(once.contains(part)) << part.constData() << "\n--- in ---\n" << once.constData();
    // The first read is checked on its own, because a text misread here would be written back just
    // as wrong and the comparisons below would still agree.
    EXPECT_EQ(VisibleText(WholeRtf(GetParam().body)), GetParam().visible);
    // Saving again changes nothing more, and what is shown stays the same.
    EXPECT_EQ(ReadAndWrite(once), once);
    EXPECT_EQ(VisibleText(once), GetParam().visible);
}

// The line break inside the hex data belongs to the value: the Metafile case expects the whole
// constant back, so the data may not be rewrapped.
const QByteArray kMetafile = "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 "
                             "010009000003\n2c00000000}";

// The expected text shows how each construct reads. In Footnote the \chftn in the body shows as
// "1" and the note itself is an object, which gives "Salem1."; in Table each \cell reads as a tab
// and each \row as a line break. The closing \par opens one more, empty paragraph, hence the final
// "\n". Table and FieldShowsItsResult list their RTF in pieces because the writer puts words of
// its own, such as {\plain \cell}, between the kept parts and the text.
INSTANTIATE_TEST_SUITE_P(
    Rtf, KeptDestination,
    ::testing::Values(
        Kept{"HeaderAndFooter",
             "{\\header \\pard\\plain Smith Funeral Home\\par}{\\footer \\pard\\plain Page "
             "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\\pard Body\\par",
             {"{\\header \\pard\\plain Smith Funeral Home\\par}",
              "{\\footer \\pard\\plain Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"},
             "Body\n"},
        Kept{"Footnote",
             "\\pard Born in Salem{\\super\\chftn}{\\footnote \\pard\\plain{\\super\\chftn} Records "
             "of 1931.}.\\par",
             {"\\chftn", "{\\footnote \\pard\\plain{\\super\\chftn} Records of 1931.}"},
             "Born in Salem1.\n"},
        Kept{"HiddenTag", "\\pard Dear {\\v <<Salutation>>}friends\\par", {"\\v <<Salutation>>"},
             "Dear <<Salutation>>friends\n"},
        Kept{"Metafile", "\\pard Logo " + kMetafile + " here\\par", {kMetafile}, "Logo  here\n"},
        Kept{"FieldShowsItsResult",
             "\\pard See {\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\fldrslt "
             "{\\ul our site}}} today\\par",
             {"{\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\fldrslt ", "our site",
              "\\ul"},
             "See our site today\n"},
        Kept{"FieldWithoutResult", "\\pard Date: {\\field{\\*\\fldinst DATE}}\\par",
             {"{\\field{\\*\\fldinst DATE}}"}, "Date: \n"},
        Kept{"Table",
             "\\trowd\\trgaph108\\cellx2880\\cellx5760\\pard\\intbl Name\\cell Mary Lee\\cell\\row"
             "\\trowd\\trgaph108\\cellx2880\\cellx5760\\pard\\intbl Born\\cell 1931\\cell\\row"
             "\\pard After\\par",
             {"\\trowd\\trgaph108\\cellx2880\\cellx5760\\pard\\intbl", "Name{\\plain \\cell}",
              "Mary Lee{\\plain \\cell}\\row", "1931{\\plain \\cell}\\row"},
             "Name\tMary Lee\t\nBorn\t1931\t\nAfter\n"},
        Kept{"DocumentArea",
             "{\\stylesheet{\\s0 Normal;}}{\\info{\\author Pat}}{\\*\\generator Writer 2.1;}"
             "\\pard Text\\par",
             {"{\\stylesheet{\\s0 Normal;}}", "{\\info{\\author Pat}}", "{\\*\\generator Writer 2.1;}"},
             "Text\n"},
        Kept{"UnknownStarredGroupInTheText",
             "\\pard One {\\*\\bkmkstart mark}two\\par", {"{\\*\\bkmkstart mark}"}, "One two\n"}),
    [](const ::testing::TestParamInfo<Kept>& info) { return std::string(info.param.name); });

TEST(RtfPreservation, MetafileKeepsItsPlaceAndSize) {
    QTextDocument document;
    qor::SetDocumentRtf(document, WholeRtf("\\pard Logo " + kMetafile + "\\par"));
    QTextCursor cursor(&document);
    // A cursor's charFormat() describes the character before its position, so the cursor must
    // stand just behind the object to see the picture's format.
    cursor.setPosition(document.find(QString(QChar::ObjectReplacementCharacter)).selectionEnd());
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    // 1440 by 720 twips: an inch by half an inch in document pixels.
    EXPECT_DOUBLE_EQ(cursor.charFormat().toImageFormat().width(), 96);
    // One pixel is 15 twips at 96 pixels to the inch: 1440 / 15 = 96 and 720 / 15 = 48.
    EXPECT_DOUBLE_EQ(cursor.charFormat().toImageFormat().height(), 48);
}

TEST(RtfPreservation, PageBreakBeforeAParagraphIsRead) {
    QTextDocument document;
    qor::SetDocumentRtf(document, WholeRtf("\\pard First\\par\\pard\\pagebb Second\\par"));
    // The policy is a set of flags, so the one bit is tested instead of comparing the whole value.
    EXPECT_FALSE(document.findBlockByNumber(0).blockFormat().pageBreakPolicy() &
                 QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_TRUE(document.findBlockByNumber(1).blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);
    // Even on the very first paragraph, where no break word can stand before it.
    QTextDocument first;
    // The word has to survive two saves here: one by DocumentRtf and one more inside ReadAndWrite.
    qor::SetDocumentRtf(first, WholeRtf("\\pard\\pagebb Only\\par"));
    EXPECT_TRUE(ReadAndWrite(qor::DocumentRtf(first)).contains("\\pagebb"));
}

TEST(RtfPreservation, TextInEqualsTextOut) {
    // This object character is plain text with no picture or kept group behind it, and it must
    // still come back as a character.
    QString text = QStringLiteral("tab\tobject ") + QChar::ObjectReplacementCharacter + " controls ";
    // A line feed or carriage return would make insertText() start a new paragraph, and the tab is
    // in the text already.
    for (char16_t c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') text += QChar(c);
    QTextDocument original;
    QTextCursor(&original).insertText(text);
    const QByteArray rtf = qor::DocumentRtf(original);
    QTextDocument copy;
    qor::SetDocumentRtf(copy, rtf);
    EXPECT_EQ(copy.toPlainText(), original.toPlainText()) << rtf.constData();
}

TEST(RtfPreservation, SuperscriptIsEndedForReadersThatNeedItSaid) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat super;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText("1");
    cursor.insertText("st", super);
    // The empty format is passed explicitly, since insertText() without one would go on in
    // superscript.
    cursor.insertText(" of May", QTextCharFormat());
    EXPECT_TRUE(qor::DocumentRtf(document).contains("\\super st\\nosupersub\\plain")) << qor::DocumentRtf(document).constData();
}

TEST(RtfPreservation, HiddenTextLeavesTheCopyThatIsShown) {
    QTextDocument document;
    qor::SetDocumentRtf(document, WholeRtf("\\pard Dear {\\v <<Salutation>>}friends,\\par {\\v [space]}Amen\\par"));
    // Works on the document in place: the hidden runs go, but the paragraphs they stood in stay.
    qor::RemoveHiddenText(document);
    EXPECT_EQ(document.toPlainText(), "Dear friends,\nAmen\n");
}

// A card's spacer line is hidden text alone in a tiny size: without its text it keeps that size,
// so that the printed card is as high as the card shown.
TEST(RtfPreservation, ALineOfHiddenTextAloneKeepsItsSize) {
    QTextDocument document;
    // \fs counts half points, so \fs2 is 1 point and \fs24 is 12.
    qor::SetDocumentRtf(document, WholeRtf("\\pard\\fs24 Name\\par {\\fs2\\v [space]}\\par \\fs24 Dear {\\fs2\\v x}friends\\par"));
    qor::RemoveHiddenText(document);
    // The block numbers below rely on this split, so a wrong text ends the test here.
    ASSERT_EQ(document.toPlainText(), "Name\n\nDear friends\n");
    EXPECT_EQ(document.findBlockByNumber(1).charFormat().fontPointSize(), 1.0);
    // If the property stayed on the empty line, text typed there would start out hidden.
    EXPECT_FALSE(document.findBlockByNumber(1).charFormat().boolProperty(qor::kHiddenTextProperty));
    EXPECT_NE(document.findBlockByNumber(2).charFormat().fontPointSize(), 1.0) << "a line with shown text keeps its own";
}

}  // namespace
