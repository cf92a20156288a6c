// Text elements: rotation and justification on the display list, the four variants, PCL, the
// property panel, sizing to the font and the text, and designer painting.
#include "DesignSurface.h"
#include "designer/TDocDotLine.h"
#include "designer/TDocLabeledBlank.h"
#include "designer/TDocRemark.h"
#include "designer/TDocText.h"
#include "designer/TDocTextBlock.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/graphics/TFont.h"
#include "qorfiles/TPCLFile.h"
#include "platform/report/ReportTextMeasure.h"
#include "qorfiles/TPCLFile.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/PclReader.h"
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using qor::ReportOpKind;
using qor::test::DesignSurface;
using qor::test::OpsOf;
using qor::test::RecordingCanvas;
using qor::test::TextOps;

namespace {

// In inches, the unit of the display list: rounding in the sine and cosine passes, while a text
// one dot off (1/300 inch, about 0.0033) fails.
constexpr double kTextTolerance = 1e-6;

// A text element of 2 x 0.5 inches at (1, 2) in 12-point Arial.
template <class Element = TDocText>
void PlaceTextBox(Element& element, const QString& text) {
    // Bounds are in dots at 300 to the inch, so 300, 600, 600, 150 is the box from (1, 2) to (3,
    // 2.5) inches that the tests below expect on the display list.
    element.SetBounds(300, 600, 600, 150);
    // This TFont is gone when the function returns, and the tests print the element later, so they
    // hold only as long as SetFont takes over the values and not the pointer.
    TFont font(QFont(QStringLiteral("Arial"), 12), QColor(Qt::black));
    element.SetFont(&font);
    element.SetText(text);
}

// The width in inches that the tests reckon positions from. The family and size must stay the same
// as in PlaceTextBox, or the expected positions no longer belong to the text that is printed.
double ArialWidth(const QString& text) {
    return qor::ReportTextMeasure(QFont(QStringLiteral("Arial"), 12)).TextWidth(text);
}

}  // namespace

TEST(TextOutput, RotationAndJustificationPlaceTheText) {
    // The anchor walks round the box as the text turns: bottom left at 0, bottom right at 90
    // (reading up the right edge), top right at 180, top left at 270 (reading down the left edge).
    // An upright text has 0.5 inch to be justified in. Slanted texts start at the bottom left and
    // use the diagonal, about 2.06 inches.
    struct {
        int rotation;
        QPointF anchor;     // corner the text starts from
        double boxLength;   // the length it is justified along
    } const angles[] = {
        {0, {1, 2.5}, 2},
        {45, {1, 2.5}, std::hypot(2.0, 0.5)},
        {90, {3, 2.5}, 0.5},
        {180, {3, 2}, 2},
        {270, {1, 2}, 0.5},
        {-30, {1, 2.5}, std::hypot(2.0, 0.5)},
    };
    const double width = ArialWidth(QStringLiteral("Name"));
    for (const auto& a : angles) {
        for (QorDocJustification justify : {JustifiedLeft, JustifiedCenter, JustifiedRight}) {
            TDocText element;
            PlaceTextBox(element, QStringLiteral("Name"));
            element.SetRotation(a.rotation);
            element.SetJustify(justify);
            RecordingCanvas canvas;
            element.Print(&canvas.report, AllStuff);
            const auto texts = TextOps(canvas.Page());
            ASSERT_EQ(texts.size(), 1u);
            // The free length goes after the text, half before it, or wholly before it. With a
            // text 0.4 wide in a length of 2, the offsets are 0, 0.8 and 1.6.
            const double offset = justify == JustifiedLeft     ? 0
                                  : justify == JustifiedCenter ? (a.boxLength - width) / 2
                                                               : a.boxLength - width;
            // The remainder keeps its sign in C++, so -30 stays -30 and is not turned into 330.
            // The angle on the display list is expected in the same form.
            const double radians = (a.rotation % 360) * std::numbers::pi / 180;
            // The offset runs along the turned baseline. The page's y grows downwards, so the sine
            // is subtracted: at 90 degrees an offset of 0.1 moves the start from (3, 2.5) up to
            // (3, 2.4).
            const QPointF expected = a.anchor + QPointF(std::cos(radians) * offset, -std::sin(radians) * offset);
            EXPECT_NEAR(texts[0]->rect.left(), expected.x(), kTextTolerance) << a.rotation << " " << int(justify);
            EXPECT_NEAR(texts[0]->rect.top(), expected.y(), kTextTolerance) << a.rotation << " " << int(justify);
            EXPECT_EQ(texts[0]->angle, a.rotation % 360);
        }
    }
}

TEST(TextOutput, FullJustificationSpreadsTheWordsOverTheBox) {
    TDocText element;
    PlaceTextBox(element, QStringLiteral("In loving memory"));
    element.SetJustify(JustifiedFull);
    RecordingCanvas canvas;
    // Background and data are printed as two passes onto one canvas. The three words counted below
    // therefore also show that the text comes out in just one of them; both would give six
    // operations.
    element.Print(&canvas.report, BackgroundStuff);
    element.Print(&canvas.report, DataStuff);
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(texts[0]->rect.left(), 1.0, kTextTolerance);
    // The last word has to end at the right edge, 1 + 2 = 3 inches. The tolerance is wider here
    // because the position is built up from several word and gap widths.
    EXPECT_NEAR(texts[2]->rect.left() + ArialWidth(QStringLiteral("memory")), 3.0, 1e-3);
}

TEST(TextOutput, DotLeaderFillsTheBoxAndNeverRunsBackwards) {
    TDocDotLine fits;
    PlaceTextBox(fits, QStringLiteral("Name"));
    EXPECT_EQ(fits.Justify(), JustifiedFull);
    RecordingCanvas canvas;
    const int leader = fits.LeaderCount(&canvas.report);
    const double box = double(2.0f);
    // The leader is as many whole " ." pairs as fit behind the text, with the fraction cut off. If
    // the text took 0.4 inch and a pair 0.09, (2 - 0.4) / 0.09 = 17.8 would give 17 dots.
    EXPECT_EQ(leader, int((box - ArialWidth(QStringLiteral("Name"))) / ArialWidth(QStringLiteral(" ."))));
    EXPECT_GT(leader, 10);
    fits.Print(&canvas.report, AllStuff);
    const auto texts = TextOps(canvas.Page());
    // The text comes first as one operation and the dots follow one by one, so 17 dots would make
    // 18 operations.
    ASSERT_EQ(texts.size(), size_t(leader + 1));
    EXPECT_EQ(texts[0]->text, "Name");
    EXPECT_EQ(texts[1]->text, ".");

    TDocDotLine wide;
    PlaceTextBox(wide, QStringLiteral("A text far wider than the box it stands in"));
    RecordingCanvas wideCanvas;
    // The text is wider than the box, so the division above would come out negative. The count
    // stops at 0, and the text itself still prints whole and without a dot.
    EXPECT_EQ(wide.LeaderCount(&wideCanvas.report), 0);
    wide.Print(&wideCanvas.report, AllStuff);
    const auto wideTexts = TextOps(wideCanvas.Page());
    ASSERT_EQ(wideTexts.size(), 1u);
    EXPECT_EQ(wideTexts[0]->text, "A text far wider than the box it stands in");

    TDocDotLine turned;
    PlaceTextBox(turned, QStringLiteral("Name"));
    turned.SetRotation(90);
    RecordingCanvas turnedCanvas;
    turned.Print(&turnedCanvas.report, AllStuff);
    // A dot leader that is turned prints nothing at all, not even its text.
    EXPECT_TRUE(turnedCanvas.Page().ops.empty());
}

TEST(TextOutput, LabeledBlankDrawsItsBarFromAfterTheLabel) {
    // A thickness of 6 dots gives a bar 6 / 300 = 0.02 inch high. With 0 there is still one
    // rectangle on the list, with no height, so code that counts operations finds the same number
    // in both cases.
    for (int thickness : {6, 0}) {
        TDocLabeledBlank blank;
        PlaceTextBox(blank, QStringLiteral("Signature"));
        blank.SetThickness(thickness);
        RecordingCanvas canvas;
        blank.Print(&canvas.report, AllStuff);
        ASSERT_EQ(TextOps(canvas.Page()).size(), 1u);
        const auto bars = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
        ASSERT_EQ(bars.size(), 1u);
        // The bar leaves 0.05 inch of air behind the label and runs to the right edge of the box.
        // It stands on the bottom edge, so a thicker bar grows upwards: 6 dots reach from 2.5 up
        // to 2.48.
        EXPECT_NEAR(bars[0]->rect.left(), 1.0 + ArialWidth(QStringLiteral("Signature")) + 0.05, kTextTolerance);
        EXPECT_NEAR(bars[0]->rect.right(), 3.0, kTextTolerance);
        EXPECT_NEAR(bars[0]->rect.bottom(), 2.5, kTextTolerance);
        EXPECT_NEAR(bars[0]->rect.height(), thickness / 300.0, kTextTolerance);
        EXPECT_EQ(bars[0]->brushColor, QColor(Qt::black));
    }
}

TEST(TextOutput, RemarkShowsInThePreviewOnly) {
    TDocRemark remark;
    remark.SetBounds(300, 600, 600, 150);
    remark.SetText(QStringLiteral("check the date"));
    RecordingCanvas preview;
    remark.Print(&preview.report, AllStuff);
    ASSERT_EQ(TextOps(preview.Page()).size(), 1u);
    EXPECT_EQ(TextOps(preview.Page())[0]->color, QColor(0, 0x80, 0));
    // Go by the value and not the name: the remark is drawn while this flag is 0 and leaves the
    // page empty once it is 1. It is static and shared by the elements of the whole program, so it
    // goes back to 0 straight after the print.
    TDoc::PrintPreview = 1;
    RecordingCanvas paper;
    remark.Print(&paper.report, AllStuff);
    TDoc::PrintPreview = 0;
    EXPECT_TRUE(paper.Page().ops.empty());
}

TEST(TextOutput, TextBlockPrintsWhiteOnBlackWithSpacesAround) {
    TDocTextBlock block;
    PlaceTextBox(block, QStringLiteral("VOID"));
    RecordingCanvas canvas;
    block.Print(&canvas.report, AllStuff);
    const auto boxes = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->rect, QRectF(1, 2, 2, 0.5));
    EXPECT_EQ(boxes[0]->brushStyle, uint8_t(Qt::SolidPattern));
    EXPECT_EQ(boxes[0]->brushColor, QColor(Qt::black));
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 1u);
    // The spaces belong to the printed text alone and keep the white letters off the ends of the
    // black box. The element's own text, checked at the end, stays without them.
    EXPECT_EQ(texts[0]->text, " VOID ");
    EXPECT_EQ(texts[0]->color, QColor(Qt::white));
    // The text stands 0.02 inch, or 6 dots, above the bottom of the box at 2.5, where a plain text
    // element would stand right on it.
    EXPECT_NEAR(texts[0]->rect.top(), 2.48, kTextTolerance);
    EXPECT_EQ(block.Text(), "VOID");
}

TEST(TextPcl, SoftFontSwitchWritesOnlyThePadding) {
    TDocText element;
    element.SetBounds(30, 40, 100, 33);
    element.SetText(QStringLiteral("Name"));
    for (bool soft : {false, true}) {
        // Static, so it reaches whatever element is saved next. The second pass leaves it true,
        // which is why it is cleared after the loop.
        TDoc::HPSoftFont = soft;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TPCLFile pcl(nullptr, &buffer);
        pcl.Goto(1, 1);
        element.SavePCL(&pcl);
        const qor::test::PclPage page = qor::test::ReadPcl(bytes);
        if (soft) {
            EXPECT_TRUE(page.texts.isEmpty());
            EXPECT_GT(page.nulBytes, 0);
            // With the switch on, no text is written, yet NUL bytes are, and the stream ends on a
            // multiple of 16 bytes.
            EXPECT_EQ(bytes.size() % 16, 0);
        } else {
            ASSERT_EQ(page.texts.size(), 1);
            EXPECT_EQ(page.texts[0].x, 30);
            // The text is placed by the bottom of its box: 40 + 33 = 73 dots down.
            EXPECT_EQ(page.texts[0].y, 73);
            EXPECT_EQ(page.texts[0].bytes, "Name");
        }
    }
    TDoc::HPSoftFont = false;
}

TEST(TextSizing, NewElementsAndSizesFromTheFontAndText) {
    // A new element takes the font of the last one selected. Clearing it first makes the
    // constructor's own font show, whatever an earlier test has selected.
    TDocText::LastFont = nullptr;
    TDocText fresh;
    // 8 points at 300 dots to the inch: 8 * 300 / 72 = 33.3, cut to 33.
    EXPECT_EQ(fresh.Height(), 33);
    EXPECT_EQ(fresh.FontName(), "Courier10");
    EXPECT_EQ(fresh.TTFont()->Name(), "Arial");
    EXPECT_EQ(fresh.TTFont()->Size(), 8);
    PlaceTextBox(fresh, QStringLiteral("Name"));
    fresh.SetXYtoFont(90, 120);
    // The box shrinks to the text: its width in inches times 300, cut to whole dots, and a height
    // of 12 * 300 / 72 = 50. FontHeightDots, checked next, goes by the measured height of the font
    // instead, so the two need not agree.
    EXPECT_EQ(fresh.geometry(), QRect(90, 120, int(ArialWidth(QStringLiteral("Name")) * 300), 50));
    const qor::ReportTextMeasure measure(QFont(QStringLiteral("Arial"), 12));
    EXPECT_EQ(fresh.FontHeightDots(), int(measure.FontHeight() * 300));

    fresh.SetSelected(true);  // new elements now take this one's font
    TDocText next;
    EXPECT_EQ(next.TTFont()->Size(), 12);
    fresh.SetSelected(false);
    TDocText::LastFont = nullptr;
}

TEST(TextSizing, MeasuringWithoutAReportMatchesARunningCanvas) {
    RecordingCanvas canvas;
    for (const auto& [family, points] : {std::pair{"Arial", 12.0}, {"Times New Roman", 9.5}, {"Courier New", 10.0}}) {
        // The QFont constructor takes whole points only, so the size is set afterwards; passed
        // here, 9.5 would become 9.
        const QFont font(QString::fromLatin1(family), 1);
        QFont sized = font;
        sized.setPointSizeF(points);
        canvas.report.AssignFont(sized);
        const qor::ReportTextMeasure measure(sized);
        // Elements are sized without a report but printed with one. If the two ways of measuring
        // drifted apart, a box fitted in the designer would no longer fit its text on paper.
        EXPECT_DOUBLE_EQ(measure.TextWidth(QStringLiteral("Date of Death")),
                         canvas.report.TextWidth(QStringLiteral("Date of Death")))
            << family;
        EXPECT_DOUBLE_EQ(measure.FontHeight(), canvas.report.FontHeight()) << family;
    }
}

TEST(TextPainting, PlainTextFitsItsBoxAfterThePaintAndStopsThere) {
    DesignSurface surface;
    auto& text = surface.Place<TDocText>(10, 10, 65, 20);
    text.SetText(QStringLiteral("A much longer caption"));
    text.grab();
    // The paint does not resize the element on the spot; the new size arrives through the event
    // loop. Without this call the old size of 65 by 20 would be read.
    QCoreApplication::processEvents();
    const QSize fitted = text.size();
    EXPECT_GT(fitted.width(), 65);
    EXPECT_GE(fitted.height(), 20);
    // A second paint must find nothing left to fit. An element that grew a little with each paint
    // would keep changing its size on the sheet.
    text.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(text.size(), fitted);

    auto& centred = surface.Place<TDocText>(10, 100, 65, 20);
    centred.SetJustify(JustifiedCenter);
    centred.SetText(QStringLiteral("A much longer caption"));
    centred.grab();
    QCoreApplication::processEvents();
    // A centred text is placed by the width of its box, so the box keeps the size the user gave
    // it, even though the same caption made the left-justified element wider.
    EXPECT_EQ(centred.size(), QSize(65, 20));
}

// On the design sheet a caption stands clear of the frame line round its element: nothing of
// the text is drawn on the row and column next to the frame.
TEST(TextPainting, TheCaptionKeepsOffItsFrameLines) {
    DesignSurface surface;
    auto& text = surface.Place<TDocText>(10, 10, 300, 40);
    text.SetText(QStringLiteral("Name of the deceased:"));
    text.SetSelected(false);
    const QImage painted = text.grab().toImage();
    // The outline's own colour, taken from the corner. Pixels of this colour are passed over
    // below, so what counts as a touch is neither frame nor background.
    const QColor frame = text.Canvas()->Pixels(0, 0);
    QStringList touching;
    // The row just inside the top line is compared with a pixel near the middle of the bottom,
    // which stands for the background. Positions are collected, so a failure lists the places
    // touched.
    for (int x = 1; x < painted.width() - 1; ++x)
        for (int y : {1})
            if (painted.pixelColor(x, y) != painted.pixelColor(painted.width() / 2, painted.height() - 2)
                && painted.pixelColor(x, y) != frame)
                touching << QStringLiteral("%1,%2").arg(x).arg(y);
    // The same for the column just inside the left line. The pixel at 1,1 belongs to both scans
    // and can be listed twice.
    for (int y = 1; y < painted.height() - 1; ++y)
        for (int x : {1})
            if (painted.pixelColor(x, y) != painted.pixelColor(painted.width() / 2, painted.height() - 2)
                && painted.pixelColor(x, y) != frame)
                touching << QStringLiteral("%1,%2").arg(x).arg(y);
    EXPECT_TRUE(touching.isEmpty()) << touching.join(' ').toStdString();
}

TEST(TextPainting, OutlineInTheDesignerColours) {
    DesignSurface surface;
    auto& text = surface.Place<TDocText>(10, 10, 80, 33);
    auto& blank = surface.Place<TDocLabeledBlank>(100, 10, 80, 33);
    blank.SetJustify(JustifiedRight);
    for (TDoc* element : std::initializer_list<TDoc*>{&text, &blank}) {
        for (bool selected : {true, false}) {
            element->SetSelected(selected);
            // Row 20 lies on the left edge well away from the corners of an element 33 high, so it
            // is the outline that is read. The colour must follow the selection at once, without a
            // paint in between.
            EXPECT_EQ(element->Canvas()->Pixels(0, 20), selected ? TDoc::SelectedColor : TDoc::DeSelectedColor)
                << element->ClassName().toStdString();
        }
    }
}

TEST(TextPanel, SelectingLoadsThePanel) {
    QComboBox justify;
    justify.addItems({"Left", "Center", "Right", "Full"});
    QLineEdit textEdit;
    QLineEdit rotation;
    QLabel dots;
    QLabel points;
    // The panel is reached through static pointers, here aimed at widgets on this test's stack.
    // They have to be null again before the test ends, or the next element selected would write to
    // widgets that no longer exist.
    TDoc::JustifyCombo = &justify;
    TDoc::TextEdit = &textEdit;
    TDoc::TextRotationEdit = &rotation;
    TDoc::DotsLabel = &dots;
    TDoc::PointsLabel = &points;
    int changes = 0;
    QObject::connect(&textEdit, &QLineEdit::textChanged, [&changes] { ++changes; });
    TDocText element;
    element.SetBounds(0, 0, 100, 50);
    element.SetText(QStringLiteral("Name"));
    element.SetRotation(90);
    element.SetJustify(JustifiedRight);
    element.SetSelected(true);
    EXPECT_EQ(justify.currentIndex(), 2);
    EXPECT_EQ(textEdit.text(), "Name");
    // Loading the panel fills the edit without a textChanged signal. A handler listening there
    // would otherwise take the selection of an element for typing by the user.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rotation.text(), "90");
    EXPECT_EQ(dots.text(), "50");
    // The size is worked out from the height of the box: 50 * 72 / 300 = 12 points.
    EXPECT_EQ(points.text(), "12");
    element.SetSelected(false);
    EXPECT_TRUE(textEdit.isHidden());
    TDoc::JustifyCombo = nullptr;
    TDoc::TextEdit = nullptr;
    TDoc::TextRotationEdit = nullptr;
    TDoc::DotsLabel = nullptr;
    TDoc::PointsLabel = nullptr;
    TDocText::LastFont = nullptr;
}

TEST(TextList, CaseChangesReachTextElementsOnly) {
    DesignSurface surface;
    auto& text = surface.Place<TDocText>(0, 0);
    text.SetText(QStringLiteral("Straße Ölberg"));
    TDoc& box = surface.Place(0, 0);
    box.SetText(QStringLiteral("keep"));
    TDocListBox list;
    list.Add(&text);
    list.Add(&box);
    list.MakeUpperCase();
    // Upper case makes two letters of the sharp s, and lower case cannot bring it back: the text
    // ends as "strasse". Changing the case and back is therefore not an undo.
    EXPECT_EQ(text.Text(), "STRASSE ÖLBERG");
    EXPECT_EQ(box.Text(), "keep");
    list.MakeLowerCase();
    EXPECT_EQ(text.Text(), "strasse ölberg");
}

TEST(TextConstruction, VariantsAndRegistration) {
    TDocTextBlock block;
    EXPECT_EQ(block.Background(), QColor(Qt::black));
    TDocRemark remark;
    EXPECT_TRUE(remark.TTFont()->Font().bold());
    TDocLabeledBlank blank;
    blank.ChangeWidth(3);
    EXPECT_EQ(blank.Thickness(), 3);
    EXPECT_EQ(TDoc::LastLineWidth, 3);
    // ChangeWidth also stores the width in this static, so it is set back to 1 for the tests that
    // follow.
    TDoc::LastLineWidth = 1;
    for (const char* name : {"TDocText", "TDocTextBlock", "TDocDotLine", "TDocLabeledBlank", "TDocRemark"}) {
        const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->page, "QOR Extra");
    }
}

TEST(TextStream, TextElementsAndClipsReadBackFromAPageStream) {
    DesignSurface surface;
    auto& text = surface.Place<TDocText>(40, 50, 200, 40);
    text.SetName(QStringLiteral("Caption"));
    TFont font(QFont(QStringLiteral("Times New Roman"), 14), QColor(Qt::darkBlue));
    text.SetFont(&font);
    text.SetText(QStringLiteral("In memory of"));
    text.SetRotation(90);
    text.SetJustify(JustifiedRight);
    auto& fresh = surface.Place<TDocText>(0, 0);
    fresh.SetName(QStringLiteral("Fresh"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(buffer);
    text.Save(writer);
    fresh.Save(writer);
    const QString stream = QString::fromUtf8(buffer.data());
    // Two elements were saved, but the untouched one has no text of its own to store, so the
    // property appears once.
    EXPECT_EQ(stream.count(QStringLiteral(" Text = ")), 1);
    EXPECT_FALSE(stream.contains(QStringLiteral("FontName")));
    EXPECT_FALSE(stream.contains(QStringLiteral("Background")));

    // Reopening puts the buffer back at its start. The reader then takes the first component, the
    // one named Caption; the second stays unread.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    qor::ComponentReader reader(buffer);
    QObject owner;
    auto* read = qobject_cast<TDocText*>(reader.ReadComponent(&owner));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text(), "In memory of");
    EXPECT_EQ(read->Rotation(), 90);
    EXPECT_EQ(read->Justify(), JustifiedRight);
    EXPECT_EQ(read->TTFont()->Name(), "Times New Roman");
    EXPECT_EQ(read->TTFont()->Size(), 14);
    EXPECT_EQ(read->TTFont()->Color(), QColor(Qt::darkBlue));
    // FontName was left out of the stream, so this is the value the constructor gives, which is
    // what makes leaving it out harmless.
    EXPECT_EQ(read->FontName(), "Courier10");
}
