// The tabular report generator: column widths and layouts, cells, subtotal groups, page
// breaks, skipped records, the field slots of a row, messages, and Execute with its dialog.
#include "GeneratorFixture.h"
#include "controls/BusyButton.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorgroupbox.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qormoney.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDateTimeField.h"
#include "platform/rtl/TDateTime.h"
#include "printing/Qorprinterdialogform.h"
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace qor;
using namespace qor::test;

namespace {

// The tests expect a money column to be exactly as wide as this text in the column title font,
// whatever the field's own display width. If the generator's sample amount changes, this text must
// change with it.
const QString kGeneratorMoneyText = QStringLiteral("$9,999,999,999.00");

// The expected width of a text column is measured on a run of X, one more than the field's display
// width. A display width of 24 therefore gives 25 letters.
QString Xs(int count) { return QString(count, QLatin1Char('X')); }

}  // namespace

using ReportGeneratorTest = GeneratorFixture;

// The title font is set before the run because the expected widths are measured in that same font.
// SetColumnTabs leaves its result in stored tab sets rather than in the current tabs, so the test
// restores set 5 for the data rows and set 7 for the total lines before it looks at any tab.
TEST_F(ReportGeneratorTest, ColumnsAreMeasuredInTheColumnTitleFontAndLaidOutInTwoTabSets)
{
    Add({"East", "Boston", "Widget", 10, 4, 0, 3});
    generator.LoopTable = &Sales();
    generator.ColumnTitleFont->Font()->SetName("Times New Roman");
    generator.ColumnTitleFont->Font()->SetSize(14);
    const QFont titleFont = generator.ColumnTitleFont->Font()->Font();
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        EXPECT_EQ(generator.AddColumn(Field("Amount"), "Amount", "", false), 0);
        EXPECT_EQ(generator.AddColumn(Field("Item"), "Item", "", false), 1);
        EXPECT_EQ(generator.AddColumn(Field("Qty"), "Qty", "", false), 2);
        generator.SetColumnTabs();
        const double money = MeasuredWidth(titleFont, kGeneratorMoneyText);
        const double item = MeasuredWidth(titleFont, Xs(Field("Item")->DisplayWidth() + 1));
        EXPECT_NEAR(generator.Columns[0]->Width, money, 1e-9);
        EXPECT_NEAR(generator.Columns[1]->Width, item, 1e-9);
        EXPECT_EQ(report.TabCount(), 0);   // the tabs in force before are back

        // A failed ASSERT inside this lambda leaves just the lambda, not the test. It still keeps
        // the GetTab calls below from running on a tab set that was not restored.
        ASSERT_TRUE(report.RestoreTabs(5));
        ASSERT_EQ(report.TabCount(), 3);
        EXPECT_NEAR(report.GetTab(1)->Position, generator.GetReportLeft(), 1e-9);
        EXPECT_NEAR(report.GetTab(2)->Position, report.GetTab(1)->Right(), 1e-9);
        const TPrintJustify dataJustify[] = {pjRight, pjLeft, pjRight};   // money, text, integer
        for (int tab = 1; tab <= 3; ++tab) {
            EXPECT_EQ(report.GetTab(tab)->Justify, dataJustify[tab - 1]) << tab;
            EXPECT_EQ(report.GetTab(tab)->BoxLines, blAll);
            EXPECT_EQ(report.GetTab(tab)->Margin, 5);
        }

        // With three label columns and three columns in the table, the label cell takes the full
        // table width. The two tabs after it shrink to width 0 at its right edge and keep only
        // their top and bottom lines, so no stray vertical rules appear there.
        ASSERT_TRUE(report.RestoreTabs(7));
        EXPECT_EQ(report.GetTab(3)->Justify, pjLeft);   // integers are not right-aligned on total lines
        EXPECT_NEAR(report.GetTab(1)->Width, generator.TableWidth, 1e-6);   // three label columns
        for (int tab = 2; tab <= 3; ++tab) {
            EXPECT_EQ(report.GetTab(tab)->Width, 0);
            EXPECT_EQ(report.GetTab(tab)->BoxLines, blTop | blBottom);
            EXPECT_NEAR(report.GetTab(tab)->Position, report.GetTab(1)->Right(), 1e-9);
        }
    }));
}

// One column may shrink, and it takes up the whole difference between table and report width in
// either direction. The other two must keep their measured widths in all the cases, so the
// expected values follow from plain addition.
TEST_F(ReportGeneratorTest, ShrinkableColumnsFitTheTableToTheReportWidth)
{
    Add({"East", "Boston", "Widget", 10});
    generator.LoopTable = &Sales();
    // A display width of 24 makes the city column wide enough to lose a full inch in the first
    // case and still stay above the half-inch floor.
    Field("City")->SetDisplayWidth(24);
    const QFont font = generator.ColumnTitleFont->Font()->Font();
    const double money = MeasuredWidth(font, kGeneratorMoneyText);
    const double item = MeasuredWidth(font, Xs(Field("Item")->DisplayWidth() + 1));
    const double city = MeasuredWidth(font, Xs(25));
    const double total = money + item + city;
    struct Case {
        const char* name;
        bool shrinkable;
        double tooWide;           // table width minus report width
        // In the second case the table is too wide by all of the column but 0.2 inch. Shrinking
        // would leave 0.2, the floor raises that to 0.5, and the table then overshoots the report
        // by 0.3 inch.
        double expectedCity;      // width of the third column, the only one that may shrink
    };
    const Case cases[] = {
        {"one inch too wide", true, 1.0, city - 1.0},
        {"never below half an inch", true, city - 0.2, 0.5},
        {"narrower widens to fill", true, -1.0, city + 1.0},
        {"no shrinkable column keeps its width", false, 1.0, city},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The right margin is worked back from the wanted report width: page width 8.5 less the
        // left margin of 0.25 less the width of the table without its excess. A tooWide of -1
        // makes the report an inch wider than the table. Rounding to float is why the values that
        // depend on this margin are compared to 1e-5 and not 1e-6.
        generator.ReportMarginRight = float(8.5 - 0.25 - (total - c.tooWide));
        ASSERT_TRUE(Run([&](TBaseReport& report) {
            generator.AddColumn(Field("Amount"), "Amount", "", false);
            generator.AddColumn(Field("Item"), "Item", "", false);
            generator.AddColumn(Field("City"), "City", "", c.shrinkable);
            generator.SetColumnTabs();
            EXPECT_NEAR(generator.Columns[0]->Width, money, 1e-6);
            EXPECT_NEAR(generator.Columns[1]->Width, item, 1e-6);
            EXPECT_NEAR(generator.Columns[2]->Width, c.expectedCity, 1e-5);
            report.RestoreTabs(5);
            const double right = report.GetTab(3)->Right();
            // The table ends exactly at the right edge only if a column could absorb the whole
            // difference. At the half-inch floor, or without a shrinkable column, it overshoots by
            // 0.3 or 1 inch, both well above the 0.1 asked for below.
            if (c.shrinkable && c.expectedCity > 0.5) {
                EXPECT_NEAR(right, generator.GetReportRight(), 1e-5);
            } else {
                EXPECT_GT(right, generator.GetReportRight() + 0.1);   // runs past the edge
            }
            // PrintReport is not called here, so the columns are cleared by hand. The next case
            // expects its own three columns in slots 0 to 2 again.
            generator.ClearColumns();
        }));
    }
}

// The half-inch floor also reaches a column that is not shrinkable itself, as long as another
// column in the table is. Here Item is measured on two letters and would be narrower, and the
// shrinkable City column brings the floor into force.
TEST_F(ReportGeneratorTest, NarrowColumnsAreRaisedToHalfAnInchWhenAnyColumnShrinks)
{
    database->ExecuteNative("INSERT INTO Sales (Item) VALUES ('A')");
    generator.LoopTable = &Sales();
    Field("Item")->SetDisplayWidth(1);
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Item"), "I", "", false);
        generator.AddColumn(Field("City"), "City", "", true);
        generator.SetColumnTabs();
        EXPECT_DOUBLE_EQ(generator.Columns[0]->Width, 0.5);
    }));
}

// The cells are checked on a bare QORReportColumnField, without a run. PrintColumn takes a row
// type and a field slot: row type 0 reads the current record, and a higher row type reads the sum
// kept for that level.
TEST_F(ReportGeneratorTest, CellsFollowTheKindOfTheColumn)
{
    Add({"East", "Boston", "Widget", 200, 150, 800, 7});
    Add({"East", "Boston", "Free", 0, 12.5, 0, 1});
    QORTable& sales = Sales();
    struct Case {
        const char* name;
        // Kind 0 prints money, 1 value less cost, 2 that profit as a share of the value, 3 the
        // value itself as a percentage, and 4 the value as a share of the base. For kind 5 the
        // table expects the field's own text. On the first record, profit is 200 - 150 = 50,
        // margin is 50 / 200 = 25% and percent of base is 200 / 800 = 25%.
        int kind;
        const char* value;
        const char* second;     // cost for profit and margin, base for percent of base
        // Record 1 has an amount and a base of 0 and a cost of 12.50, so it drives the zero cases.
        // Margin and percent of base then print an empty cell instead of dividing by zero, and
        // percent of base is also empty when just the value is 0.
        int record;             // 0 or 1
        QString expected;
    };
    const Case cases[] = {
        {"money", 0, "Amount", nullptr, 0, "$200.00"},
        {"profit", 1, "Amount", "Cost", 0, "$50.00"},
        {"profit of a value of 0 is the negated cost", 1, "Amount", "Cost", 1, "-$12.50"},
        {"margin", 2, "Amount", "Cost", 0, "25.00%"},
        {"margin of a value of 0", 2, "Amount", "Cost", 1, ""},
        {"percent", 3, "Amount", nullptr, 0, "200.00%"},
        {"percent of base", 4, "Amount", "Base", 0, "25.00%"},
        {"percent of a base of 0", 4, "Cost", "Base", 1, ""},
        {"percent of base of a value of 0", 4, "Amount", "Cost", 1, ""},
        {"text", 5, "Item", nullptr, 0, "Widget"},
        {"whole number", 5, "Qty", nullptr, 0, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields read the table's current record, so the cursor must be placed before
        // PrintColumn is called. Going back to the first record makes the cases independent of
        // their order.
        sales.First();
        if (c.record == 1)
            sales.Next();
        QORReportColumnField column;
        column.SetField(Field(c.value), 0);
        column.Kind = c.kind;
        (c.kind == 4 ? column.BaseField : column.CostField) = c.second ? Field(c.second) : nullptr;
        EXPECT_EQ(column.PrintColumn(QorRowType(0), 0), c.expected);
        // Slot 1 was never given a field. It must yield an empty text without a message, which is
        // what lets a column have fewer lines than its neighbours.
        EXPECT_EQ(column.PrintColumn(QorRowType(0), 1), "");   // an empty slot
    }
    // Total lines use the sums of their level; text columns stay empty there.
    QORReportColumnField money;
    money.SetField(Field("Amount"), 0);
    money.Kind = 0;
    // The sums are indexed by row type. Two different values are stored so that reading the wrong
    // level would show up.
    money.ValueSum[3] = Currency(1234.5);
    money.ValueSum[2] = Currency(7);
    EXPECT_EQ(money.PrintColumn(QorRowType(3), 0), "$1,234.50");
    EXPECT_EQ(money.PrintColumn(QorRowType(2), 0), "$7.00");
    // The average is the sum divided by the line count, 10 / 4 = 2.50. A count of 0 gives "N/A"
    // instead of a division by zero.
    EXPECT_EQ(money.ColumnAverage(Currency(10), 4), "$2.50");
    EXPECT_EQ(money.ColumnAverage(Currency(10), 0), "N/A");
    QORReportColumnField text;
    // Kind is left at its default here. Such a column prints nothing on total and average lines,
    // even though Qty is a number.
    text.SetField(Field("Qty"), 0);
    EXPECT_EQ(text.PrintColumn(QorRowType(3), 0), "");
    EXPECT_EQ(text.ColumnAverage(Currency(10), 4), "");
    // The expectation has to be queued before the call that raises the message. Slot 5 lies past
    // the slots a column has, so PrintColumn reports it and returns an empty text.
    Script().ExpectMessage("too many fields in Report Generator column");
    EXPECT_EQ(money.PrintColumn(QorRowType(0), 5), "");
}

// The records are sorted by region and then city, because a group ends where the value of its
// field changes from one record to the next. City is the inner level, so its totals come before
// those of the region. The fourth record changes both fields at once and shows the order in which
// the two levels close and open.
TEST_F(ReportGeneratorTest, TwoSubtotalLevelsPrintHeadingsTotalsAndAverages)
{
    Add({"East", "Boston", "A", 10});
    Add({"East", "Boston", "B", 20});
    Add({"East", "", "C", 5});
    Add({"West", "Salem : OR", "D", 7});
    generator.LoopTable = &Sales();
    generator.ShowSubtotal1Heading = generator.ShowSubtotal2Heading = true;
    generator.ShowSubtotal1Total = generator.ShowSubtotal2Total = true;
    generator.ShowSubtotal1Average = generator.ShowSubtotal2Average = true;
    generator.ShowReportTotal = generator.ShowReportAverage = true;
    // Columns and group fields are set inside the run and just before PrintReport, which clears
    // them again when it ends.
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Region"), "Region", "", true);
        generator.AddColumn(Field("City"), "City", "", true);
        generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.Subtotal1Field = Field("Region");
        generator.Subtotal2Field = Field("City");
        generator.PrintReport();
    }));
    // East sums to 10 + 20 + 5 = 35 over 3 lines, which averages to 11.67 after rounding. An empty
    // city is named "Unspecified" in the heading and "Unspecified City" in the totals, and its
    // empty data cell is missing from the line. A heading keeps the whole value "Salem : OR",
    // while the total label stops before the colon. The new city's heading is printed ahead of the
    // old region's total lines.
    const std::vector<QStringList> expected = {
        {"Region", "City", "Item", "Amount"},
        {"City: Boston"},
        {"Region: East"},
        {"East", "Boston", "A", "$10.00"},
        {"East", "Boston", "B", "$20.00"},
        {"Total: Boston", "$30.00"},
        {"Avg: Boston (2 lines) ", "$15.00"},
        {"City: Unspecified"},
        {"East", "C", "$5.00"},
        {"Total: Unspecified City", "$5.00"},
        {"Avg: Unspecified City (1 lines) ", "$5.00"},
        {"City: Salem : OR"},
        {"Total: East", "$35.00"},
        {"Avg: East (3 lines) ", "$11.67"},
        {"Region: West"},
        {"West", "Salem : OR", "D", "$7.00"},
        {"Total: Salem", "$7.00"},
        {"Avg: Salem (1 lines) ", "$7.00"},
        {"Total: West", "$7.00"},
        {"Avg: West (1 lines) ", "$7.00"},
        {"Report Total (4 lines)", "$42.00"},
        {"Report Avg. (4 lines)", "$10.50"},
    };
    // BodyLines leaves out the title header, so the list starts with the column titles. Comparing
    // the complete list also catches extra lines and a changed order.
    EXPECT_EQ(BodyLines(), expected);
    // The run leaves no groups behind.
    EXPECT_EQ(generator.Subtotal1Field, nullptr);
    // The heading field was not set in this test and must still be null afterwards. A group field
    // left over here would split the next report into groups it did not ask for.
    EXPECT_EQ(generator.Subtotal2HeadingField, nullptr);
    EXPECT_EQ(generator.Subtotal1Value, "");
    EXPECT_EQ(generator.Columns[0], nullptr);
}

// The rows are grouped by Region but the label is taken from City, so the total reads "Total:
// Boston" and not "Total: East".
TEST_F(ReportGeneratorTest, AHeadingFieldLabelsTheTotalLines)
{
    Add({"East", "Boston", "A", 10});
    Add({"East", "Boston", "B", 20});
    generator.LoopTable = &Sales();
    generator.ShowSubtotal1Total = true;
    // The default of three label columns would cover this two-column table completely and leave no
    // cell for the amount.
    generator.TotalLabelColumns = 1;
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.Subtotal1Field = Field("Region");
        generator.Subtotal1HeadingField = Field("City");
        generator.PrintReport();
    }));
    EXPECT_EQ(BodyLines().back(), QStringList({"Total: Boston", "$30.00"}));
}

// With no records the titles and both report lines still appear. Margin and percent columns have
// no sum to show, so the total line holds two amounts for five columns. The average line carries a
// single "N/A".
TEST_F(ReportGeneratorTest, AnEmptyLoopTablePrintsTitlesAndTotalsOfNothing)
{
    generator.LoopTable = &Sales();
    generator.ShowReportTotal = generator.ShowReportAverage = true;
    generator.TotalLabelColumns = 1;
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.AddMarginColumn(Field("Amount"), Field("Cost"), "Margin", "", true);
        generator.AddPctColumn(Field("Amount"), Field("Base"), "Share", "", true);
        generator.AddProfitColumn(Field("Amount"), Field("Cost"), "Profit", "", true);
        generator.PrintReport();
    }));
    const std::vector<QStringList> expected = {
        {"Item", "Amount", "Margin", "Share", "Profit"},
        {"Report Total (0 lines)", "$0.00", "$0.00"},
        {"Report Avg. (0 lines)", "N/A"},
    };
    EXPECT_EQ(BodyLines(), expected);
    // The money cells sit in the Amount and Profit columns.
    const std::vector<const ReportOp*> zeros = [&] {
        std::vector<const ReportOp*> found;
        for (const ReportOp* op : Ops(Page(), ReportOpKind::Text))
            if (op->text == "$0.00")
                found.push_back(op);
        return found;
    }();
    ASSERT_EQ(zeros.size(), 2u);
    EXPECT_LT(zeros[0]->rect.left(), zeros[1]->rect.left() - 2.0);
}

// The report total is asked for on purpose, to show that without columns even the total line is
// left out although the table has a record.
TEST_F(ReportGeneratorTest, ARunWithoutColumnsPrintsTheTitleHeaderOnly)
{
    Add({"East", "Boston", "A", 10});
    generator.LoopTable = &Sales();
    generator.ShowReportTotal = true;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(BodyLines().empty());
    EXPECT_EQ(AllLines().front(), QStringList({"Sales Report"}));
}

// The page break comes after the heading of the next group, so "Region: West" is the last line of
// page 1 and page 2 goes from the column titles straight to the row. The last group causes no
// break, which would otherwise leave an empty third page.
TEST_F(ReportGeneratorTest, ANewPageAfterAGroupStartsWithTheNextGroupsFirstRow)
{
    Add({"East", "Boston", "A", 10});
    Add({"East", "Boston", "B", 20});
    Add({"West", "Salem", "C", 5});
    generator.LoopTable = &Sales();
    generator.ShowSubtotal1Heading = true;
    generator.ShowSubtotal1Total = true;
    generator.NewPageAfterSubtotal1 = true;
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Region"), "Region", "", true);
        generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("City"), "City", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.Subtotal1Field = Field("Region");
        generator.PrintReport();
    }));
    ASSERT_EQ(PageCount(), 2);   // none after the last group
    const std::vector<QStringList> first = PageLines(Page(1));
    EXPECT_EQ(first.back(), QStringList({"Region: West"}));
    EXPECT_EQ(first.at(first.size() - 2), QStringList({"Total: East", "$30.00"}));
    const std::vector<QStringList> second = PageLines(Page(2));
    EXPECT_EQ(second.at(0), QStringList({"Sales Report"}));
    // The column titles are the third line of the page, below the title header, and are repeated
    // after the break.
    EXPECT_EQ(second.at(2), QStringList({"Region", "Item", "City", "Amount"}));
    EXPECT_EQ(second.at(3), QStringList({"West", "C", "Salem", "$5.00"}));
    EXPECT_EQ(second.back(), QStringList({"Total: West", "$5.00"}));
}

// The four records combine amounts and costs that are zero, positive and negative, so that each
// option drops a different set. Skipped records must also be missing from the line count in the
// total label, whereas TotalsOnly hides the rows but still counts them.
TEST_F(ReportGeneratorTest, SkippedRecordsAreNeitherPrintedNorCounted)
{
    struct Case {
        const char* name;
        // The options run after the loop has reset the generator's flags, so a case names just
        // what differs from the defaults.
        std::function<void()> options;
        // PrintZeroRows judges a record by its money columns. Without such a column each record
        // counts as zero, so nothing is printed and the count is 0.
        bool moneyColumn;
        QStringList printedItems;
        QString totalLabel;
    };
    const Case cases[] = {
        {"every record", [] {}, true, {"A", "B", "C", "D"}, "Report Total (4 lines)"},
        {"zero rows left out", [this] { generator.PrintZeroRows = false; }, true, {"A", "C", "D"},
         "Report Total (3 lines)"},
        {"zero rows without a money column", [this] { generator.PrintZeroRows = false; }, false, {},
         "Report Total (0 lines)"},
        {"skip if zero", [this] { generator.SkipIfZeroField = Field("Cost"); }, true, {"B", "C", "D"},
         "Report Total (3 lines)"},
        {"skip if positive", [this] { generator.SkipIfPositiveField = Field("Cost"); }, true, {"A", "D"},
         "Report Total (2 lines)"},
        {"totals only", [this] { generator.TotalsOnly = true; }, true, {}, "Report Total (4 lines)"},
    };
    // The fifth value is the cost: 0, 3, 2 and -1. Skip if zero drops A; skip if positive drops B
    // and C but keeps A, whose cost of 0 is not positive, and D.
    Add({"East", "Boston", "A", 10, 0});
    Add({"East", "Boston", "B", 0, 3});
    Add({"East", "Boston", "C", 5, 2});
    Add({"East", "Boston", "D", -4, -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generator.LoopTable = &Sales();
        generator.ShowReportTotal = true;
        generator.TotalLabelColumns = 1;
        generator.PrintZeroRows = true;
        generator.TotalsOnly = false;
        // The same generator serves all the cases. Without this reset, the skip field of one case
        // would go on filtering the records of the next.
        generator.SkipIfZeroField = generator.SkipIfPositiveField = nullptr;
        c.options();
        ASSERT_TRUE(Run([&](TBaseReport&) {
            generator.AddColumn(Field("Item"), "Item", "", true);
            if (c.moneyColumn)
                generator.AddColumn(Field("Amount"), "Amount", "", true);
            generator.PrintReport();
        }));
        QStringList items;
        QString totalLabel;
        for (const QStringList& line : BodyLines()) {
            // The column title line also starts with "Item" and has to be told apart from the
            // rows, or it would be listed as a printed item.
            if (line.first().startsWith("Report Total"))
                totalLabel = line.first();
            else if (line.first() != "Item")
                items << line.first();
        }
        EXPECT_EQ(items, c.printedItems);
        EXPECT_EQ(totalLabel, c.totalLabel);
    }
}

// Label columns hide the amounts beneath them. With one label column both money cells are printed,
// with two just the last, and a request for 9 is cut to the three columns that exist.
TEST_F(ReportGeneratorTest, TheLabelCellSpansAsManyColumnsAsAsked)
{
    Add({"East", "Boston", "A", 10});
    struct Case {
        int labelColumns;
        QStringList totalLine;
    };
    const Case cases[] = {{1, {"Report Total (1 lines)", "$10.00", "$10.00"}},
                          {2, {"Report Total (1 lines)", "$10.00"}},
                          {9, {"Report Total (1 lines)"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labelColumns);
        generator.LoopTable = &Sales();
        generator.ShowReportTotal = true;
        generator.TotalLabelColumns = c.labelColumns;
        double labelWidth = 0;
        double tableWidth = 0;
        ASSERT_TRUE(Run([&](TBaseReport& report) {
            generator.AddColumn(Field("Item"), "Item", "", true);
            generator.AddColumn(Field("Amount"), "Amount", "", true);
            generator.AddColumn(Field("Amount"), "Again", "", true);
            // The tabs are set by hand first so that the label width can be read from set 7 while
            // the columns still exist; PrintReport clears them at its end.
            generator.SetColumnTabs();
            report.RestoreTabs(7);
            labelWidth = report.GetTab(1)->Width;
            double sum = 0;
            // The sum stops at the table's three columns, since an index taken from the requested
            // 9 would reach empty slots.
            for (int i = 0; i < std::min(c.labelColumns, 3); ++i)
                sum += generator.Columns[size_t(i)]->Width;
            EXPECT_NEAR(labelWidth, sum, 1e-6);
            tableWidth = generator.TableWidth;
            generator.PrintReport();
        }));
        EXPECT_EQ(BodyLines().back(), c.totalLine);
        if (c.labelColumns > 3) {
            EXPECT_NEAR(labelWidth, tableWidth, 1e-6);
        }
    }
}

// Slot 0 shares its line with the other columns, and the higher slots follow beneath it. A slot
// without a field or with an empty text takes no line: slot 2 is skipped for both records, and B,
// which has no Line2, goes straight on to its city.
TEST_F(ReportGeneratorTest, FurtherFieldSlotsPrintUnderTheFirstLineOfTheirRecord)
{
    Add({"East", "Boston", "A", 10, 0, 0, 0, "A more"});
    Add({"East", "Boston", "B", 20});
    generator.LoopTable = &Sales();
    ASSERT_TRUE(Run([&](TBaseReport&) {
        const int item = generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.Columns[size_t(item)]->SetField(Field("Line2"), 1);
        generator.Columns[size_t(item)]->SetField(Field("City"), 3);
        generator.PrintReport();
    }));
    const std::vector<QStringList> expected = {
        {"Item", "Amount"}, {"A", "$10.00"}, {"A more"}, {"Boston"}, {"B", "$20.00"}, {"Boston"},
    };
    EXPECT_EQ(BodyLines(), expected);
}

namespace {

// Every horizontal rule of the page that passes over a text closer than a hundredth of an inch
// to the text's font box (its ascent above the baseline, its descent below).
QStringList RulesTouchingText(const ReportPage& page)
{
    // The margin makes the check stricter than mere overlap: a rule that stops just short of the
    // font box still counts as touching.
    constexpr double kRoom = 0.01;
    QStringList touching;
    for (const ReportOp* text : Ops(page, ReportOpKind::Text)) {
        const QFont& font = page.fonts.at(size_t(text->font));
        // The metrics are taken on the report's measuring device and divided by its resolution,
        // which turns them into inches, the unit of the page positions. The top of a text's
        // rectangle is its baseline, so the ascent is subtracted and the descent added.
        const QFontMetricsF metrics(ReportFont(font), ReportMeasuringDevice());
        const double top = text->rect.top() - metrics.ascent() / kReportMeasureDpi;
        const double bottom = text->rect.top() + metrics.descent() / kReportMeasureDpi;
        const double left = text->rect.left(), right = left + MeasuredWidth(font, text->text);
        for (const ReportOp* rule : Ops(page, ReportOpKind::Line)) {
            const QRectF line = rule->rect.normalized();
            // Vertical rules have a height and are passed over, as are horizontal ones that end
            // before the text starts or start after it ends.
            if (line.height() > 0 || line.right() <= left || line.left() >= right)
                continue;
            if (line.top() > top - kRoom && line.top() < bottom + kRoom) {
                touching << QString("rule at %1 over \"%2\" from %3 to %4")
                                .arg(line.top()).arg(text->text).arg(top).arg(bottom);
                // One rule is enough to report a text, so a text appears at most once in the list.
                break;
            }
        }
    }
    return touching;
}

}  // namespace

// Rows, the lines of a group and the lines between them keep their text clear of the rules,
// also where their fonts differ in size.
TEST_F(ReportGeneratorTest, BoxedTextKeepsClearOfTheRules)
{
    struct Case {
        const char* name;
        int dataSize;
        int headingSize;     // heading and blank lines
        int totalSize;
        bool headings;
        bool subtotals;
    };
    const Case cases[] = {
        {"rows and the report total in one font", 8, 8, 8, false, false},
        {"a row after a heading line in a smaller font", 12, 7, 12, true, false},
        {"subtotal lines in a larger font after the rows", 8, 14, 14, false, true},
    };
    Add({"East", "Quincy", "Apply", 10});
    Add({"East", "Quincy", "Gypsy", 20});
    Add({"West", "Salem", "Pygmy", 5});
    generator.LoopTable = &Sales();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generator.ColumnDataFont->Font()->SetSize(c.dataSize);
        generator.ColumnTotalFont->Font()->SetSize(c.totalSize);
        generator.HeadingFont->Font()->SetSize(c.headingSize);
        generator.HeadingFont->SetBoxLines(blLeft | blRight | blTop);
        generator.ShowSubtotal1Heading = c.headings;
        generator.ShowSubtotal1Total = generator.ShowSubtotal1Average = c.subtotals;
        generator.ShowReportTotal = true;
        ASSERT_TRUE(Run([&](TBaseReport&) {
            generator.AddColumn(Field("Region"), "Region", "", true);
            generator.AddColumn(Field("City"), "City", "", true);
            generator.AddColumn(Field("Item"), "Item", "", true);
            generator.AddColumn(Field("Amount"), "Amount", "", true);
            generator.Subtotal1Field = Field("Region");
            generator.PrintReport();
        }));
        // A page without rules would pass the next check trivially, so the test first makes sure
        // that plenty were drawn.
        ASSERT_GT(Ops(Page(), ReportOpKind::Line).size(), 20u);
        EXPECT_EQ(RulesTouchingText(Page()), QStringList());
    }
}

// Each record prints four lines, from slots 0, 1, 2 and 4, so 80 records need 320 lines and fill
// more than two pages. The gap at slot 3 checks that the space reserved for a record follows the
// fields in use.
TEST_F(ReportGeneratorTest, ARecordsLinesNeverSplitAcrossPages)
{
    for (int i = 0; i < 80; ++i)
        Add({"East", "Boston", QString("I%1").arg(i), 1, 0, 0, 0, QString("L%1").arg(i), ""});
    generator.LoopTable = &Sales();
    ASSERT_TRUE(Run([&](TBaseReport&) {
        const int item = generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.Columns[size_t(item)]->SetField(Field("Line2"), 1);
        generator.Columns[size_t(item)]->SetField(Field("City"), 2);
        generator.Columns[size_t(item)]->SetField(Field("Region"), 4);
        generator.PrintReport();
    }));
    ASSERT_GT(PageCount(), 2);
    int records = 0;
    for (int page = 1; page <= PageCount(); ++page) {
        const std::vector<QStringList> lines = PageLines(Page(page));
        // every page ends with a record's last line, and each record's lines follow each other
        EXPECT_EQ(lines.back(), QStringList({"East"})) << page;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Column titles begin with "I" as well, so they are excluded by name; what remains are
            // the first lines of records such as "I0".
            if (lines[i].first() == "Item" || !lines[i].first().startsWith("I"))
                continue;
            // The three lines that follow must be on this same page. The check also keeps the
            // lookups below within the list.
            ASSERT_LT(i + 3, lines.size()) << page;
            EXPECT_EQ(lines[i + 1].first(), "L" + lines[i].first().mid(1));
            EXPECT_EQ(lines[i + 2].first(), "Boston");
            EXPECT_EQ(lines[i + 3].first(), "East");
            ++records;
        }
        const ReportOp* last = Ops(Page(page), ReportOpKind::Text).back();
        // The page is 11 inches high with a bottom margin of 0.25. Keeping records together must
        // not push their last baseline into that margin.
        EXPECT_LE(last->rect.top(), 11 - 0.25);
    }
    // Counting over all pages shows that no record was lost or printed twice at a page break.
    EXPECT_EQ(records, 80);
}

TEST_F(ReportGeneratorTest, ThePageBottomCheckReservesTheRowAndTheSubtotalLinesAskedFor)
{
    struct Case {
        const char* name;
        double linesLeft;      // room above the report bottom, in lines
        bool totalsOnly;
        bool reserve1;
        bool reserve2;
        bool newPage;
    };
    const Case cases[] = {
        {"a row fits", 1.5, false, false, false, false},
        {"a row does not fit", 0.5, false, false, false, true},
        // a row is a line and its cell padding above and below: more than 1.2 lines
        {"a padded row 1.2 lines from the bottom does not fit", 1.2, false, false, false, true},
        {"first-level total and average reserved", 2.5, false, true, false, true},
        {"second-level lines reserved", 2.5, false, false, true, true},
        {"totals only reserve no row", 0.5, true, false, false, false},
    };
    // All four subtotal lines are switched on for each case. The first case still fits in 1.5
    // lines, so showing these lines is not enough: room is kept for them only when the reserve
    // flags ask for it.
    generator.ShowSubtotal1Total = generator.ShowSubtotal1Average = true;
    generator.ShowSubtotal2Total = generator.ShowSubtotal2Average = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generator.TotalsOnly = c.totalsOnly;
        generator.ReserveSubtotal1Lines = c.reserve1;
        generator.ReserveSubtotal2Lines = c.reserve2;
        ASSERT_TRUE(Run([&](TBaseReport& report) {
            generator.AddColumn(Field("Item"), "Item", "", true);
            generator.SetColumnTabs();
            // The position is set after SetColumnTabs and counted up from the report bottom, in
            // the line height in force at that moment.
            report.SetYPos(generator.GetReportBottom() - c.linesLeft * report.GetLineHeight());
            EXPECT_EQ(generator.CheckBottom(), c.newPage);
            generator.ClearColumns();
        }));
        // The page count confirms the return value: a result of true must have really opened a
        // second page.
        EXPECT_EQ(PageCount(), c.newPage ? 2 : 1);
    }
}

// The second record has an amount of 0 and is not printed, yet the status bar counts it. This
// differs from the line count in the report total, which leaves skipped records out.
TEST_F(ReportGeneratorTest, TheStatusBarCountsEveryRecordVisited)
{
    Add({"East", "Boston", "A", 10});
    Add({"East", "Boston", "B", 0});
    QLabel status;
    generator.StatusBar = &status;
    generator.LoopTable = &Sales();
    generator.PrintZeroRows = false;
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.PrintReport();
    }));
    EXPECT_EQ(status.text(), "Records processed: 2");
}

// The display format and text are read again after the run, because the report must not leave the
// field changed for other users of the table.
TEST_F(ReportGeneratorTest, DateColumnsShowFullDatesAndKeepTheFormat)
{
    Add({"East", "Boston", "A", 10, 0, 0, 0, "", "2024-03-05"});
    generator.LoopTable = &Sales();
    auto* sold = qobject_cast<TDateTimeField*>(Field("Sold"));
    // The cast yields null if the field is of another type, and the test has to stop here before
    // it uses the pointer.
    ASSERT_NE(sold, nullptr);
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(sold, "Sold", "", true);
        generator.PrintReport();
    }));
    EXPECT_EQ(BodyLines().at(1), QStringList({"03/05/2024"}));
    EXPECT_EQ(sold->DisplayFormat(), "mm/dd/yyyy");
    EXPECT_EQ(sold->DisplayText(), "03/05/2024");
}

// AddColumn returns the slot it filled, so the valid results are 0 to 24, and -1 once the table is
// full. The last slot is checked to make sure that the final accepted column was really stored.
TEST_F(ReportGeneratorTest, ATableHoldsTwentyFiveColumns)
{
    for (int i = 0; i < QORReportGenerator::MaxColumns; ++i)
        EXPECT_EQ(generator.AddColumn(Field("Item")), i);
    EXPECT_EQ(generator.AddColumn(Field("Item")), -1);
    EXPECT_EQ(generator.AddColumn(nullptr), -1);
    EXPECT_NE(generator.Columns[24], nullptr);
    generator.ClearColumns();
    EXPECT_EQ(generator.Columns[0], nullptr);
}

// AddColumn with just a field leaves the titles empty, and the title line is then dropped
// altogether instead of being printed blank. The row is the whole body.
TEST_F(ReportGeneratorTest, ColumnsAddedWithoutTitlesPrintNoTitleLines)
{
    Add({"East", "Boston", "A", 10});
    generator.LoopTable = &Sales();
    ASSERT_TRUE(Run([&](TBaseReport&) {
        generator.AddColumn(Field("Item"));
        generator.AddColumn(Field("Amount"));
        generator.PrintReport();
    }));
    EXPECT_EQ(BodyLines(), std::vector<QStringList>({{"A", "$10.00"}}));
}

// Each message is queued before the call that should raise it. A missing or closed loop table ends
// PrintReport before any text is drawn, so the pages stay empty, without even the title header.
TEST_F(ReportGeneratorTest, MissingTablesAndFieldsAreReported)
{
    Add({"East", "Boston", "A", 10});
    ASSERT_TRUE(Run([&](TBaseReport&) {
        Script().ExpectMessage("LoopTable not specified.");
        generator.PrintReport();
        Sales().Close();
        generator.LoopTable = &Sales();
        Script().ExpectMessage("LoopTable: SalesTable not open");
        generator.PrintReport();
    }));
    for (const ReportPage& page : render.store.Pages())
        EXPECT_TRUE(Ops(page, ReportOpKind::Text).empty());

    // A missing value field means no column and a result of -1. Through AddColumn this is reported
    // only while a debugger is attached, so the same call is made with and without one.
    EXPECT_EQ(generator.AddColumn(nullptr, "Price", "each", true), -1);   // no debugger: silent
    Script().SetDebuggerAttached(true);
    Script().ExpectMessage("Missing field:\nPrice\neach");
    EXPECT_EQ(generator.AddColumn(nullptr, "Price", "each", true), -1);
    Script().SetDebuggerAttached(false);

    Sales().Open();
    // The margin and percent columns report a missing field with no debugger attached. A missing
    // cost still leaves a margin column in slot 0, while a missing value field adds none and
    // returns -1.
    Script().ExpectMessage("Missing field:\nMargin\n");
    EXPECT_EQ(generator.AddMarginColumn(Field("Amount"), nullptr, "Margin", "", true), 0);
    EXPECT_EQ(generator.Columns[0]->Kind, 2);
    Script().ExpectMessage("Missing field:\nShare\n");
    EXPECT_EQ(generator.AddPctColumn(nullptr, Field("Base"), "Share", "", true), -1);
}

// Execute --------------------------------------------------------------------------------------

class ReportGeneratorExecuteTest : public GeneratorFixture {
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        Add({"East", "Boston", "A", 10});
        Add({"West", "Salem", "B", 32.5});
        generator.LoopTable = &Sales();
        // PrintReport is reached through this handler, so a test that cancels the dialog prints
        // nothing.
        generator.OnPrint = [this](QObject*) { generator.PrintReport(); };
    }
    // Amount comes fourth on purpose: the default three label columns cover the first three, which
    // leaves the amount visible on the total lines.
    void AddColumns()
    {
        generator.AddColumn(Field("Region"), "Region", "", true);
        generator.AddColumn(Field("Item"), "Item", "", true);
        generator.AddColumn(Field("City"), "City", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", true);
        generator.Subtotal1Field = Field("Region");
        generator.ShowSubtotal1Total = true;
        generator.ShowReportTotal = true;
    }
};

// Execute returns false on Cancel but still cleans up: the columns are gone and TotalLabelColumns
// goes from 1 back to 3. The fonts picked in the dialog are kept, and the column header choice
// reaches the column titles, the totals and the headings together.
TEST_F(ReportGeneratorExecuteTest, CancellingPrintsNothingButTakesTheDialogsFonts)
{
    AddColumns();
    generator.TotalLabelColumns = 1;
    generator.RenderObject = &render;
    generator.DoNativeOutput = false;
    // The form handler is queued first because Execute does not return until the dialog has been
    // closed.
    Script().ExpectForm(
        [](QDialog& form) {
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            dialog.TitleFontCombo->Font()->SetName("Courier New");
            dialog.ColumnHeaderCombo->Font()->SetName("Times New Roman");
            dialog.ColumnHeaderCombo->Font()->SetSize(13);
            dialog.DataFontCombo->Font()->SetSize(7);
            dialog.CancelButton->click();
        },
        "TQORPrinterDialog");
    EXPECT_FALSE(generator.Execute());
    EXPECT_EQ(PageCount(), 0);
    EXPECT_EQ(generator.Columns[0], nullptr);
    EXPECT_EQ(generator.TotalLabelColumns, 3);
    EXPECT_EQ(generator.Title->Font()->Name(), "Courier New");
    EXPECT_EQ(generator.ColumnTitleFont->Font()->Name(), "Times New Roman");
    EXPECT_EQ(generator.ColumnTotalFont->Font()->Size(), 13);
    EXPECT_EQ(generator.ColumnDataFont->Font()->Size(), 7);
    // the typefaces only: justification and box lines stay
    EXPECT_EQ(generator.ColumnTitleFont->Justify(), pjCenter);
    EXPECT_EQ(generator.ColumnTitleFont->BoxLines(), blLeft | blRight | blTop);
    EXPECT_EQ(generator.HeadingFont->Font()->Name(), "Times New Roman");
    EXPECT_EQ(generator.HeadingFont->Justify(), pjLeft);
    EXPECT_EQ(generator.HeadingFont->BoxLines(), blLeft | blRight | blTop);
}

TEST_F(ReportGeneratorExecuteTest, TheDialogShowsTheGroupsTheGeneratorAsksFor)
{
    generator.MarginsGroupVisible = true;
    generator.ShowFontsGroup = true;   // the generator's own flag decides
    generator.ReportName = "Stock List";
    Script().ExpectForm(
        [](QDialog& form) {
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            EXPECT_TRUE(VisibleFlag(dialog.MarginsGroup));
            EXPECT_FALSE(VisibleFlag(dialog.FontsGroup));
            EXPECT_EQ(dialog.ReportName, "Stock List");
            dialog.CancelButton->click();
        },
        "TQORPrinterDialog");
    generator.Execute();
}

// The clock is fixed because the page prints the current date. The form answer and the file name
// must both be queued before Execute, which asks for them in turn.
TEST_F(ReportGeneratorExecuteTest, AReportRendersToPdf)
{
    Script().SetNow(EncodeDate(2024, 2, 29));
    AddColumns();
    generator.ReportSubtitle = "First quarter";
    const QString pdf = tree.File("sales.pdf");
    Script().ExpectForm(
        [](QDialog& form) {
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            dialog.PdfButton->setChecked(true);
            dialog.OkButton->click();
        },
        "TQORPrinterDialog");
    Script().ExpectSaveFile(pdf);
    ASSERT_TRUE(generator.Execute());
    const QString text = PdfText(pdf);
    // Texts are searched for one by one, so the test does not depend on the order in which they
    // are extracted from the PDF. The report total is 10 + 32.50 = 42.50.
    for (const char* expected : {"Sales Report", "First quarter", "Page: 1", "Printed: 02/29/2024", "Region",
                                 "Amount", "Total: East", "$10.00", "Total: West", "$32.50",
                                 "Report Total (2 lines)", "$42.50"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

TEST(ReportGeneratorRegistration, SitsOnTheQorPage)
{
    const RegisteredClass* entry = ClassRegistry::Instance().Find("QORReportGenerator");
    // The lookup may find nothing, so the test stops here before it reads the page name through
    // the pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, "QOR");
}
