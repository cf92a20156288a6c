// Text, tab columns and headers of the print engine, checked on the recorded pages.
#include "AddressTables.h"
#include "EngineFixture.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "platform/graphics/TFont.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/rtl/TDateTime.h"
#include "records/QORArContractTable.h"
#include "records/Qorertable.h"
#include "platform/report/ReportFonts.h"
#include "platform/richtext/RichText.h"
#include <QFontMetricsF>
#include <QRegularExpression>
#include "support/TableState.h"
#include "support/TempFolder.h"
#include "tests/records/ContractFixture.h"
#include <optional>

using namespace qor;
using namespace qor::test;

namespace {

// The vertical box lines of a page, as x positions.
std::vector<double> VerticalLines(const ReportPage& page)
{
    // The exact comparison keeps upright lines only. An edge shared by two boxed cells is drawn by
    // both, so its x can come back twice; callers should search the result, not count distinct
    // edges.
    std::vector<double> xs;
    for (const ReportOp* op : Ops(page, ReportOpKind::Line))
        if (op->rect.left() == op->rect.right())
            xs.push_back(op->rect.left());
    return xs;
}

// Matches the whole text exactly and returns the first hit in recorded order, or null when the
// page has no such text. Callers must check for null before they read the rectangle, unless an
// earlier check already proves the text is there.
const ReportOp* TextOp(const ReportPage& page, const QString& text)
{
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        if (op->text == text)
            return op;
    return nullptr;
}

}  // namespace

TEST_F(EngineFixture, EvenTabsSpreadOverTheReportWidth)
{
    // The 8.5 inch page less two half-inch margins leaves 7.5 inches, so four tabs are 7.5 / 4 =
    // 1.875 wide and start at 0.5, 2.375, 4.25 and 6.125.
    engine.ReportMarginLeft = 0.5f;
    engine.ReportMarginRight = 0.5f;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // A count of zero must leave no tabs at all, rather than divide the width by it.
        engine.SetEvenTabs(0, pjLeft, blAll);
        EXPECT_EQ(report.TabCount(), 0);
        engine.SetEvenTabs(4, pjLeft, blAll);
        ASSERT_EQ(report.TabCount(), 4);
        const double starts[] = {0.5, 2.375, 4.25, 6.125};
        for (int tab = 1; tab <= 4; ++tab) {
            EXPECT_NEAR(report.GetTab(tab)->Position, starts[tab - 1], 1e-6);
            EXPECT_NEAR(report.GetTab(tab)->Width, 1.875, 1e-6);
            EXPECT_EQ(report.GetTab(tab)->BoxLines, blAll);
            EXPECT_EQ(report.GetTab(tab)->Margin, 5);
            EXPECT_EQ(report.GetTab(tab)->Shade, 0);
        }
        // The four tabs are saved before the next call replaces them with three. From then on the
        // current set and set 7 have different sizes, so a count taken from the wrong one shows.
        report.SaveTabs(7);
        engine.SetEvenTabs(3, pjRight, blNone);
        EXPECT_EQ(engine.CountTabs(0), 3);
        EXPECT_EQ(engine.CountTabs(7), 4);
        EXPECT_EQ(engine.CountTabs(9), 0);      // no such saved set
        EXPECT_EQ(report.TabCount(), 3);        // the current set is kept
        EXPECT_EQ(report.GetTab(1)->Justify, pjRight);
    }));
    // The current set lasts only as long as the run: once the report has ended, asking for its
    // count gives zero.
    EXPECT_EQ(engine.CountTabs(0), 0);
}

TEST_F(EngineFixture, TabsChangeInPlace)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // Four tabs an inch wide, edge to edge from 1.0 to 5.0, so that a change of one width has
        // a visible effect on its neighbours.
        for (double position : {1.0, 2.0, 3.0, 4.0})
            report.SetTab(position, pjLeft, 1.0, 5, blNone, 0);
        // Tab 2 now reaches from 2.0 to 4.0, so tab 3 moves from 3.0 to 4.0 to start where it
        // ends. Only that one neighbour is moved: tab 4 keeps its 4.0 and now starts at the same
        // place as tab 3.
        engine.ChangeTabWidth(2, 2.0);
        EXPECT_DOUBLE_EQ(report.GetTab(2)->Width, 2.0);
        EXPECT_DOUBLE_EQ(report.GetTab(3)->Position, 4.0);
        EXPECT_DOUBLE_EQ(report.GetTab(4)->Position, 4.0);   // further tabs stay
        engine.ChangeTabWidth(9, 5.0);                       // missing tab: ignored

        // Without a tab number the change goes to every tab, with one to that tab alone. The order
        // matters here: a call for all tabs made after a single one would overwrite it, as the
        // call with pjLeft and blRight further down does. Tab 7 does not exist, and that call must
        // leave the others alone.
        engine.ChangeTab(pjRight);
        engine.ChangeTab(2, pjCenter);
        engine.ChangeTab(blTop);
        engine.ChangeTab(3, blBottom | blLeft);
        engine.ChangeTab(4, pjBlock, blAll);
        engine.ChangeTab(7, pjBlock, blAll);
        EXPECT_EQ(report.GetTab(1)->Justify, pjRight);
        EXPECT_EQ(report.GetTab(2)->Justify, pjCenter);
        EXPECT_EQ(report.GetTab(1)->BoxLines, blTop);
        EXPECT_EQ(report.GetTab(3)->BoxLines, blBottom | blLeft);
        EXPECT_EQ(report.GetTab(4)->Justify, pjBlock);
        EXPECT_EQ(report.GetTab(4)->BoxLines, blAll);
        engine.ChangeTab(pjLeft, blRight);
        for (int tab = 1; tab <= 4; ++tab) {
            EXPECT_EQ(report.GetTab(tab)->Justify, pjLeft);
            EXPECT_EQ(report.GetTab(tab)->BoxLines, blRight);
        }

        // NewTabSet makes set 2 from saved set 1 with other box lines. The source must stay as it
        // was: set 1 still shows blRight when it is restored below, while set 2 shows blAll.
        report.SaveTabs(1);
        EXPECT_TRUE(engine.NewTabSet(1, 2, blAll));
        EXPECT_FALSE(engine.NewTabSet(5, 3, blAll));          // nothing saved as 5
        EXPECT_TRUE(report.RestoreTabs(2));
        EXPECT_EQ(report.GetTab(4)->BoxLines, blAll);
        EXPECT_TRUE(engine.NewFontSet(1, "Courier New", 9, true));
        // Switching to a plain font first makes the check for bold meaningful; without it the
        // restore could do nothing and still pass.
        engine.SetFont("Arial", 20, false);
        EXPECT_TRUE(engine.RestoreFontAndTabs(1, 1));
        EXPECT_TRUE(report.Font().bold());
        EXPECT_EQ(report.GetTab(4)->BoxLines, blRight);
        // Font set 1 exists but tab set 8 does not, and one missing half is enough for the call to
        // report failure.
        EXPECT_FALSE(engine.RestoreFontAndTabs(1, 8));
    }));
}

TEST_F(EngineFixture, EmptyTabTextsPrintNothingAndDoNotAdvance)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        engine.SetEvenTabs(3, pjLeft, blAll);
        // Taken after the tabs are set, so that the comparison below covers only what the empty
        // texts do.
        const double y = report.YPos();
        engine.PrintTab(0, "");
        engine.PrintTabNewLine(0, "", true);
        engine.PrintTabNewLine(0, "Label", "", true);
        // A bare nullptr would not say which overload is meant; the cast picks the one taking a
        // field. A null field counts as an empty text.
        engine.PrintTabNewLine(0, static_cast<const TField*>(nullptr), true);
        EXPECT_DOUBLE_EQ(report.YPos(), y);
        engine.PrintTab(0, "first");                     // still the first tab
        // The label goes into tab 2 and the value into tab 3, and the new line follows because the
        // value is not empty. The call above with an empty value printed not even its label.
        engine.PrintTabNewLine(0, "Label", "Value", false);
        EXPECT_GT(report.YPos(), y);
    }));
    const ReportPage& page = Page();
    // Three cells with four sides each make 12 lines. A box drawn for one of the empty texts would
    // raise the count.
    EXPECT_TRUE(Ops(page, ReportOpKind::Line).size() == 12);   // three boxed cells, no more
    EXPECT_EQ(Texts(page), QStringList({"first", "Label", "Value"}));
    // Text starts 0.05 inch inside its cell, so the first text there proves that no empty text
    // used up tab 1.
    EXPECT_NEAR(TextOp(page, "first")->rect.left(), engine.ReportMarginLeft + 0.05, 1e-6);
}

// Where YPos says a line is, its first text prints and a picture or rule placed there before
// meets it: empty texts leave it, and so does the first text, after a boxed row, after a line
// left empty, after plain text and on a line placed by SetYPos.
TEST_F(EngineFixture, ALinesPositionHoldsAcrossEmptyTextsAndItsFirstText)
{
    // Each case brings the cursor to a fresh line in its own way. Its function runs after the tabs
    // are set and before the position is read.
    struct Case {
        const char* name;
        std::function<void(TBaseReport&)> before;
    };
    const Case cases[] = {
        {"after a boxed row", [&](TBaseReport&) { engine.PrintTabNewLineOneCol(0, 1, "row", true); }},
        {"after a boxed row and an empty line",
         [&](TBaseReport& report) {
             engine.PrintTabNewLineOneCol(0, 1, "row", true);
             report.NewLine();
         }},
        {"after plain text",
         [&](TBaseReport& report) {
             report.PrintLeft("plain", 1.0);
             report.NewLine();
         }},
        {"on a line placed by SetYPos", [&](TBaseReport& report) { report.SetYPos(3.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept outside the run because the recorded page can be checked only after the run has
        // ended.
        double y = 0;
        ASSERT_TRUE(Run([&](TBaseReport& report) {
            engine.SetEvenTabs(3, pjLeft, blAll);
            c.before(report);
            // This is the position under test. From here to the end of the run nothing may move
            // it, neither the three empty texts nor the two printed ones.
            y = report.YPos();
            engine.PrintTab(0, "");
            engine.PrintTabNewLine(0, "", true);
            engine.PrintTabNewLine(0, "Label", "", true);
            EXPECT_DOUBLE_EQ(report.YPos(), y);
            engine.PrintTab(0, "X");
            EXPECT_DOUBLE_EQ(report.YPos(), y);
            engine.PrintTab(0, "Y");
            EXPECT_DOUBLE_EQ(report.YPos(), y);
        }));
        const ReportOp* x = TextOp(Page(), "X");
        const ReportOp* second = TextOp(Page(), "Y");
        ASSERT_TRUE(x && second);
        EXPECT_DOUBLE_EQ(x->rect.top(), y);   // the baseline
        EXPECT_DOUBLE_EQ(second->rect.top(), y);
        // and the rules of its cell keep clear of it
        const QFontMetricsF metrics(ReportFont(Page().fonts.at(size_t(x->font))), ReportMeasuringDevice());
        // Font metrics come in units of the measuring device, so they are divided by its
        // resolution to get inches, the unit of the page. The text covers the band from its ascent
        // above the baseline to its descent below it.
        const double top = y - metrics.ascent() / kReportMeasureDpi;
        const double bottom = y + metrics.descent() / kReportMeasureDpi;
        for (const ReportOp* rule : Ops(Page(), ReportOpKind::Line)) {
            // Normalizing makes the test independent of the direction a line was drawn in. Only
            // level rules that pass over the start of X are looked at, and those of the row above
            // count too. A rule exactly on the edge of the band is accepted.
            const QRectF line = rule->rect.normalized();
            if (line.height() == 0 && line.left() <= x->rect.left() && line.right() > x->rect.left()) {
                EXPECT_FALSE(line.top() > top && line.top() < bottom) << "rule at " << line.top();
            }
        }
    }
}

TEST_F(EngineFixture, OneColumnLineBoxesEveryCell)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        engine.SetEvenTabs(3, pjLeft, blAll);
        // The text goes to column 2, while columns 1 and 3 stay empty but still get their boxes.
        // This is the opposite of printing an empty text in a tab, which draws nothing.
        engine.PrintTabNewLineOneCol(0, 2, "middle", true);
    }));
    const ReportPage& page = Page();
    ASSERT_EQ(Texts(page).filter("middle").size(), 1);
    const ReportOp* text = TextOp(page, "middle");
    const double tabWidth = (8.5 - 0.5) / 3;   // margins clamped to the 0.25 inch waste
    // With 8.0 / 3 = 2.667 inches to a tab, the second cell starts at 2.917 and its text at 2.967.
    EXPECT_NEAR(text->rect.left(), 0.25 + tabWidth + 0.05, 1e-6);
    EXPECT_EQ(Ops(page, ReportOpKind::Line).size(), 12u);
    const std::vector<double> xs = VerticalLines(page);
    // The cell edges lie at 0.25, 2.917, 5.583 and 8.25. The two inner ones belong to two cells
    // each, so the test asks only that each edge is found, not how often.
    for (double edge : {0.25, 0.25 + tabWidth, 0.25 + 2 * tabWidth, 8.25})
        EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [&](double x) { return std::abs(x - edge) < 1e-6; }))
            << edge;
}

TEST_F(EngineFixture, TextPastTheLastTabOrTheMarginIsNotLost)
{
    engine.ReportMarginRight = 1.0f;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // With the right margin at 1.0 the last tab ends at 8.5 - 1.0 = 7.5, which is where a text
        // that finds no tab left has to start.
        engine.SetEvenTabs(2, pjRight, blNone);
        engine.PrintTab(0, "one");
        engine.PrintTab(0, "two");
        engine.PrintTab(0, "three");      // no third tab: printed at the cursor
        report.NewLine();
        // The two calls differ in the width they justify to: the first stops at the report's right
        // margin, the second goes by the whole page and so ends further right.
        engine.ReportWidthRight(blNone, "right edge");
        engine.FullPageRight("page edge");
    }));
    const ReportPage& page = Page();
    const ReportOp* two = TextOp(page, "two");
    const ReportOp* three = TextOp(page, "three");
    ASSERT_TRUE(two && three);
    EXPECT_NEAR(three->rect.left(), 7.5, 1e-6);   // right after the second cell
    const ReportOp* right = TextOp(page, "right edge");
    const ReportOp* pageEdge = TextOp(page, "page edge");
    ASSERT_TRUE(right && pageEdge);
    EXPECT_LT(right->rect.left(), 7.5 - 0.05);
    EXPECT_GT(pageEdge->rect.left(), right->rect.left());
}

TEST_F(EngineFixture, WholeWidthTextsUseOneTabAndKeepTheCallersTabs)
{
    engine.ReportMarginLeft = 1.0f;
    engine.ReportMarginRight = 1.0f;
    double centredWidth = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // Measured inside the run, where the report and its font exist, and needed later to work
        // out where a centred text should begin.
        centredWidth = report.TextWidth("centred");
        engine.SetEvenTabs(2, pjLeft, blNone);
        engine.FullPageLeft(blAll, "full left");
        engine.ReportWidthCenter(blBottom, "report centre");
        engine.FullPageCenter("centred");
        // Each whole-width call puts a single tab of its own in place while it prints. Finding two
        // tabs again, the first at the 1.0 inch margin, shows that the caller's set was put back
        // and not just any set.
        EXPECT_EQ(report.TabCount(), 2);
        EXPECT_DOUBLE_EQ(report.GetTab(1)->Position, 1.0);
        engine.NewLinePageCenter("");
        engine.NewLinePageCenter("next line");
        engine.ReportWidthDateSignature(blNone);
    }));
    const ReportPage& page = Page();
    EXPECT_NEAR(TextOp(page, "full left")->rect.left(), 0.25 + 0.05, 1e-6);
    const ReportOp* centre = TextOp(page, "report centre");
    const ReportOp* centred = TextOp(page, "centred");
    EXPECT_NEAR(centred->rect.left(), 0.25 + 4.25 - centredWidth / 2, 1e-6);
    EXPECT_GT(centre->rect.left(), 1.0);
    EXPECT_EQ(Texts(page).filter("Page: 1").size(), 1);
    EXPECT_EQ(TextOp(page, "next line")->rect.top() > centred->rect.top(), true);
    // the full-page box has four lines, the centred text only its bottom line
    EXPECT_EQ(Ops(page, ReportOpKind::Line).size(), 5u);
}

TEST_F(EngineFixture, UntabbedLineUsesItsOwnFontOverTheReportWidth)
{
    EXPECT_EQ(engine.Title->GetText(), "Untitled");
    engine.ReportMarginLeft = 1.0f;
    engine.ReportMarginRight = 1.0f;
    QORFont font;
    QFont courier(QStringLiteral("Courier New"), 14);
    font.Font()->SetFont(courier);
    font.SetJustify(pjRight);
    font.SetBoxLines(blBottom);
    double width = 0;
    double rightEdge = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        engine.SetEvenTabs(3, pjLeft, blNone);
        // The edge is read during the run, together with the tabs, and carried out for the check
        // on the page.
        rightEdge = engine.GetReportLeft() + engine.GetReportWidth();
        const double lineBefore = report.YPos();
        engine.PrintUntabbedLine("right edge", &font);
        EXPECT_GT(report.YPos(), lineBefore);
        EXPECT_EQ(report.TabCount(), 3);  // the caller's tabs are back
        // The text was printed in the line's own font, not the report's, so its width has to be
        // measured in that font. Push and pop keep the report's font unchanged around the
        // measurement.
        report.PushFont();
        report.AssignFont(courier);
        width = report.TextWidth("right edge");
        report.PopFont();
    }));
    const ReportPage& page = Page();
    const ReportOp* text = TextOp(page, "right edge");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(page.fonts[text->font].family(), "Liberation Mono");  // Courier New, mapped
    // right-justified inside the tab's 0.05 inch margin at the report's right edge
    EXPECT_NEAR(text->rect.left(), rightEdge - 0.05 - width, 1e-3);
    // The line's font asks for a bottom line only, so one rule is drawn, and the three tabs of the
    // caller add none.
    EXPECT_EQ(Ops(page, ReportOpKind::Line).size(), 1u);
}

TEST_F(EngineFixture, HeaderOnPageThreeShowsPageAndStartDate)
{
    // The header prints today's date, so the clock is fixed before the run to make the text
    // predictable.
    Script().SetNow(EncodeDate(2026, 3, 13));
    engine.ReportMarginLeft = 0.5f;
    engine.ReportMarginRight = 0.5f;
    QFont big("Arial");
    big.setPointSize(16);
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // The report starts on page 1, and two new pages bring it to page 3, the number the header
        // must show.
        report.NewPage();
        report.NewPage();
        // The line height follows the font, so comparing it before and after shows whether the 16
        // point header font was left behind.
        const double line = report.GetLineHeight();
        const double y = report.YPos();
        engine.PrintHeaderPageDate(blBottom, "Inventory", &big);
        EXPECT_DOUBLE_EQ(report.GetLineHeight(), line);   // font and tabs come back
        EXPECT_GT(report.YPos(), y);
        // Three empty texts and no font must be accepted and add nothing; the exact list of texts
        // and the single rule checked below would show any trace of it.
        engine.PrintHeader(blNone, "", "", "", nullptr);  // nothing at all
    }));
    const ReportPage& page = Page(3);
    EXPECT_EQ(Texts(page), QStringList({"Page: 3", "Inventory", "Printed: 03/13/2026"}));
    EXPECT_NEAR(TextOp(page, "Page: 3")->rect.left(), 0.55, 1e-6);
    const ReportOp* printed = TextOp(page, "Printed: 03/13/2026");
    EXPECT_LT(printed->rect.left(), 8.0);
    // The font passed in is used for the date as well, not for the title alone.
    EXPECT_EQ(page.fonts.at(size_t(printed->font)).pointSizeF(), 16);
    EXPECT_EQ(Ops(page, ReportOpKind::Line).size(), 1u);   // the title's bottom line
}

TEST_F(EngineFixture, TextAnchoredByItsVerticalReference)
{
    // Pairs a vertical reference with the baseline that a text placed at 1.0 inch must end up on.
    struct Case {
        int vertical;
        double baseline;
    };
    // Filled during the run because the baselines depend on the metrics of the font in use, and
    // read again after it when the page can be checked.
    std::vector<Case> expected;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        engine.SetFont("Arial", 12, false);
        const double ascent = report.AscentHeight();
        // Positions grow downwards, so the distances from top and middle to the baseline, and from
        // baseline to bottom, are all positive.
        const double lineTopToBaseline = report.FontBaseline() - report.LineTop();
        const double baselineToBottom = report.LineBottom() - report.FontBaseline();
        const double middleToBaseline = report.FontBaseline() - report.LineMiddle();
        // Reference 3 puts the top of the line at 1.0, so the baseline falls below it; 0 puts the
        // bottom there, so the baseline lies above; 1 puts the middle there. With 2 and 7 the
        // baseline itself is at 1.0.
        for (const Case& c : {Case{3, 1.0 + lineTopToBaseline}, Case{2, 1.0}, Case{7, 1.0},
                              Case{0, 1.0 - baselineToBottom}, Case{1, 1.0 + middleToBaseline}}) {
            engine.PrintXY(2.0f, 1.0f, c.vertical, QString("v%1").arg(c.vertical), nullptr);
            EXPECT_NEAR(report.FontBaseline(), 1.0, 1e-9) << c.vertical;   // baseline put back
            EXPECT_EQ(report.LineAnchor(), laBaseline);
            expected.push_back(c);
        }
        // The three references differ, so that one taken for another shows.
        EXPECT_GT(lineTopToBaseline, middleToBaseline + 0.01);
        EXPECT_GT(baselineToBottom, 0.01);
        (void)ascent;
    }));
    const ReportPage& page = Page();
    // Without this count an interrupted run would leave the list short and the loop below would
    // check too little.
    ASSERT_EQ(expected.size(), 5u);
    for (const Case& c : expected) {
        const ReportOp* printed = TextOp(page, QString("v%1").arg(c.vertical));
        ASSERT_NE(printed, nullptr) << c.vertical;
        EXPECT_NEAR(printed->rect.top(), c.baseline, 1e-9) << c.vertical;
    }
}

TEST_F(EngineFixture, JustifiedAndBlankLines)
{
    double rightWidth = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        rightWidth = report.TextWidth("right");
        report.GotoXY(2.0, 3.0);
        const double x0 = report.XPos();
        const double y0 = report.YPos();
        // A coordinate of -1 means the cursor's own, so the label starts at 2.0. The blank takes
        // its full 3 inches whatever the length of label and value, which leaves the cursor at
        // 5.0.
        engine.FillInBlank(-1, -1, 3.0f, "Name:", "", "Jane Doe");
        EXPECT_NEAR(report.XPos(), x0 + 3.0, 1e-6);

        report.GotoXY(1.0, 5.0);
        // Print leaves the cursor where it was, unlike FillInBlank. With an invalid colour the
        // text is printed in the current one.
        engine.Print(-1, -1, "here", QColor());
        EXPECT_DOUBLE_EQ(report.XPos(), 1.0);
        EXPECT_DOUBLE_EQ(report.YPos(), 5.0);
        // Only x is given here, so the text stays on the line at 5.0. The red applies to this text
        // alone and the font is black again afterwards.
        engine.Print(4.0f, -1, "red", QColor(Qt::red));
        EXPECT_EQ(report.FontColor(), QColor(Qt::black));

        report.GotoXY(1.0, 6.0);
        // The 2 inches run from the cursor at 1.0 to 3.0, and the text has to end there: its left
        // edge is 3.0 less its width.
        engine.PrintJustified(pjRight, 2.0f, "right");
        report.GotoXY(1.0, 6.5);
        // The value lies outside the known justifications. Such a text is left out, not printed
        // with some default.
        engine.PrintJustified(TPrintJustify(9), 2.0f, "never");
        (void)y0;
    }));
    const ReportPage& page = Page();
    const ReportOp* label = TextOp(page, "Name:");
    const ReportOp* value = TextOp(page, "Jane Doe");
    ASSERT_TRUE(label && value);
    EXPECT_NEAR(label->rect.left(), 2.0, 1e-9);
    const QStringList texts = Texts(page);
    const int underscores = int(texts.filter("_").size());
    EXPECT_GE(underscores, 1);
    // the value starts where the underscores start, right after the label
    const ReportOp* firstUnderscore = TextOp(page, "_");
    EXPECT_NEAR(value->rect.left(), firstUnderscore->rect.left(), 1e-6);
    EXPECT_NEAR(TextOp(page, "here")->rect.left(), 1.0, 1e-9);
    EXPECT_EQ(TextOp(page, "red")->color, QColor(Qt::red));
    EXPECT_NEAR(TextOp(page, "right")->rect.left(), 3.0 - rightWidth, 1e-9);
    EXPECT_EQ(TextOp(page, "never"), nullptr);
}

TEST_F(EngineFixture, StringBlocksDropATrailingEmptyLine)
{
    TStringList lines;
    lines.Add("first line");
    lines.Add("second line");
    lines.Add("");
    // The message must be announced before the call that raises it. Outside a run there is no
    // report: printing gives the message, and the height is zero.
    Script().ExpectMessage(": unable to print strings w/o BaseReport");
    engine.PrintStrings(pjLeft, 1, 1, 5, &lines, nullptr);
    EXPECT_EQ(engine.PrintStringsHeight(&lines, nullptr), 0.0f);
    double firstWidth = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        firstWidth = report.TextWidth("first line");
        // PrintStringsHeight removes the trailing empty line from the very list it is given, hence
        // the copy. The height then covers two lines, not three.
        TStringList copy = lines;
        const float height = engine.PrintStringsHeight(&copy, nullptr);
        EXPECT_EQ(copy.Count(), 2);
        EXPECT_NEAR(height, 2 * report.GetLineHeight(), 1e-6);
        // The block starts at 2.0 inches down and lies between 1.0 and 5.0, so each line is
        // centred on 3.0. Like the height, printing shortens the caller's list, as the count after
        // the run shows.
        engine.PrintStrings(pjCenter, 2.0, 1.0, 5.0, &lines, nullptr);
    }));
    EXPECT_EQ(lines.Count(), 2);
    const ReportPage& page = Page();
    EXPECT_EQ(Texts(page), QStringList({"first line", "second line"}));
    const ReportOp* first = TextOp(page, "first line");
    EXPECT_NEAR(first->rect.top(), 2.0, 1e-9);
    EXPECT_NEAR(first->rect.left(), 3.0 - firstWidth / 2, 1e-9);
    EXPECT_GT(TextOp(page, "second line")->rect.top(), 2.0);
}

// Adds a table of places to the engine, so that tests can print from fields. Records are added
// first and the table is opened afterwards.
class EngineTableTest : public EngineFixture {
protected:
    void Add(const QStringList& values) { tables.AddPlace(values); }
    std::unique_ptr<QORTable> Table() { return tables.Open(); }

    qor::test::AddressTables tables;
    // These two are references into tables and so must be declared after it, because members are
    // initialized in the order of their declaration.
    TempFolder& folder = tables.folder;
    std::shared_ptr<db::Database>& database = tables.database;
};

TEST_F(EngineTableTest, TabListKeepsValuesInTheirColumns)
{
    for (const char* name : {"A", "", "C", "D", "E", "F", "G"})
        Add({QString::fromLatin1(name)});
    auto table = Table();
    ASSERT_TRUE(Run([&](TBaseReport&) {
        engine.SetEvenTabs(3, pjLeft, blNone);
        engine.PrintTabList(0, table.get(), table->FindField("Name"));
        // Without a table and a field the call prints nothing and must not fail.
        engine.PrintTabList(0, nullptr, nullptr);
    }));
    const ReportPage& page = Page();
    EXPECT_EQ(Texts(page), QStringList({"A", "C", "D", "E", "F", "G"}));
    // lines of 3, 3 and 1 records; the empty second record prints nothing and leaves its tab
    // to the next value, yet counts as one of the first line's cells
    const double firstColumn = TextOp(page, "A")->rect.left();
    // The report is 8.0 inches wide inside the default margins, so a column takes 2.667. C is the
    // third record but prints in the second column, while D starts the second line in the first.
    const double columnWidth = 8.0 / 3;
    EXPECT_NEAR(TextOp(page, "C")->rect.left(), firstColumn + columnWidth, 1e-6);
    EXPECT_NEAR(TextOp(page, "D")->rect.left(), firstColumn, 1e-9);
    EXPECT_NEAR(TextOp(page, "G")->rect.left(), firstColumn, 1e-9);
    EXPECT_NEAR(TextOp(page, "F")->rect.left(), firstColumn + 2 * columnWidth, 1e-6);
    EXPECT_DOUBLE_EQ(TextOp(page, "A")->rect.top(), TextOp(page, "C")->rect.top());
    EXPECT_LT(TextOp(page, "C")->rect.top(), TextOp(page, "D")->rect.top());
    EXPECT_DOUBLE_EQ(TextOp(page, "D")->rect.top(), TextOp(page, "F")->rect.top());
    EXPECT_LT(TextOp(page, "F")->rect.top(), TextOp(page, "G")->rect.top());
}

TEST_F(EngineTableTest, AddressBlockClosesUpOverEmptyLines)
{
    Add({"Hillside Chapel", "Pat Lee", "12 Oak St", "", "", "555-0100"});
    // City, state and zip are set in the database directly, before the table is opened, so that
    // the opened table reads them.
    database->ExecuteNative("UPDATE Places SET City = 'Salem', State = 'OR', Zip = '97301'");
    auto table = Table();
    // The expected line is taken from the field itself, which keeps the test independent of how
    // the three parts are joined.
    const QString cityLine = table->FindField("CityStateZip")->DisplayText();
    ASSERT_TRUE(cityLine.startsWith("Salem")) << cityLine.toStdString();
    ASSERT_TRUE(Run([&](TBaseReport&) {
        // The texts below show what the flags do: the first adds the person's name under the
        // place, the second adds the phone number at the end. Without a table nothing is printed.
        engine.PrintAddress(1.0f, 1.5f, table.get(), false, true);
        engine.PrintAddress(4.0f, 1.5f, table.get(), true, false);
        engine.PrintAddress(6.0f, 1.5f, nullptr, true, true);
    }));
    const ReportPage& page = Page();
    EXPECT_EQ(Texts(page), QStringList({"Hillside Chapel", "12 Oak St", cityLine, "555-0100",
                                        "Hillside Chapel", "Pat Lee", "12 Oak St", cityLine}));
    const auto ops = Ops(page, ReportOpKind::Text);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(ops[i]->rect.left(), 1.5, 1e-9);
    // The distance between the first two lines is the normal line step. The city line and the
    // phone must be the same step apart.
    const double step = ops[1]->rect.top() - ops[0]->rect.top();
    EXPECT_NEAR(ops[3]->rect.top() - ops[2]->rect.top(), step, 1e-9);   // no gap for Address2
    EXPECT_NEAR(ops[0]->rect.top(), 1.0, 1e-9);
}

TEST_F(EngineTableTest, MoneyIntoTheNextTab)
{
    Add({"Vault"});
    auto table = Table();
    ASSERT_TRUE(Run([&](TBaseReport&) {
        engine.SetEvenTabs(2, pjRight, blNone);
        engine.PrintTabMoney(table->FindField("Name"));   // not a money field: an empty cell
        engine.PrintTab(0, "after");
    }));
    const ReportPage& page = Page();
    EXPECT_EQ(Texts(page), QStringList({"after"}));
    // Two tabs over 8.0 inches meet at 0.25 + 4.0 = 4.25, so a text beyond that is in tab 2.
    EXPECT_GT(TextOp(page, "after")->rect.left(), 4.25);   // the empty cell took tab 1
}

TEST_F(EngineTableTest, RtfMemoPrintsBetweenItsEdgesFromTheCursorsLine)
{
    Add({"Chapel", "", "", "", "", "",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 First memo line\\par "
         "Second \\b bold\\b0  line\\tab tabbed\\par}"});
    auto table = Table();
    // The memo belongs to the table, so the table has to stay open for as long as the memo is
    // printed.
    const auto* memo = dynamic_cast<const TMemoField*>(table->FindField("Notes"));
    ASSERT_NE(memo, nullptr);
    // The two overloads word their message differently, and each message is announced just before
    // its call.
    Script().ExpectMessage(": unable to print memos w/o BaseReport");
    engine.PrintRtfField(pjLeft, 1.0f, 5.0f, memo);
    Script().ExpectMessage("unable to print memos w/o BaseReport");
    engine.PrintRtfField(1.0f, 1.0f, 4.0f, pjLeft, memo);
    double after = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // This overload takes left edge, top and width: the memo lies between 1.5 and 1.5 + 4.0 =
        // 5.5 and begins at 2.0 inches down.
        engine.PrintRtfField(1.5f, 2.0f, 4.0f, pjRight, memo);
        after = report.YPos();
        engine.PrintRtfField(pjLeft, 1.0f, 5.0f, nullptr);
    }));
    const ReportPage& page = Page();
    const QString all = Texts(page).join("|");
    EXPECT_TRUE(all.contains("First memo line")) << all.toStdString();
    EXPECT_TRUE(all.contains("bold")) << all.toStdString();
    EXPECT_TRUE(all.contains("tabbed")) << all.toStdString();
    const auto ops = Ops(page, ReportOpKind::Text);
    for (const ReportOp* op : ops) {
        EXPECT_GE(op->rect.left(), 1.5 - 1e-6) << op->text.toStdString();
        EXPECT_LT(op->rect.left(), 5.5) << op->text.toStdString();
        EXPECT_GT(op->rect.top(), 2.0 - 0.5);
    }
    EXPECT_GT(TextOp(page, "First memo line")->rect.left(), 3.0);   // right-justified in 4 inches
    // The cursor ends below the last printed line, so whatever is printed next does not run into
    // the memo.
    EXPECT_GT(after, ops.back()->rect.top());
}

// Labels and envelopes print the name line from the name field each table names: the person
// on a case's people, the deceased on a contract. A field called "Name" is not it.
class AddressNameLine : public ContractFixture {};

TEST_F(AddressNameLine, ComesFromTheTablesOwnNameField)
{
    // One row holds both names, so that a name line taken from the wrong field gives a different
    // text.
    Sql("INSERT INTO PersonEr (PersonName, DeceasedName, DeceasedID, PersonID, CityState) "
        "VALUES ('Mary Lee', 'Doe, John', 77, 5, 'Salem, OR')");
    AddContract("C1", "1001");
    QORErTable people;
    ASSERT_TRUE(people.Open());
    QORArContractTable contracts;
    // The table name has to be set before the table is opened.
    contracts.SetTableName("Atneed");
    ASSERT_TRUE(contracts.Open());
    for (const auto& [table, name] : std::vector<std::pair<QORTable*, QString>>{{&people, "Mary Lee"},
                                                                                {&contracts, "Doe, John"}}) {
        // This fixture has no engine of its own, so each table gets a fresh device, engine and
        // recording render, and no page of the first table can pass for the second's.
        PrinterDeviceScope device;
        PrinterEngine engine;
        RecordingRender render;
        engine.RenderObject = &render;
        engine.DoNativeOutput = false;
        // The table is captured by name with an initializer because a structured binding cannot be
        // captured by reference before C++20.
        engine.OnPrint = [&, table = table](QObject*) { engine.PrintAddress(1.0f, 1.0f, table, false, false); };
        ASSERT_TRUE(engine.Execute());
        const QStringList lines = Texts(render.store.Pages().at(0));
        ASSERT_FALSE(lines.isEmpty()) << table->TableName().toStdString();
        EXPECT_EQ(lines.first(), name);
    }
}

namespace {

// The printed width of a text run, in inches.
double RunWidth(const ReportPage& page, const ReportOp& op)
{
    // Text operations record where a run starts but are not relied on for its width, so the width
    // is measured with the run's own font on the measuring device.
    return QFontMetricsF(page.fonts.at(size_t(op.font)), ReportMeasuringDevice()).horizontalAdvance(op.text) /
           kReportMeasureDpi;
}

QString RtfMemo(const QByteArray& body)
{
    // The body is put into a complete RTF document with Arial at 20 half-points, which is 10
    // points.
    return QString::fromLatin1("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + body + "}");
}

}  // namespace

// Indents are inches on paper whatever device lays the memo out: a paragraph indented an inch
// with its first line back a quarter, printed between 1.0 and 7.5 inches.
TEST_F(EngineTableTest, RtfMemoKeepsItsIndentsAndHidesHiddenText)
{
    // Forty words are more than one line holds, so both paragraphs wrap and have further lines to
    // check.
    const QString words = QString("word ").repeated(40);
    Add({"Chapel", "", "", "", "", "",
         RtfMemo("\\pard\\li1440\\fi-360 Indented " + words.toLatin1() +
                 "\\par\\pard\\li0\\ri2880 Narrow " + words.toLatin1() +
                 "\\par\\pard Dear {\\v <<Salutation>>}friends\\par")});
    auto table = Table();
    const auto* memo = dynamic_cast<const TMemoField*>(table->FindField("Notes"));
    ASSERT_TRUE(Run([&](TBaseReport&) { engine.PrintRtfField(pjLeft, 1.0f, 7.5f, memo); }));
    const ReportPage& page = Page();
    // A line may be recorded as several runs, so the paragraph is found by the word it starts
    // with, not by its whole text.
    const auto lineStarting = [&](const QString& word) -> const ReportOp* {
        for (const ReportOp* op : Ops(page, ReportOpKind::Text))
            if (op->text.startsWith(word))
                return op;
        return nullptr;
    };
    const ReportOp* first = lineStarting("Indented");
    const ReportOp* narrow = lineStarting("Narrow");
    const ReportOp* dear = lineStarting("Dear");
    ASSERT_TRUE(first && narrow && dear);
    EXPECT_NEAR(first->rect.left(), 1.75, 0.01);
    // the paragraph's other lines start at the full indent
    double secondLine = 99, narrowRight = 0;
    for (const ReportOp* op : Ops(page, ReportOpKind::Text)) {
        // Lines below the first one and above the next paragraph are the wrapped ones; the
        // smallest left edge among them is their indent.
        if (op->rect.top() > first->rect.top() + 1e-6 && op->rect.top() < narrow->rect.top())
            secondLine = std::min(secondLine, op->rect.left());
        if (op->rect.top() >= narrow->rect.top() - 1e-6 && op->rect.top() < dear->rect.top() - 1e-6)
            narrowRight = std::max(narrowRight, op->rect.left() + RunWidth(page, *op));
    }
    EXPECT_NEAR(secondLine, 2.0, 0.01);
    EXPECT_LT(narrowRight, 5.5 + 1e-6);   // two inches of right indent
    // The lower bound shows that the text really fills its lines up to the indent; very short
    // lines would pass the upper bound alone.
    EXPECT_GT(narrowRight, 5.0);
    const QString all = Texts(page).join(" ");
    EXPECT_FALSE(all.contains("Salutation")) << all.toStdString();
    EXPECT_TRUE(all.contains("friends"));
}

TEST_F(EngineTableTest, RtfMemoTakesTheEnginesJustification)
{
    Add({"Chapel", "", "", "", "", "", RtfMemo("\\pard One two three four five six seven eight nine ten "
                                                "eleven twelve thirteen fourteen fifteen sixteen seventeen\\par "
                                                "Short\\par")});
    auto table = Table();
    const auto* memo = dynamic_cast<const TMemoField*>(table->FindField("Notes"));
    struct Case {
        TPrintJustify justify;
        double shortLeft;       // where "Short" starts, given its width w (-1: centred, -2: right)
        bool spreadsFirstLine;
    };
    // The memo is printed between 1.0 and 3.0, so a centred line has its middle at 2.0 and a
    // right-justified one its end at 3.0.
    for (const Case& c : {Case{pjLeft, 1.0, false}, Case{pjCenter, -1, false}, Case{pjRight, -2, false},
                          Case{pjBlock, 1.0, true}}) {
        double shortWidth = 0;
        ASSERT_TRUE(Run([&](TBaseReport& report) {
            engine.PrintRtfField(c.justify, 1.0f, 3.0f, memo);
            // Brings the report to the memo's own font, Arial at 10 points, since the width of the
            // word would otherwise be that of another font.
            report.SetFont("Arial", 10);
            shortWidth = report.TextWidth("Short");
        }));
        const ReportPage& page = Page();
        const double expected = c.shortLeft == -1 ? 2.0 - shortWidth / 2 : c.shortLeft == -2 ? 3.0 - shortWidth : 1.0;
        EXPECT_NEAR(TextOp(page, "Short")->rect.left(), expected, 0.02) << c.justify;
        // a justified line is spread word by word to the right edge
        const ReportOp* one = nullptr;
        // A spread line is recorded in several pieces, so the first line is found by its first
        // word and its end by the furthest right edge on the same baseline.
        for (const ReportOp* op : Ops(page, ReportOpKind::Text))
            if (!one && op->text.startsWith("One"))
                one = op;
        ASSERT_NE(one, nullptr);
        double firstLineEnd = 0;
        for (const ReportOp* op : Ops(page, ReportOpKind::Text))
            if (std::abs(op->rect.top() - one->rect.top()) < 1e-6)
                firstLineEnd = std::max(firstLineEnd, op->rect.left() + RunWidth(page, *op));
        // spread to the right edge when justified; this memo's first line leaves a gap otherwise
        if (c.spreadsFirstLine || c.justify == pjRight) {
            EXPECT_NEAR(firstLineEnd, 3.0, 0.01) << c.justify;
        } else if (c.justify == pjLeft) {
            EXPECT_LT(firstLineEnd, 3.0 - 0.02) << c.justify;
        }
        if (c.justify == pjLeft || c.justify == pjBlock) {
            EXPECT_NEAR(one->rect.left(), 1.0, 1e-6);
        }
    }
}

// The PDF of a memo: the indented paragraph starts 1.75 inches from the paper's edge, and the
// hidden tag is not in the text.
TEST_F(EngineTableTest, RtfMemoInThePdf)
{
    Add({"Chapel", "", "", "", "", "",
         RtfMemo("\\pard\\li1440\\fi-360 Indented paragraph\\par\\pard Dear {\\v <<Salutation>>}friends\\par")});
    auto table = Table();
    const auto* memo = dynamic_cast<const TMemoField*>(table->FindField("Notes"));
    engine.OutputKind = 2;
    // The test runs the engine itself, so the print handler is set by hand, and the file name is
    // announced before Execute asks for it.
    engine.OnPrint = [&](QObject*) { engine.PrintRtfField(pjLeft, 1.0f, 7.5f, memo); };
    Script().ExpectSaveFile(folder.File("memo.pdf"));
    ASSERT_TRUE(engine.Execute());
    EXPECT_FALSE(PdfText(folder.File("memo.pdf")).contains("Salutation"));
    QProcess process;
    // With -bbox pdftotext gives each word with its box, and the dash sends the result to standard
    // output. If the program cannot run, the output is empty and the match below fails.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), folder.File("memo.pdf"), QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    // The pattern stays within a single tag, so the xMin it captures is that of the word itself
    // and not of one before it.
    const QRegularExpressionMatch word =
        QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>Indented<")).match(boxes);
    ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
    // The box is given in points, 72 to the inch, so 1.75 inches is 126 points.
    EXPECT_NEAR(word.captured(1).toDouble() / 72.0, 1.75, 0.02);
    // The word must stand alone in its box, with nothing of the hidden tag joined to it.
    EXPECT_TRUE(boxes.contains(">friends<"));
}

