// Reading RTF as word processors write it: samples written by hand in their usual shape,
// with the header groups, destinations and escapes they carry.
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using qor::test::RichTextSample;

namespace {

// Fills the caller's document and returns its address, so the document must outlive the returned
// pointer.
QTextDocument* Load(QTextDocument& document, const QString& sample) {
    const QByteArray rtf = RichTextSample(sample);
    // An unreadable sample comes back empty; naming it here explains the failures that follow,
    // since the test carries on.
    EXPECT_FALSE(rtf.isEmpty()) << qPrintable(sample);
    qor::SetDocumentRtf(document, rtf);
    return &document;
}

// The format of the character at the first occurrence of the text.
QTextCharFormat GoldenFormatOf(const QTextDocument& document, const QString& text) {
    // The search ignores case and takes the first match, so the text given must not occur earlier
    // in another spelling or inside another word.
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << qPrintable(text);
    QTextCursor at(found);
    // charFormat() reports the character before the cursor. One past the start therefore gives the
    // first character of the match, while the start itself could give the format of the text
    // before it.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// A text that is not found leads to an invalid block with a default format, so it shows up as
// wrong margins or alignment.
QTextBlockFormat BlockOf(const QTextDocument& document, const QString& text) {
    return document.find(text).block().blockFormat();
}

// Without a family set, value(0) gives an empty string, so the comparison fails instead of reading
// past the list.
QString FamilyOf(const QTextCharFormat& format) {
    return format.fontFamilies().toStringList().value(0);
}

// The text as shown: the parts kept only to be written back (bookmarks, headers, a picture's
// fallback) are left out.
QString ShownText(const QTextDocument& document) {
    QStringList paragraphs;
    // Each paragraph adds an entry even when it is empty or wholly skipped, so the line breaks in
    // the result still count paragraphs.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().hasProperty(qor::kOpaqueRtfProperty)) text += it.fragment().text();
        paragraphs << text;
    }
    return paragraphs.join(QLatin1Char('\n'));
}

TEST(RtfGolden, SmallEditorLetterKeepsTextAndAttributes) {
    QTextDocument document;
    Load(document, "wordpad.rtf");
    EXPECT_EQ(document.toPlainText(),
              QString("Dear Mrs. O'Brien,\n"
                      "We are sorry for your loss. The service is on March 5, 2026 at 10:00.\n"
                      "Café – “Rest”\n"
                      "Sincerely,\nThe Director\n"));
    // toPlainText() turns both a line break and a paragraph end into a newline. Only the raw text
    // shows that this one is a line separator inside a single paragraph.
    EXPECT_TRUE(document.toRawText().contains(QString("Sincerely,") + QChar::LineSeparator + "The"));
    EXPECT_EQ(document.defaultFont().family(), "Calibri");
    EXPECT_EQ(GoldenFormatOf(document, "Mrs.").fontWeight(), QFont::Bold);
    EXPECT_NE(GoldenFormatOf(document, "Dear").fontWeight(), QFont::Bold);
    EXPECT_EQ(GoldenFormatOf(document, "Dear").fontPointSize(), 11);
    EXPECT_TRUE(GoldenFormatOf(document, "sorry").fontItalic());
    EXPECT_TRUE(GoldenFormatOf(document, "March").fontUnderline());
    // The character looked at is the space right after 2026, so the underline must stop exactly at
    // the end of the date.
    EXPECT_FALSE(GoldenFormatOf(document, " at ").fontUnderline());
    EXPECT_EQ(GoldenFormatOf(document, "10:00").foreground().color(), QColor(255, 0, 0));
    // The found cursor stands behind the full stop, so its format is that of the full stop: the
    // red must end with the time and leave no colour property behind.
    QTextCursor afterTime(document.find("10:00."));
    EXPECT_FALSE(afterTime.charFormat().hasProperty(QTextFormat::ForegroundBrush));

    const QTextCharFormat cafe = GoldenFormatOf(document, "Café");
    EXPECT_EQ(FamilyOf(cafe), "Arial");
    EXPECT_EQ(cafe.fontPointSize(), 14);
    EXPECT_TRUE(cafe.fontStrikeOut());
    EXPECT_EQ(cafe.foreground().color(), QColor(0, 77, 187));

    const QTextBlockFormat sorry = BlockOf(document, "sorry");
    // Distances are in pixels at 96 per inch, which makes 15 twips to a pixel: 48 is 720 twips,
    // and the first line's -24 is a hanging indent of 360.
    EXPECT_DOUBLE_EQ(sorry.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(sorry.rightMargin(), 24);
    EXPECT_DOUBLE_EQ(sorry.textIndent(), -24);
    EXPECT_DOUBLE_EQ(sorry.bottomMargin(), 200 / 15.0);
    EXPECT_EQ(sorry.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // RTF counts 240 as single spacing, so 276 becomes 115 percent.
    EXPECT_DOUBLE_EQ(sorry.lineHeight(), 276 * 100 / 240.0);
    EXPECT_EQ(BlockOf(document, "Café").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(BlockOf(document, "Sincerely").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// Everything but the body (style sheet, information, header, theme data, field instructions,
// the metafile twin of the picture, bookmarks) is left out; the text around those groups,
// the field's result, the list's bullet and the picture stay.
TEST(RtfGolden, FullWordProcessorDocumentShowsItsBodyAndKeepsTheRest) {
    QTextDocument document;
    Load(document, "word.rtf");
    const QString text = ShownText(document);
    // The bullet and its tab are ordinary text here, and the picture is one object replacement
    // character. The fallback picture would add a second one if ShownText did not skip opaque
    // fragments.
    EXPECT_EQ(text, QString("In Loving Memory\n"
                            "Name:\tJosé €😀\tend\n"
                            "·\tBulleted item\n"
                            "our web page and a picture: ") +
                        QChar::ObjectReplacementCharacter + " done.\n");
    // Unlike ShownText, toPlainText() does not skip opaque fragments, so these checks show that
    // the source of the kept groups is not in the document's characters at all.
    EXPECT_FALSE(document.toPlainText().contains("Header"));
    EXPECT_FALSE(document.toPlainText().contains("HYPERLINK"));
    EXPECT_FALSE(document.toPlainText().contains("METAFILE"));
    // What is not shown is written back as it came.
    const QByteArray written = qor::DocumentRtf(document);
    // The pieces are looked up as exact bytes, so a group that was parsed and written anew with
    // other spacing or order would fail.
    for (const char* kept : {"Header text that is not part of the body", "HYPERLINK \"http://example.invalid/\"",
                             "TEXT IN METAFILE HEX IS NEVER SHOWN", "{\\*\\bkmkstart here}", "{\\stylesheet",
                             "{\\info{\\title Service Letter}", "{\\*\\themedata 504b03"})
        EXPECT_TRUE(written.contains(kept)) << kept;

    const QTextCharFormat title = GoldenFormatOf(document, "Loving");
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(FamilyOf(title), "Arial");
    EXPECT_EQ(title.fontPointSize(), 12);
    EXPECT_DOUBLE_EQ(BlockOf(document, "Loving").topMargin(), 8);
    EXPECT_DOUBLE_EQ(BlockOf(document, "Loving").bottomMargin(), 16);

    const QList<QTextOption::Tab> tabs = BlockOf(document, "Name").tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    // 96 pixels is one inch, or 1440 twips, and 576 is six inches.
    EXPECT_DOUBLE_EQ(tabs[0].position, 96);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(tabs[1].position, 576);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);

    EXPECT_TRUE(GoldenFormatOf(document, "web").fontUnderline());
    EXPECT_EQ(GoldenFormatOf(document, "web").foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(GoldenFormatOf(document, "done").foreground().color(), QColor(192, 0, 0));

    QTextCursor afterPicture(document.find("picture: "));
    // The match ends just before the picture, so one position further puts the picture's own
    // character before the cursor, which is the one charFormat() reports.
    afterPicture.setPosition(afterPicture.selectionEnd() + 1);
    const QTextCharFormat picture = afterPicture.charFormat();
    // The shown picture must not carry the mark of its kept fallback, or ShownText would drop it.
    EXPECT_FALSE(picture.hasProperty(qor::kOpaqueRtfProperty));
    ASSERT_TRUE(picture.isImageFormat());
    EXPECT_DOUBLE_EQ(picture.toImageFormat().width(), 3);
    EXPECT_DOUBLE_EQ(picture.toImageFormat().height(), 2);
    EXPECT_NE(qor::test::DescribeDocument(document).indexOf("image 3x2"), -1);

    EXPECT_EQ(qor::DocumentVariable(document, "CardStockName"), "Prayer Card 2-up");
    EXPECT_EQ(qor::DocumentVariable(document, "SheetWidth"), "8.5");
    // The count shows that nothing besides the two variables above was taken for one.
    EXPECT_EQ(qor::DocumentVariables(document).size(), 2);
}

// Text in fonts of other character sets, the document's own code page, and Unicode escapes
// with one, two and no fallback characters.
TEST(RtfGolden, CodePagesAndUnicodeEscapes) {
    QTextDocument document;
    Load(document, "codepages.rtf");
    // Comparing the whole text catches both mistakes with Unicode escapes: a fallback character
    // left in, or a real character skipped as if it were a fallback.
    EXPECT_EQ(document.toPlainText(), "Привет\nŠáą\né€\n李文 €x\n");
}

TEST(RtfGolden, BitmapAndPngPicturesAreShownMetafilesKeptInTheirPlace) {
    QTextDocument document;
    Load(document, "bitmap.rtf");
    const QString image(QChar::ObjectReplacementCharacter);
    // The metafile takes up an object character as well, so there are three although only two
    // pictures have visible pixels.
    EXPECT_EQ(document.toPlainText(), "Before " + image + " after " + image + "and " + image + " end.");
    // Pixels read as hex without leading zeros: ff is blue, ff00 green and 0 black. A shown size
    // of 0.00 means the format sets none. The metafile's 100 hundredths are 1 mm, and 96 / 25.4
    // gives 3.78 pixels.
    const QString described = qor::test::DescribeDocument(document);
    // The bitmap's rows are stored bottom up: red and white on top, blue and green below.
    EXPECT_NE(described.indexOf("image 2x2 shown 40.00x20.00 [ff0000,ffffff,ff,ff00,]"), -1)
        << qPrintable(described);
    EXPECT_NE(described.indexOf("image 3x2 shown 0.00x0.00 [ff0000,ff00,ff,ffffff,0,808080,]"), -1)
        << qPrintable(described);
    // The metafile is not drawn: an empty place of its size (100 hundredths of a millimetre),
    // and its group written back as it came.
    EXPECT_NE(described.indexOf("shown 3.78x3.78"), -1) << qPrintable(described);
    EXPECT_TRUE(qor::DocumentRtf(document).contains("{\\pict\\wmetafile8\\picw100\\pich100 0100090000}"));
}

TEST(RtfGolden, CardKeepsHiddenTagsAndVariables) {
    QTextDocument document;
    Load(document, "card.rtf");
    // Hidden tags are part of the plain text; only the property checked below sets them apart from
    // the verse.
    EXPECT_EQ(document.toPlainText(),
              "In Loving Memory\n[verse]The Lord is my shepherd\nI shall not want.[end verse]\n"
              "[Foreground: Dove.bmp, Doves, 0, 2, 1, 1.500, 0.000, 0.250, ]\n");
    EXPECT_TRUE(GoldenFormatOf(document, "[verse]").boolProperty(qor::kHiddenTextProperty));
    EXPECT_TRUE(GoldenFormatOf(document, "[end verse]").boolProperty(qor::kHiddenTextProperty));
    // The verse stands between two hidden tags, so this shows that hiding ends with the first tag
    // and does not run on to the second.
    EXPECT_FALSE(GoldenFormatOf(document, "Lord").boolProperty(qor::kHiddenTextProperty));
    EXPECT_EQ(FamilyOf(GoldenFormatOf(document, "Loving")), "Monotype Corsiva");
    EXPECT_EQ(GoldenFormatOf(document, "Loving").fontPointSize(), 18);
    EXPECT_EQ(qor::DocumentVariable(document, "Panel1FontCombo"), "Script.font");
    // Variables are strings and keep every digit; passing this one through a number could shorten
    // or round it.
    EXPECT_EQ(qor::DocumentVariable(document, "RtfMarginsTop"), "0.330000013113022");
    // The value comes back with its RTF escapes decoded, including the braces and the backslash
    // that would otherwise be syntax.
    EXPECT_EQ(qor::DocumentVariable(document, "Note"), "braces { } and a backslash \\ and café");
}

TEST(RtfGolden, TextThatIsNotRtfIsReadAsPlainText) {
    QTextDocument document;
    // Without an RTF header, braces and \par are plain characters, and the carriage return with
    // its line feed makes one paragraph break, not two.
    qor::SetDocumentRtf(document, "Plain notes\r\nsecond line {not a group} \\par");
    EXPECT_EQ(document.toPlainText(), "Plain notes\nsecond line {not a group} \\par");
    // The byte e9 followed by a space is not valid UTF-8, so the text is read as Windows-1252. The
    // second call also replaces the earlier content instead of adding to it.
    qor::SetDocumentRtf(document, "Caf\xe9 in Windows-1252");
    EXPECT_EQ(document.toPlainText(), "Café in Windows-1252");
    EXPECT_FALSE(qor::IsRtf("rtf1 without its brace"));
    // White space before the opening brace is allowed, but the brace itself is required.
    EXPECT_TRUE(qor::IsRtf("  \r\n{\\rtf1}"));
}

}  // namespace
