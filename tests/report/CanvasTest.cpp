#include "ReportTestHelpers.h"
#include "tests/support/QtPrinters.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportTextMeasure.h"
#include <QLabel>
#include <cmath>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using qor::ReportOpKind;
using qor::test::OpsOf;
using qor::test::RecordingCanvas;
using qor::test::TextOps;

namespace {
constexpr double kTol = 1e-6;
}

TEST(ReportFonts, FormFontsPrintWithLiberationFonts) {
    struct Case { const char* named; const char* printed; };
    for (Case c : {Case{"Arial", "Liberation Sans"}, Case{"Times New Roman", "Liberation Serif"},
                   Case{"courier new", "Liberation Mono"}, Case{"MS Sans Serif", "Liberation Sans"},
                   Case{"DejaVu Sans", "DejaVu Sans"}}) {
        EXPECT_EQ(qor::MappedFontFamily(c.named), c.printed) << c.named;
        // The mapped family is really there, so metrics are the fonts' own.
        const QFont font = qor::ReportFont(c.named, 10);
        EXPECT_EQ(QFontInfo(font).family(), c.printed) << c.named;
    }
}

// Widths stay the shaped widths however often a font measures, in fonts with ligatures (DejaVu
// Sans: "ffi", "fl") and without, for plain Latin-1 text and for text that needs shaping.
TEST(ReportFonts, WidthsAreTheShapedWidthsThroughALongReport) {
    QFont bold("DejaVu Sans", 11);
    bold.setBold(true);
    const QFont fonts[] = {QFont("Arial", 9), QFont("Times New Roman", 12), QFont("Courier New", 10),
                           QFont("DejaVu Sans", 9), bold};
    const QString texts[] = {"Item 12-3 name", "office affluent ffi fl", "José Núñez, 1 234.50 ¤",
                             "  trailing  ", "a\tb", "e\u0301te\u0301", "€ 5 – ok", "Ελληνικά"};
    for (const QFont& font : fonts) {
        const qor::ReportTextMeasure measure(font);
        const QFontMetricsF shaped(qor::ReportFont(font), qor::ReportMeasuringDevice());
        for (int round = 0; round < 100; ++round)
            for (const QString& text : texts)
                ASSERT_EQ(measure.TextWidth(text), shaped.horizontalAdvance(text) / qor::kReportMeasureDpi)
                    << font.family().toStdString() << " round " << round << ": " << text.toStdString();
    }
}

TEST(ReportCanvas, LineHeightFollowsTheFontAndNewLineMovesByIt) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.LeftMargin = 0.5;
    report.TopMargin = 1.0;
    report.SetFont("Arial", 10);
    report.Home();
    // Liberation Sans: ascent .905 em, descent .212 em, leading .033 em.
    EXPECT_NEAR(report.GetLineHeight(), 10 * 1.149 / 72, 0.002);
    EXPECT_NEAR(report.LineTop(), 1.0, kTol);
    EXPECT_NEAR(report.XPos(), 0.5, kTol);
    const double small = report.GetLineHeight();
    report.SetFont("Arial", 20);
    EXPECT_NEAR(report.GetLineHeight(), 2 * small, 0.001);
    const double baseline = report.FontBaseline();
    report.SetXPos(3);
    report.NewLine();
    EXPECT_NEAR(report.FontBaseline(), baseline + 2 * small, 0.001);
    EXPECT_NEAR(report.XPos(), 0.5, kTol);
    EXPECT_LT(report.FontTop(), report.FontBaseline());
    EXPECT_LT(report.FontBaseline(), report.FontBottom());
    EXPECT_LT(report.LineTop(), report.FontTop());
    EXPECT_LT(report.FontBottom(), report.LineBottom());
}

// A new line begins where the one above ends, whatever font it is printed in; once text is on
// a line, its baseline stays for every font.
TEST(ReportCanvas, ALineMeetsTheLineAboveInAnyFont) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.SetFont("Arial", 20);
    report.Home();
    report.Print("Big");
    const double bigBottom = report.LineBottom();
    report.NewLine();
    report.SetFont("Times New Roman", 8);
    EXPECT_NEAR(report.LineTop(), bigBottom, kTol);
    report.Print("small");
    const double baseline = report.FontBaseline();
    report.SetFont("Arial", 20);
    EXPECT_NEAR(report.FontBaseline(), baseline, kTol);
    report.Print("Big");
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(texts[1]->rect.y(), texts[2]->rect.y(), kTol);
}

TEST(ReportCanvas, TheLineAnchorSaysWhichLineYStandsFor) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.SetFont("Times New Roman", 12);
    struct Case { TLineAnchor anchor; double (TBaseReport::*line)() const; };
    for (Case c : {Case{laBaseline, &TBaseReport::FontBaseline}, Case{laLineTop, &TBaseReport::LineTop},
                   Case{laLineMiddle, &TBaseReport::LineMiddle}, Case{laLineBottom, &TBaseReport::LineBottom}}) {
        report.SetLineAnchor(c.anchor);
        report.GotoXY(1.0, 2.0);
        EXPECT_NEAR((report.*c.line)(), 2.0, kTol) << c.anchor;
        EXPECT_NEAR(report.YPos(), 2.0, kTol) << c.anchor;
        report.Print("x");
    }
    // Each text sits with its baseline where its anchor put it.
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 4u);
    const double ascent = canvas.report.AscentHeight();
    EXPECT_NEAR(texts[0]->rect.y(), 2.0, kTol);
    EXPECT_GT(texts[1]->rect.y(), 2.0 + ascent - kTol);
    EXPECT_LT(texts[3]->rect.y(), 2.0);
}

TEST(ReportCanvas, JustifiedTextIsPlacedAroundX) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.SetFont("Arial", 10);
    const double w = report.TextWidth("Total");
    // Liberation Sans advances: T .611, o .556, t .278, a .556, l .222 em.
    EXPECT_NEAR(w, (0.611 + 0.556 + 0.278 + 0.556 + 0.222) * 10 / 72, 0.002);
    struct Case { void (TBaseReport::*print)(const QString&, double); double after; };
    for (Case c : {Case{&TBaseReport::PrintLeft, 2.0 + w}, Case{&TBaseReport::PrintCenter, 2.0 + w / 2},
                   Case{&TBaseReport::PrintRight, 2.0}}) {
        (report.*c.print)("Total", 2.0);
        EXPECT_NEAR(report.XPos(), c.after, kTol);
    }
    report.NewLine();
    report.PrintBlock("one two three", 1.0, 4.0);
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_NEAR(texts[0]->rect.x(), 2.0, kTol);
    EXPECT_NEAR(texts[1]->rect.x(), 2.0 - w / 2, kTol);
    EXPECT_NEAR(texts[2]->rect.x(), 2.0 - w, kTol);
    // A block spreads its words: first at the left edge, last ending at the right edge.
    EXPECT_EQ(texts[3]->text, "one");
    EXPECT_NEAR(texts[3]->rect.x(), 1.0, kTol);
    EXPECT_EQ(texts[5]->text, "three");
    EXPECT_NEAR(texts[5]->rect.x() + report.TextWidth("three"), 5.0, kTol);
}

TEST(ReportCanvas, TabsPlaceBoxAndShadeTheirCells) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.LeftMargin = 0.5;
    report.Home();
    // Where Home began the line: a boxed or shaded cell that begins it pads it above and below
    // its text.
    const double top = report.LineTop();
    report.SetTab(TTab::AfterPrevious, pjLeft, 2.0, 5, blAll, 0);
    report.SetTab(TTab::AfterPrevious, pjRight, 1.5, 5, blLeft | blBottom, 20);
    report.SetTab(4.5, pjCenter, 1.0, 10, blNone, 0);
    ASSERT_EQ(report.TabCount(), 3);
    EXPECT_NEAR(report.GetTab(1)->Position, 0.5, kTol);
    EXPECT_NEAR(report.GetTab(2)->Position, 2.5, kTol);
    EXPECT_EQ(report.GetTab(4), nullptr);
    EXPECT_EQ(report.GetTab(0), nullptr);

    const double bottom = top + report.GetLineHeight() + 2 * report.CellPadding();
    report.PrintTab("Name");
    EXPECT_NEAR(report.XPos(), 2.5, kTol);
    report.PrintTab("12.50");
    report.PrintTab("Mid");
    report.PrintTab("spill");   // past the last tab: at the cursor
    report.NewLine();
    report.PrintTab("again");   // a new line starts at tab 1

    const qor::ReportPage& page = canvas.Page();
    const auto texts = TextOps(page);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NEAR(texts[0]->rect.x(), 0.55, kTol);   // margin 5 = 0.05 inch
    EXPECT_NEAR(texts[1]->rect.x() + report.TextWidth("12.50"), 4.0 - 0.05, kTol);
    EXPECT_NEAR(texts[2]->rect.x() + report.TextWidth("Mid") / 2, 5.0, kTol);
    EXPECT_NEAR(texts[3]->rect.x(), 5.5, kTol);
    EXPECT_NEAR(texts[4]->rect.x(), 0.55, kTol);
    EXPECT_GT(texts[0]->rect.y() - report.AscentHeight(), top + 0.01);
    EXPECT_LT(texts[0]->rect.y() + report.DescentHeight(), bottom - 0.01);

    // Box lines: four for the first cell, left and bottom for the second, on both lines.
    const auto lines = OpsOf(page, ReportOpKind::Line);
    ASSERT_EQ(lines.size(), 10u);
    const QRectF left = lines[0]->rect;
    EXPECT_NEAR(left.left(), 0.5, kTol);
    EXPECT_NEAR(left.top(), top, kTol);
    EXPECT_NEAR(left.bottom(), bottom, kTol);
    const QRectF bottomOfSecond = lines[5]->rect;
    EXPECT_NEAR(bottomOfSecond.left(), 2.5, kTol);
    EXPECT_NEAR(bottomOfSecond.right(), 4.0, kTol);
    EXPECT_NEAR(bottomOfSecond.top(), bottom, kTol);
    // The next row's top rule is this row's bottom rule.
    EXPECT_NEAR(lines[6]->rect.top(), bottom, kTol);
    // Shade: a 20% grey cell drawn before the text, without an outline.
    const auto shades = OpsOf(page, ReportOpKind::Rectangle);
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0]->brushColor, QColor(204, 204, 204));
    EXPECT_EQ(Qt::PenStyle(shades[0]->penStyle), Qt::NoPen);
    EXPECT_NEAR(shades[0]->rect.left(), 2.5, kTol);
    EXPECT_NEAR(shades[0]->rect.height(), bottom - top, kTol);
    EXPECT_LT(shades[0], texts[1]);
}

TEST(ReportCanvas, TabSetsAndFontsPushPopSaveAndRestore) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.SetTab(1, pjLeft, 1, 5, 0, 0);
    EXPECT_TRUE(report.SaveTabs(3));
    report.PushTabs();
    report.ClearTabs();
    report.SetTab(2, pjRight, 2, 5, 0, 0);
    report.SetTab(4, pjRight, 2, 5, 0, 0);
    EXPECT_EQ(report.TabCount(), 2);
    EXPECT_TRUE(report.PopTabs());
    EXPECT_EQ(report.TabCount(), 1);
    EXPECT_FALSE(report.PopTabs());
    report.ClearTabs();
    EXPECT_TRUE(report.RestoreTabs(3));
    EXPECT_NEAR(report.GetTab(1)->Position, 1, kTol);
    EXPECT_FALSE(report.RestoreTabs(4));
    EXPECT_FALSE(report.SaveTabs(0));
    report.GetTab(1)->Width = 3;   // a tab got from the set is changed in place
    EXPECT_NEAR(report.GetTab(1)->Right(), 4, kTol);

    report.SetFont("Courier New", 9);
    EXPECT_TRUE(report.SaveFont(1));
    report.PushFont();
    report.SetFont("Arial", 14);
    report.SetFontStyles({fsBold});
    report.SetFontColor(Qt::red);
    EXPECT_TRUE(report.Font().bold());
    EXPECT_TRUE(report.PopFont());
    EXPECT_EQ(report.Font().family(), "Liberation Mono");
    EXPECT_FALSE(report.Font().bold());
    EXPECT_EQ(report.FontColor(), QColor(Qt::black));
    EXPECT_FALSE(report.PopFont());
    report.SetFont("Arial", 14);
    EXPECT_TRUE(report.RestoreFont(1));
    EXPECT_EQ(report.Font().pointSizeF(), 9);
    EXPECT_NEAR(report.GetLineHeight(), 9 * 1.133 / 72, 0.003);
    EXPECT_FALSE(report.RestoreFont(2));
}

TEST(ReportCanvas, PagesBreakAndCarryTheirOwnSizeAndNumbers) {
    TReportSetup setup;
    setup.orientation = poLandscape;
    RecordingCanvas canvas(setup);
    TBaseReport& report = canvas.report;
    std::vector<int> started;
    report.OnPageStart = [&](int page) { started.push_back(page); };
    report.TopMargin = 0.5;
    report.Home();
    EXPECT_NEAR(report.PageWidth(), 11, kTol);
    report.Print("first");
    report.SetXPos(4);
    report.NewPage();
    EXPECT_EQ(report.CurrentPage(), 2);
    EXPECT_NEAR(report.LineTop(), 0.5, kTol);   // a new page starts at home
    report.SetPaperSize(0, 8.5, 14);
    EXPECT_NEAR(report.PageWidth(), 14, kTol);   // still landscape, on legal paper
    report.Print("second");
    report.NewPage();   // ends with an empty page: not delivered
    EXPECT_TRUE(report.Finish());
    const auto& pages = canvas.store.Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].number, 1);
    EXPECT_EQ(pages[0].size, QSizeF(11, 8.5));
    EXPECT_EQ(pages[1].size, QSizeF(14, 8.5));
    EXPECT_EQ(TextOps(pages[1])[0]->text, "second");
    EXPECT_EQ(started, (std::vector<int>{2, 3}));
}

TEST(ReportCanvas, PensAreCanvasPixelsAndRectanglesTruncate) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    EXPECT_EQ(report.CreateRect(0.999, 1.0, 2.0005, 1.5), (TRect{599, 600, 1200, 900}));
    report.SetPen(Qt::blue, Qt::DashLine, 6);
    report.MoveTo(1, 1);
    report.LineTo(3, 1);
    report.LineTo(3, 2);
    report.Pen().Width = 0;
    report.SetBrush(Qt::green, Qt::NoBrush);
    report.Rectangle(3, 3, 1, 2);
    report.Arc(0, 0, 2, 2, 2, 1, 1, 0);    // from the right, counter-clockwise to the top
    const QImage image(4, 2, QImage::Format_RGB32);
    report.StretchDraw(report.CreateRect(3, 2, 1, 1), image);   // reversed: turned over
    report.PrintBitmapRect(1, 1, 1, 2, image);                  // no width: nothing
    const qor::ReportPage& page = canvas.Page();
    ASSERT_EQ(page.ops.size(), 5u);
    EXPECT_NEAR(page.ops[0].penWidth, 0.01, kTol);
    EXPECT_EQ(Qt::PenStyle(page.ops[0].penStyle), Qt::DashLine);
    EXPECT_EQ(page.ops[1].rect.topLeft(), QPointF(3, 1));
    EXPECT_EQ(page.ops[1].rect.bottomRight(), QPointF(3, 2));
    EXPECT_EQ(page.ops[2].rect, QRectF(1, 2, 2, 1));
    EXPECT_EQ(page.ops[2].penWidth, 0);
    EXPECT_EQ(Qt::BrushStyle(page.ops[2].brushStyle), Qt::NoBrush);
    EXPECT_NEAR(page.ops[3].angle, 0, kTol);
    EXPECT_NEAR(page.ops[3].span, 90, kTol);
    EXPECT_EQ(page.ops[4].kind, ReportOpKind::Image);
    EXPECT_LT(page.ops[4].rect.width(), 0);
    EXPECT_LT(page.ops[4].rect.height(), 0);
}

// A form asking for a font the forms name gets the family with its metrics, as the reports do.
TEST(ReportFonts, FormWidgetsGetTheMappedFamilies) {
    for (const char* named : {"MS Sans Serif", "Arial"}) {
        QLabel label("Permissions");
        label.setFont(QFont(named));
        EXPECT_EQ(QFontInfo(label.font()).family(), "Liberation Sans") << named;
    }
}

// A turned text is centred on, or ended at, its anchor along its own direction, so a caption
// turned a quarter or upside down lands where it is anchored.
TEST(ReportCanvas, TurnedTextIsJustifiedAlongItsDirection) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.SetFont("Arial", 12);
    const double w = report.TextWidth("Caption");
    struct Case {
        double degrees;
        double dx, dy;   // the unit step along the text on the page, y going down
    };
    for (const Case& c : {Case{0, 1, 0}, Case{90, 0, -1}, Case{180, -1, 0}, Case{270, 0, 1}}) {
        report.SetFontRotation(c.degrees);
        report.GotoXY(4, 5);
        report.PrintCenter("Caption", 4);
        report.GotoXY(4, 5);
        report.PrintRight("Caption", 4);
        report.PrintBlock("Two words", 4, 2);
    }
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 16u);
    for (size_t i = 0; i < 4; ++i) {
        const double dx = texts[i * 4]->angle == 0 ? 1 : texts[i * 4]->angle == 180 ? -1 : 0;
        const double dy = texts[i * 4]->angle == 90 ? -1 : texts[i * 4]->angle == 270 ? 1 : 0;
        const QPointF centred = texts[i * 4]->rect.topLeft();
        const QPointF ended = texts[i * 4 + 1]->rect.topLeft();
        EXPECT_NEAR(centred.x(), 4 - dx * w / 2, kTol) << texts[i * 4]->angle;
        EXPECT_NEAR(centred.y(), 5 - dy * w / 2, kTol) << texts[i * 4]->angle;
        EXPECT_NEAR(ended.x(), 4 - dx * w, kTol) << texts[i * 4]->angle;
        EXPECT_NEAR(ended.y(), 5 - dy * w, kTol) << texts[i * 4]->angle;
        // a block's second word starts 2 inches less its own width along the text
        const double second = 2 - report.TextWidth("words");
        EXPECT_NEAR(texts[i * 4 + 3]->rect.x(), 4 + dx * second, kTol) << texts[i * 4]->angle;
        EXPECT_NEAR(texts[i * 4 + 3]->rect.y(), texts[i * 4 + 2]->rect.y() + dy * second, kTol);
    }
}

// Turning the paper inside a run turns its unprintable edges with it, as starting the run in
// that orientation would.
TEST(ReportCanvas, OrientationTurnsTheUnprintableEdges) {
    TReportSetup setup;
    setup.waste = QMarginsF(0.1, 0.2, 0.3, 0.4);   // left, top, right, bottom of the portrait page
    RecordingCanvas canvas(setup);
    TBaseReport& report = canvas.report;
    const auto edges = [&] {
        return QMarginsF(report.GetLeftWaste(), report.GetTopWaste(), report.GetRightWaste(), report.GetBottomWaste());
    };
    report.SetOrientation(poLandscape);
    EXPECT_EQ(edges(), qor::TurnedWaste(setup.waste, poLandscape));
    // a quarter turn counter-clockwise: the portrait's left edge comes to the bottom
    EXPECT_EQ(edges(), QMarginsF(0.2, 0.3, 0.4, 0.1));
    EXPECT_DOUBLE_EQ(report.PageWidth(), 11);
    report.SetOrientation(poLandscape);
    EXPECT_EQ(edges(), QMarginsF(0.2, 0.3, 0.4, 0.1));
    report.SetOrientation(poPortrait);
    EXPECT_EQ(edges(), setup.waste);
}

// Thick lines drawn one by one meet at a box's corners as on a printed form: no notch.
TEST(ReportCanvas, ThickBoxLinesHaveInkAtTheirCorners) {
    RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.SetPen(Qt::black, Qt::SolidLine, 12);   // 0.02 inch at 600 dpi
    for (const auto& [from, to] : std::vector<std::pair<QPointF, QPointF>>{
             {{1, 1}, {3, 1}}, {{1, 1}, {1, 2}}, {{1, 2}, {3, 2}}, {{3, 1}, {3, 2}}}) {
        report.MoveTo(from.x(), from.y());
        report.LineTo(to.x(), to.y());
    }
    const double dpi = 300;
    const QImage image = qor::RenderPageImage(canvas.Page(), dpi);
    // Just outside each corner point, inside the half pen width, on the diagonal.
    const double off = 0.005;
    for (const QPointF corner : {QPointF(1 - off, 1 - off), QPointF(3 + off, 1 - off), QPointF(1 - off, 2 + off),
                                 QPointF(3 + off, 2 + off)}) {
        const QPoint pixel(int(std::floor(corner.x() * dpi)), int(std::floor(corner.y() * dpi)));
        EXPECT_LT(qGray(image.pixel(pixel)), 96) << corner.x() << "," << corner.y();
    }
}

