// Document -> RTF -> document keeps every feature the RTF carries.
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include "platform/richtext/RtfPageSection.h"
#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using qor::test::DescribeDocument;

namespace {

// Builds documents with a QTextCursor, writes them as RTF, reads that into a second document and
// compares descriptions of the two. Each row of the feature table pairs a function that fills the
// document with a fragment its RTF must hold, and the helpers ahead of the table make those
// functions from a format, a paragraph format or a picture. The tests after the table cover what a
// row cannot express: variables, the default font, a selection inserted elsewhere, rounding of
// font sizes and the page section.
QTextCharFormat Char(const std::function<void(QTextCharFormat&)>& set) {
    QTextCharFormat format;
    set(format);
    return format;
}

// The format starts empty, so it holds just the properties the setter touches and the paragraph
// differs from its neighbours in those alone.
QTextBlockFormat Block(const std::function<void(QTextBlockFormat&)>& set) {
    QTextBlockFormat format;
    set(format);
    return format;
}

// Plain text, then the text in the format, then plain text again.
std::function<void(QTextCursor&)> Run(const QString& text, const QTextCharFormat& format) {
    // Captured by copy, because the function runs in the test body, long after the arguments given
    // to Run are gone.
    return [=](QTextCursor& cursor) {
        cursor.insertText("before ", QTextCharFormat());
        cursor.insertText(text, format);
        // Without an explicit format this text would continue in the format of the run before it,
        // and nothing would show that the format ends where it should.
        cursor.insertText(" after", QTextCharFormat());
    };
}

// A paragraph in the format between two plain ones.
std::function<void(QTextCursor&)> Paragraph(const QTextBlockFormat& format) {
    return [=](QTextCursor& cursor) {
        cursor.insertText("first");
        cursor.insertBlock(format);
        cursor.insertText("formatted paragraph");
        // insertBlock() without an argument would carry the current paragraph's format over to the
        // last one.
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("last");
    };
}

// Encodes a picture of 4 by 3 pixels in the named format. Red changes with x and green with y, so
// each pixel has its own colour before encoding and a swapped or shifted pixel would show.
QByteArray ImageBytes(const char* format) {
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(x * 60, y * 100, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps the JPEG loss as small as it gets; PNG loses nothing at any setting.
    image.save(&buffer, format, 100);
    return bytes;
}

// The resource is either encoded bytes or a QImage, as the table's rows use both. It is added to
// the cursor's own document under the name the image format refers to. A width or height of 0 is
// left unset, so the format states no size. With 40 by 30 pixels the RTF must say
// \picwgoal600\pichgoal450, at 15 twips a pixel, beside the picture's own \picw4\pich3.
std::function<void(QTextCursor&)> Picture(const QVariant& resource, double width, double height) {
    return [=](QTextCursor& cursor) {
        cursor.document()->addResource(QTextDocument::ImageResource, QUrl("test:picture"), resource);
        cursor.insertText("see ");
        QTextImageFormat image;
        image.setName("test:picture");
        if (width > 0) image.setWidth(width);
        if (height > 0) image.setHeight(height);
        cursor.insertImage(image);
        cursor.insertText(" here");
    };
}

// One row of the table. The name ends up in the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Feature {
    const char* name;
    std::function<void(QTextCursor&)> build;
    QByteArray written;  // what the RTF must hold for it
};

class RoundTrip : public ::testing::TestWithParam<Feature> {};

TEST_P(RoundTrip, ReadingWhatWasWrittenGivesTheSameDocument) {
    QTextDocument original;
    QTextCursor cursor(&original);
    GetParam().build(cursor);
    const QByteArray rtf = qor::DocumentRtf(original);
    // Comparing the documents alone would also pass if writer and reader shared the same wrong
    // control word, so the words themselves are checked too.
    EXPECT_TRUE(rtf.contains(GetParam().written)) << rtf.constData();
    // The cast matters where char is signed: byte 0xe9 would then be -23 and pass as less than
    // 0x80.
    for (const char byte : rtf) ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "7-bit RTF";

    QTextDocument copy;
    qor::SetDocumentRtf(copy, rtf);
    EXPECT_EQ(DescribeDocument(copy), DescribeDocument(original)) << rtf.constData();
    // Writing the copy again gives the same RTF: nothing drifts from one save to the next.
    EXPECT_EQ(qor::DocumentRtf(copy), rtf);
}

INSTANTIATE_TEST_SUITE_P(
    Features, RoundTrip,
    ::testing::Values(
        Feature{"PlainText", Run("plain", {}), "before plain after"},
        Feature{"SpecialCharacters", Run("a\\b {c} ?", {}), "a\\\\b \\{c\\} ?"},
        Feature{"Windows1252", Run("Café € “quoted” ñ", {}), "Caf\\'e9 \\'80 \\'93quoted\\'94"},
        Feature{"Unicode", Run("Jürgen Łukasz Ωμέγα 李 😀", {}), "\\u321?ukasz"},
        Feature{"TabsAndLineBreaks", Run(QString("one\ttwo") + QChar::LineSeparator + "three", {}),
                "one\\tab two\\line three"},
        Feature{"Bold", Run("bold", Char([](auto& f) { f.setFontWeight(QFont::Bold); })), "\\b "},
        Feature{"Italic", Run("italic", Char([](auto& f) { f.setFontItalic(true); })), "\\i "},
        Feature{"Underline", Run("under", Char([](auto& f) { f.setFontUnderline(true); })), "\\ul "},
        Feature{"DottedUnderline",
                Run("dots", Char([](auto& f) { f.setUnderlineStyle(QTextCharFormat::DotLine); })),
                "\\uld "},
        Feature{"WaveUnderline",
                Run("wave", Char([](auto& f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); })),
                "\\ulwave "},
        Feature{"Strike", Run("struck", Char([](auto& f) { f.setFontStrikeOut(true); })), "\\strike "},
        Feature{"AllStylesAtOnce", Run("all", Char([](auto& f) {
                    // The expected fragment fixes the order of the four words as well as their
                    // presence.
                    f.setFontWeight(QFont::Bold);
                    f.setFontItalic(true);
                    f.setFontUnderline(true);
                    f.setFontStrikeOut(true);
                })),
                "\\b\\i\\ul\\strike "},
        Feature{"FontFamily", Run("serif", Char([](auto& f) { f.setFontFamilies({"Times New Roman"}); })),
                "Times New Roman;"},
        Feature{"FontSize", Run("big", Char([](auto& f) { f.setFontPointSize(14.5); })), "\\fs29 "},
        Feature{"Colour", Run("red", Char([](auto& f) { f.setForeground(QColor(200, 10, 20)); })),
                "\\red200\\green10\\blue20;"},
        Feature{"Background", Run("marked", Char([](auto& f) { f.setBackground(QColor(255, 255, 0)); })),
                "\\highlight1 "},
        Feature{"Superscript", Run("st", Char([](auto& f) {
                    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                })),
                "\\super "},
        Feature{"Subscript", Run("2", Char([](auto& f) {
                    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                })),
                "\\sub "},
        Feature{"HiddenText",
                Run("[verse]", Char([](auto& f) { f.setProperty(qor::kHiddenTextProperty, true); })),
                "\\v [verse]"},
        Feature{"Marker", Run("[space]", Char([](auto& f) {
                    f.setProperty(qor::kHiddenTextProperty, true);
                    // A marker is hidden text with one more property, written as \v followed by
                    // \qormarker. RTF readers skip control words they do not know, so elsewhere
                    // the text is still hidden by \v.
                    f.setProperty(qor::kMarkerTextProperty, true);
                })),
                "\\v\\qormarker [space]"},
        Feature{"Centred", Paragraph(Block([](auto& f) { f.setAlignment(Qt::AlignHCenter); })), "\\qc "},
        Feature{"RightAligned", Paragraph(Block([](auto& f) { f.setAlignment(Qt::AlignRight); })), "\\qr "},
        Feature{"Justified", Paragraph(Block([](auto& f) { f.setAlignment(Qt::AlignJustify); })), "\\qj "},
        Feature{"Indents", Paragraph(Block([](auto& f) {
                    // Pixels become twips at 15 to one: 48 gives \li720, 24 gives \ri360, and the
                    // negative first line of -24 gives \fi-360, a hanging indent.
                    f.setLeftMargin(48);
                    f.setRightMargin(24);
                    f.setTextIndent(-24);
                })),
                "\\li720\\ri360\\fi-360"},
        Feature{"SpaceBeforeAndAfter", Paragraph(Block([](auto& f) {
                    // 8 pixels are 120 twips and 16 are 240.
                    f.setTopMargin(8);
                    f.setBottomMargin(16);
                })),
                "\\sb120\\sa240"},
        Feature{"ProportionalLineSpacing", Paragraph(Block([](auto& f) {
                    // With \slmult1 the value counts in 240ths of a single line: 150 percent is
                    // 240 * 1.5 = 360.
                    f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                })),
                "\\sl360\\slmult1"},
        Feature{"ExactLineSpacing", Paragraph(Block([](auto& f) {
                    // 20 pixels are 300 twips. The minus sign makes the height exact; a positive
                    // value would mean "at least".
                    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
                })),
                "\\sl-300\\slmult0"},
        Feature{"TabStops", Paragraph(Block([](auto& f) {
                    // The word for the kind of tab stands ahead of its \tx, and a left tab has
                    // none. The positions are again 15 twips a pixel, so 96 becomes 1440 and 600
                    // becomes 9000.
                    f.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab),
                                       QTextOption::Tab(288, QTextOption::CenterTab),
                                       QTextOption::Tab(576, QTextOption::RightTab),
                                       QTextOption::Tab(600, QTextOption::DelimiterTab, QChar('.'))});
                })),
                "\\tx1440\\tqc\\tx4320\\tqr\\tx8640\\tqdec\\tx9000"},
        Feature{"PageBreak", Paragraph(Block([](auto& f) {
                    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                })),
                "\\page"},
        Feature{"EmptyParagraphs", [](QTextCursor& c) {
                    // The result is four paragraphs: an empty one, "middle" and two more empty
                    // ones. Losing or adding one at either end would change the description.
                    c.insertBlock();
                    c.insertText("middle");
                    c.insertBlock();
                    c.insertBlock();
                },
                "\\pard \\plain middle\\par"},
        Feature{"PngPicture", Picture(ImageBytes("PNG"), 40, 30),
                "\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450"},
        Feature{"JpegPicture", Picture(ImageBytes("JPG"), 0, 0), "\\jpegblip"},
        Feature{"ImageResource", Picture(QImage::fromData(ImageBytes("PNG")), 8, 6), "\\pngblip"}),
    [](const ::testing::TestParamInfo<Feature>& info) { return std::string(info.param.name); });

// Images given as a QImage come back as PNG bytes with the same pixels, so the description
// compares them by their pixels; the variables travel with the text.
TEST(RoundTrip, DocumentVariablesKeepTheirNamesValuesAndOrder) {
    QTextDocument original;
    original.setPlainText("card text");
    qor::SetDocumentVariable(original, "SheetWidth", "8.5");
    qor::SetDocumentVariable(original, "RtfMarginsTop", "0.330000013113022");
    // Braces and a backslash are RTF syntax, "é" lies in code page 1252 and "李" outside it, so
    // this value needs each kind of escape.
    qor::SetDocumentVariable(original, "Panel1FontCombo", "Script {old} \\ Café 李");
    // The line feed and the tab must return as characters of the value and not as a paragraph or
    // tab of the text.
    qor::SetDocumentVariable(original, "Multi", "line one\nline two\ttabbed");
    qor::SetDocumentVariable(original, "SheetWidth", "11");  // replaced, keeps its place
    qor::SetDocumentVariable(original, "Empty", "");

    QTextDocument copy;
    qor::SetDocumentRtf(copy, qor::DocumentRtf(original));
    // Compares the whole lists, so the order counts: SheetWidth must still come first although it
    // was set again later.
    EXPECT_EQ(qor::DocumentVariables(copy), qor::DocumentVariables(original));
    EXPECT_EQ(qor::DocumentVariable(copy, "SheetWidth"), "11");
    EXPECT_EQ(qor::DocumentVariable(copy, "Missing", "default"), "default");
    // An empty value is still a variable, which asking for the value alone would not prove.
    EXPECT_TRUE(qor::HasDocumentVariable(copy, "Empty"));
    EXPECT_EQ(copy.toPlainText(), "card text");

    // Loading another document replaces the variables.
    qor::SetDocumentRtf(copy, "{\\rtf1 no variables}");
    EXPECT_TRUE(qor::DocumentVariables(copy).isEmpty());
}

TEST(RoundTrip, DefaultFontBecomesTheDocumentsDefaultFamily) {
    QTextDocument original;
    original.setDefaultFont(QFont("Courier New", 10));
    // The text sets no font of its own, so the family reaches the copy only if the RTF records the
    // document's default font.
    original.setPlainText("text in the default font");
    QTextDocument copy;
    qor::SetDocumentRtf(copy, qor::DocumentRtf(original));
    EXPECT_EQ(copy.defaultFont().family(), "Courier New");
    EXPECT_EQ(DescribeDocument(copy), DescribeDocument(original));
}

// A selection written as RTF and inserted elsewhere keeps its text and attributes, and the
// text around the insertion point stays.
TEST(RoundTrip, SelectionInsertedAtACursor) {
    QTextDocument source;
    QTextCursor cursor(&source);
    cursor.insertText("skip ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("bold part", bold);
    cursor.insertText(" and plain", QTextCharFormat());
    // "skip " takes positions 0 to 5, "bold part" 5 to 14 and " and" 14 to 18, so the selection
    // starts with the bold run and ends inside the plain one.
    cursor.setPosition(5);
    cursor.setPosition(18, QTextCursor::KeepAnchor);
    const QByteArray rtf = qor::SelectionRtf(cursor);

    QTextDocument target;
    target.setPlainText("[]");
    QTextCursor at(&target);
    at.setPosition(1);
    qor::InsertRtf(at, rtf);
    // The insertion adds no paragraph break of its own on either side.
    EXPECT_EQ(target.toPlainText(), "[bold part and]");
    QTextCursor probe(&target);
    // Position 3 reports the format of the character before it, the "o" of "bold"; position 12
    // below reports the "a" of "and".
    probe.setPosition(3);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    probe.setPosition(12);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
}

}  // namespace

// Sizes are written in half points: a size between two halves goes to the nearer one.
TEST(RoundTrip, FontSizesAreKeptToTheNearestHalfPoint) {
    // 10.3 points are 20.6 half points, written as 21 and read as 10.5; 10.2 are 20.4, which gives
    // 20 and so 10.0. The tie goes up: 10.75 is 21.5, written as 22 and read as 11.
    const struct {
        double written;
        double read;
    } sizes[] = {{10.5, 10.5}, {10.3, 10.5}, {10.2, 10.0}, {10.75, 11.0}, {1.0, 1.0}};
    for (const auto& size : sizes) {
        QTextDocument original;
        // Capturing by reference is enough here, since Char calls the setter before it returns.
        QTextCursor(&original).insertText("text", Char([&](auto& f) { f.setFontPointSize(size.written); }));
        QTextDocument copy;
        qor::SetDocumentRtf(copy, qor::DocumentRtf(original));
        QTextCursor at(&copy);
        // At position 0 there is no character before the cursor, so it is moved behind the first
        // letter to read that letter's format.
        at.setPosition(1);
        EXPECT_DOUBLE_EQ(at.charFormat().fontPointSize(), size.read) << size.written;
    }
}

TEST(RoundTrip, PageSizeAndMarginsOfTheSection) {
    QTextDocument original;
    QTextCursor(&original).insertText("card");
    // A document that was given no page section reports none, which is different from one with
    // default lengths.
    EXPECT_FALSE(qor::DocumentPageSection(original));
    EXPECT_FALSE(qor::DocumentRtf(original).contains("\\paperw"));  // none of its own: none written

    // In twips, in the order width, height, left, right, top and bottom. The margins of 0 must be
    // written out, because a missing word is read as its default: without \margl0 the left margin
    // would come back as 1800.
    const qor::RtfPageSection card{11290, 14890, 0, 10, 475, 0};
    qor::SetDocumentPageSection(original, card);
    const QByteArray rtf = qor::DocumentRtf(original);
    EXPECT_TRUE(rtf.contains("\\paperw11290\\paperh14890\\margl0\\margr10\\margt475\\margb0")) << rtf.constData();
    QTextDocument copy;
    qor::SetDocumentRtf(copy, rtf);
    EXPECT_EQ(qor::DocumentPageSection(copy), card);
    EXPECT_EQ(copy.toPlainText(), "card");

    // Words left out take RTF's defaults; a damaged length is left out.
    qor::SetDocumentRtf(copy, "{\\rtf1\\paperw6000\\margl-5\\paperh0 text}");
    // Only the width of 6000 is usable. The height of 0 and the left margin of -5 are dropped and
    // count as missing, so they become 15840 and 1800, just as the absent margins become 1800 and
    // 1440.
    EXPECT_EQ(qor::DocumentPageSection(copy), (qor::RtfPageSection{6000, 15840, 1800, 1800, 1440, 1440}));
    // Reading another document drops the page of the last.
    qor::SetDocumentRtf(copy, "{\\rtf1 text}");
    EXPECT_FALSE(qor::DocumentPageSection(copy));
}
