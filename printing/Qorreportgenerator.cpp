/*
 * Prints a table report by walking LoopTable from first record to last, with up to two subtotal
 * levels and report totals. Execute shows the printer dialog, takes its fonts and runs the base
 * engine; PrintReport does the printing. Column widths are measured first and saved as two tab
 * layouts, one for rows and one for total lines, which the printing methods restore before use. A
 * changed group value closes the old group before the record is summed and printed. Columns and
 * group fields last for one run and must be set again for the next.
 */
#include "printing/Qorreportgenerator.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "controls/Qorgroupbox.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorprinterdialogform.h"
#include <QGroupBox>
#include <algorithm>

namespace {

// Tab-set slots of the running report.
constexpr int kGeneratorDataTabs = 5;
constexpr int kGeneratorTotalTabs = 7;
constexpr int kGeneratorPenWidth = 4;

const QorRowType kGeneratorDataRow = QorRowType(0);
// The row type is also the index into ValueSum, CostSum and BaseSum. Level 2 has 1 and level 1 has
// 2, so a level's own number must not be used as the index.
const QorRowType kGeneratorSubtotal2Row = QorRowType(1);
const QorRowType kGeneratorSubtotal1Row = QorRowType(2);
const QorRowType kGeneratorReportRow = QorRowType(3);

QORFont* NewGeneratorFont(QObject* owner, TPrintJustify justify, int boxLines)
{
    auto* font = new QORFont(owner);
    font->SetJustify(justify);
    font->SetBoxLines(boxLines);
    return font;
}

QString FieldText(const TField* field) { return field ? field->DisplayText() : QString(); }

}  // namespace

// What PrintSubtotal1 and PrintSubtotal2 differ in.
struct QORReportGenerator::SubtotalLevel {
    // A reference, because PrintSubtotal's reset to 0 must reach the generator's own
    // Subtotal1Count or Subtotal2Count. The fields and flags are copies taken by Level1 or Level2.
    int& count;
    TField* field;
    const QString& headingText;
    TField* headingField;
    bool showTotal;
    bool showAverage;
    bool newPage;
    QorRowType rowType;
};

QORReportGenerator::QORReportGenerator(QObject* owner) : QORReportSystem(owner)
{
    ColumnTitleFont = NewGeneratorFont(this, pjCenter, blLeft | blRight | blTop);
    ColumnDataFont = NewGeneratorFont(this, pjLeft, blAll);
    ColumnTotalFont = NewGeneratorFont(this, pjLeft, blAll);
    HeadingFont = NewGeneratorFont(this, pjLeft, blNone);
}

QORReportGenerator::~QORReportGenerator() { ClearColumns(); }

void QORReportGenerator::SaveOptions() { QORReportSystem::SaveOptions(); }

QORReportGenerator::SubtotalLevel QORReportGenerator::Level1()
{
    return {Subtotal1Count, Subtotal1Field, Subtotal1HeadingText, Subtotal1HeadingField,
            ShowSubtotal1Total, ShowSubtotal1Average, NewPageAfterSubtotal1, kGeneratorSubtotal1Row};
}

QORReportGenerator::SubtotalLevel QORReportGenerator::Level2()
{
    return {Subtotal2Count, Subtotal2Field, Subtotal2HeadingText, Subtotal2HeadingField,
            ShowSubtotal2Total, ShowSubtotal2Average, NewPageAfterSubtotal2, kGeneratorSubtotal2Row};
}

int QORReportGenerator::ColumnCount() const
{
    // Columns fill from the front without gaps, so the first null ends them. Loops bounded by this
    // count may dereference each entry; a column taken out of the middle would hide those behind
    // it.
    const auto end = std::find(Columns.begin(), Columns.end(), nullptr);
    return int(end - Columns.begin());
}

// Columns ------------------------------------------------------------------------------------

int QORReportGenerator::AddColumn(TField* field)
{
    if (!field)
        return -1;
    const int index = ColumnCount();
    if (index >= MaxColumns)
        return -1;
    auto column = std::make_unique<QORReportColumnField>();
    column->SetField(field, 0);
    column->Kind = QORReportColumnField::IsMoneyField(field) ? QORReportColumnField::kMoney
                                                               : QORReportColumnField::kText;
    // The format is set on the field itself, not on the column, so it also governs the field's
    // display text elsewhere, such as the group comparison in PrintRecord.
    if (auto* dates = qobject_cast<TDateTimeField*>(field))
        dates->SetDisplayFormat(QStringLiteral("mm/dd/yyyy"));
    Columns[size_t(index)] = std::move(column);
    return index;
}

int QORReportGenerator::AddColumn(TField* field, const QString& title, const QString& subTitle, bool shrinkable)
{
    if (!field && qor::ui().DebuggerAttached())
        qor::ui().ShowMessage("Missing field:\n" + title + "\n" + subTitle);
    const int index = AddColumn(field);
    if (index >= 0) {
        QORReportColumnField& column = *Columns[size_t(index)];
        column.Title = title;
        column.SubTitle = subTitle;
        column.Shrinkable = shrinkable;
    }
    return index;
}

// Stores the second field in the member the caller points at. Kind is set after AddColumn, which
// has already chosen kMoney or kText from the first field. If only the second field is missing,
// the column is still added after the message, and SumRecord adds 0 for it.
int QORReportGenerator::AddTwoFieldColumn(TField* field, TField* secondField, int kind,
                                          TField* QORReportColumnField::*member, const QString& title,
                                          const QString& subTitle, bool shrinkable)
{
    if (!field || !secondField)
        qor::ui().ShowMessage("Missing field:\n" + title + "\n" + subTitle);
    const int index = AddColumn(field, title, subTitle, shrinkable);
    if (index >= 0) {
        QORReportColumnField& column = *Columns[size_t(index)];
        column.Kind = kind;
        column.*member = secondField;
    }
    return index;
}

int QORReportGenerator::AddPctColumn(TField* field, TField* baseField, const QString& title,
                                     const QString& subTitle, bool shrinkable)
{
    return AddTwoFieldColumn(field, baseField, QORReportColumnField::kPercentOfBase,
                             &QORReportColumnField::BaseField, title, subTitle, shrinkable);
}

int QORReportGenerator::AddMarginColumn(TField* field, TField* costField, const QString& title,
                                        const QString& subTitle, bool shrinkable)
{
    return AddTwoFieldColumn(field, costField, QORReportColumnField::kMargin, &QORReportColumnField::CostField,
                             title, subTitle, shrinkable);
}

int QORReportGenerator::AddProfitColumn(TField* field, TField* costField, const QString& title,
                                        const QString& subTitle, bool shrinkable)
{
    return AddTwoFieldColumn(field, costField, QORReportColumnField::kProfit, &QORReportColumnField::CostField,
                             title, subTitle, shrinkable);
}

void QORReportGenerator::ClearColumns()
{
    for (auto& column : Columns)
        column.reset();
    Subtotal1Field = Subtotal2Field = nullptr;
    Subtotal1HeadingField = Subtotal2HeadingField = nullptr;
}

void QORReportGenerator::ClearTotals()
{
    for (int i = 0; i < ColumnCount(); ++i)
        for (QorRowType level : {kGeneratorSubtotal2Row, kGeneratorSubtotal1Row, kGeneratorReportRow})
            Columns[size_t(i)]->ClearSums(level);
}

// Running ------------------------------------------------------------------------------------

bool QORReportGenerator::Execute()
{
    RestoreOptions();
    bool accepted = false;
    {
        // The inner block ends the dialog's life before printing starts, so the fonts must be
        // taken inside it; they are taken after a cancel too.
        const std::unique_ptr<TQORPrinterDialog> dialog = MakePrinterDialog();
        accepted = dialog->ShowModal() == mrOk;
        TakeDialogFonts(*dialog);
    }
    const bool printed = accepted && QORReportSystem::Execute();
    // Cleared here as well as in EndRun, which a cancelled dialog or an early return from
    // PrintReport does not reach. TotalLabelColumns goes back to 3, so a caller's own value holds
    // for one run.
    ClearColumns();
    TotalLabelColumns = 3;
    return printed;
}

std::unique_ptr<TQORPrinterDialog> QORReportGenerator::MakePrinterDialog()
{
    auto dialog = std::make_unique<TQORPrinterDialog>(this);
    dialog->SetReportSystem(this);
    if (!ReportName.isEmpty())
        dialog->SetReportName(ReportName);
    qor::SetVisibleFlag(dialog->MarginsGroup, MarginsGroupVisible);
    qor::SetVisibleFlag(dialog->FontsGroup, FontsGroupVisible);
    return dialog;
}

// Showing the dialog reads the report's saved settings into it: reading them here gives the
// fonts the shown dialog would have given.
void QORReportGenerator::TakeDialogFontsWithoutShowing()
{
    const std::unique_ptr<TQORPrinterDialog> dialog = MakePrinterDialog();
    dialog->ReadData();
    TakeDialogFonts(*dialog);
}

void QORReportGenerator::TakeDialogFonts(const TQORPrinterDialog& dialog)
{
    Title->SetFont(dialog.TitleFontCombo->Font());
    ColumnTitleFont->SetFont(dialog.ColumnHeaderCombo->Font());
    ColumnTotalFont->SetFont(dialog.ColumnHeaderCombo->Font());
    ColumnDataFont->SetFont(dialog.DataFontCombo->Font());
    // This has to follow the title font's own update. Justification is set last, so that headings
    // stay left whatever the assignment brings from the centred titles.
    HeadingFont->Assign(ColumnTitleFont);
    HeadingFont->SetJustify(pjLeft);
}

void QORReportGenerator::UseFont(const QORFont* font)
{
    SetFont(&font->Font()->Font());
    BaseReport()->SetFontColor(font->Font()->Color());
}

// Builds two layouts over the same widths and saves them for later RestoreTabs calls: one for
// titles and rows, one with a merged label cell for total lines. Widths come first, as both
// layouts and TableWidth are made from them. The tabs in force on entry come back at the end.
void QORReportGenerator::SetColumnTabs()
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    report->PushTabs();
    // TextWidth measures in the selected font, so the title font has to be selected before
    // MeasureColumns; the widths follow it even for rows printed in ColumnDataFont.
    UseFont(ColumnTitleFont);
    MeasureColumns();
    SetColumnLayout(ColumnDataFont, true);
    report->SaveTabs(kGeneratorDataTabs);
    SetColumnLayout(ColumnTotalFont, false);
    TableWidth = 0;
    for (int i = 0; i < ColumnCount(); ++i)
        TableWidth += float(Columns[size_t(i)]->Width);
    MergeLabelCell();
    report->SaveTabs(kGeneratorTotalTabs);
    report->PopTabs();
}

void QORReportGenerator::MeasureColumns()
{
    const TBaseReport& report = *BaseReport();
    const double moneyWidth = report.TextWidth(FormatCurrency(Currency(9999999999.0)));
    double total = 0;
    int shrinkCount = 0;
    const int count = ColumnCount();
    for (int i = 0; i < count; ++i) {
        QORReportColumnField& column = *Columns[size_t(i)];
        const TField* field = column.Fields[0];
        column.Width = QORReportColumnField::IsMoneyField(field)
                           ? moneyWidth
                           : report.TextWidth(QString(field ? field->DisplayWidth() + 1 : 1, QLatin1Char('X')));
        total += column.Width;
        shrinkCount += column.Shrinkable ? 1 : 0;
    }
    if (shrinkCount == 0)
        return;
    // The excess is split evenly among the shrinkable columns. With a total of 9, a report width
    // of 7.5 and three shrinkable columns, each gives up 1.5 / 3 = 0.5. With a total of 6 the
    // share is -0.5, so each grows by 0.5 and the table fills the width. With no shrinkable column
    // the measured widths stand.
    const double per = (total - GetReportWidth()) / shrinkCount;
    for (int i = 0; i < count; ++i) {
        QORReportColumnField& column = *Columns[size_t(i)];
        if (column.Shrinkable)
            column.Width -= per;
        // No column ends up narrower than 0.5 here, shrinkable or not. A column of 0.8 with a
        // share of 0.5 stops at 0.5 instead of 0.3, which leaves the table 0.2 wider than the
        // report.
        column.Width = std::max(column.Width, 0.5);
    }
}

// One tab per column from the report's left edge; numbers sit against the right of their
// cells (whole numbers too in the data layout, never on total lines, where they print nothing).
void QORReportGenerator::SetColumnLayout(const QORFont* font, bool integerRight)
{
    TBaseReport& report = *BaseReport();
    report.ClearTabs();
    for (int i = 0; i < ColumnCount(); ++i) {
        const QORReportColumnField& column = *Columns[size_t(i)];
        const TField* field = column.Fields[0];
        const bool right = QORReportColumnField::IsMoneyField(field)
                           || (integerRight && field && field->DataType() == ftInteger);
        report.SetTab(i == 0 ? double(GetReportLeft()) : TTab::AfterPrevious, right ? pjRight : font->Justify(),
                      column.Width, 5, font->BoxLines(), 0);
    }
}

// The first TotalLabelColumns cells of a total line make one label cell; the tabs it swallows
// keep only their top and bottom lines at its right end.
void QORReportGenerator::MergeLabelCell()
{
    double width = 0;
    for (int i = 0; i < std::min(TotalLabelColumns, ColumnCount()); ++i)
        width += Columns[size_t(i)]->Width;
    // Tabs are numbered from 1 and Columns from 0. With three label columns of 1, 2 and 1.5, tab 1
    // becomes 4.5 wide and tabs 2 and 3 drop to 0, so the fourth column still starts at the same
    // place as in the rows.
    ChangeTabWidth(1, width);
    for (int tab = 2; tab <= TotalLabelColumns; ++tab) {
        ChangeTabWidth(tab, 0);
        ChangeTab(tab, blTop | blBottom);
    }
}

void QORReportGenerator::PrintReport()
{
    if (!LoopTable) {
        qor::ui().ShowMessage(QStringLiteral("LoopTable not specified."));
        return;
    }
    if (!LoopTable->Active()) {
        qor::ui().ShowMessage("LoopTable: " + LoopTable->Name() + " not open");
        return;
    }
    if (StatusBar)
        ShowText(StatusBar, QStringLiteral("Records processed: None"));
    SetColumnTabs();
    ClearTotals();
    SlotInUse.fill(false);
    // A slot is in use when at least one column has a field in it. Working this out once per run
    // lets RowLines pass over the other slots for each record.
    for (int i = 0; i < ColumnCount(); ++i)
        for (int k = 0; k < QORReportColumnField::SlotCount; ++k)
            SlotInUse[size_t(k)] = SlotInUse[size_t(k)] || Columns[size_t(i)]->Fields[size_t(k)];
    StartPage();
    if (ColumnCount() > 0) {
        StartGroups();
        int visited = 0;
        while (!LoopTable->Eof()) {
            PrintRecord(++visited);
            LoopTable->Next();
        }
        // The last groups have no following record to close them, so they are closed here, level 2
        // first as in PrintRecord. PageBreakPending is not acted on after the loop, so the report
        // totals follow without a page break.
        if (Subtotal2Field)
            PrintSubtotal2();
        if (Subtotal1Field)
            PrintSubtotal1();
        PrintReportTotals();
    }
    EndRun();
}

void QORReportGenerator::StartGroups()
{
    LoopTable->Refresh();
    if (!Subtotal1HeadingField)
        Subtotal1HeadingField = Subtotal1Field;
    if (!Subtotal2HeadingField)
        Subtotal2HeadingField = Subtotal2Field;
    LoopTable->First();
    RowCount = Subtotal1Count = Subtotal2Count = 0;
    Subtotal1Value = FieldText(Subtotal1Field);
    Subtotal2Value = FieldText(Subtotal2Field);
    Subtotal1HeadingText = FieldText(Subtotal1HeadingField);
    Subtotal2HeadingText = FieldText(Subtotal2HeadingField);
    qor::ui().ProcessMessages();
    // ProcessMessages can run handlers that move LoopTable, so it is put back on the first record.
    // Standing at Bof is also what makes PrintRecord print the first headings, since the group
    // values stored above already match that record.
    LoopTable->First();
}

void QORReportGenerator::PrintRecord(int visited)
{
    if (StatusBar)
        ShowText(StatusBar, "Records processed: " + QString::number(visited));
    PageBreakPending = false;
    // Groups are compared by display text, so values that look alike belong together: two times on
    // one day are one group under the format mm/dd/yyyy. The table must come sorted by group,
    // since a value that returns later starts a new one.
    if (Subtotal2Field && (LoopTable->Bof() || Subtotal2Field->DisplayText() != Subtotal2Value)) {
        PrintSubtotal2();
        PrintSubtotal2Heading();
        // The stored value and heading move on only after PrintSubtotal2, whose label must still
        // name the group that has ended; PrintSubtotal2Heading reads the new group's value
        // straight from the field.
        Subtotal2Value = Subtotal2Field->DisplayText();
        Subtotal2HeadingText = FieldText(Subtotal2HeadingField);
    }
    if (Subtotal1Field && (LoopTable->Bof() || Subtotal1Field->DisplayText() != Subtotal1Value)) {
        PrintSubtotal1();
        PrintSubtotal1Heading();
        Subtotal1Value = Subtotal1Field->DisplayText();
        Subtotal1HeadingText = FieldText(Subtotal1HeadingField);
    }
    // Either subtotal may have asked for the break. Waiting until both levels are done gives one
    // new page instead of two.
    if (PageBreakPending) {
        BaseReport()->NewPage();
        StartPage();
    }
    PrintRow();
    CheckBottom();
}

void QORReportGenerator::EndRun()
{
    Subtotal1Field = Subtotal2Field = nullptr;
    Subtotal1Value.clear();
    Subtotal2Value.clear();
    Subtotal1HeadingText.clear();
    Subtotal2HeadingText.clear();
    ClearColumns();
}

void QORReportGenerator::StartPage()
{
    PrintTitle();
    PrintColumnTitles();
}

void QORReportGenerator::PrintTitle()
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // A handler replaces the whole built-in header, subtitle included, and the column titles
    // follow from wherever it leaves the position.
    if (OnTitle) {
        OnTitle(this);
        return;
    }
    report->SetYPos(GetReportTop());
    report->NewLine();
    report->NewLine();
    const QFont* font = &Title->Font()->Font();
    PrintHeader(uint8_t(Title->BoxLines()), QString(), Title->GetText(), QString(), font);
    PrintHeaderPageDate(uint8_t(Title->BoxLines()), ReportSubtitle, font);
}

// The titles use the data layout, so number columns get right-aligned titles, and the two
// lines make one box.
void QORReportGenerator::PrintColumnTitles()
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    report->RestoreTabs(kGeneratorDataTabs);
    ChangeTab(blLeft | blRight | blTop);
    UseFont(ColumnTitleFont);
    report->Pen().Width = kGeneratorPenWidth;
    const int count = ColumnCount();
    const auto printLine = [&](QString QORReportColumnField::*text) {
        // A title line without text in any column is left out and takes no height; otherwise empty
        // cells are printed too, so that later texts stay in their columns. The range stops at
        // count, as the entries beyond it are null.
        const bool any = std::any_of(Columns.begin(), Columns.begin() + count,
                                     [&](const auto& column) { return !((*column).*text).isEmpty(); });
        if (!any)
            return;
        for (int i = 0; i < count; ++i)
            report->PrintTab((*Columns[size_t(i)]).*text);
        report->NewLine();
    };
    printLine(&QORReportColumnField::Title);
    ChangeTab(blLeft | blRight | blBottom);
    printLine(&QORReportColumnField::SubTitle);
    ChangeTab(blAll);
}

bool QORReportGenerator::SkipsRecord() const
{
    // The test looks at money columns only, and one non-zero value keeps the record. With no money
    // column allZero stays true, so such a report prints rows only with PrintZeroRows set.
    if (!PrintZeroRows) {
        bool allZero = true;
        for (int i = 0; i < ColumnCount(); ++i) {
            const TField* field = Columns[size_t(i)]->Fields[0];
            if (QORReportColumnField::IsMoneyField(field) && field->AsFloat() != 0)
                allZero = false;
        }
        if (allZero)
            return true;
    }
    if (SkipIfZeroField && SkipIfZeroField->AsCurrency() == Currency())
        return true;
    return SkipIfPositiveField && SkipIfPositiveField->AsCurrency() > Currency();
}

void QORReportGenerator::SumRecord()
{
    for (int i = 0; i < ColumnCount(); ++i) {
        QORReportColumnField& column = *Columns[size_t(i)];
        const TField* field = column.Fields[0];
        if (!field) {
            if (qor::ui().DebuggerAttached())
                qor::ui().ShowMessage("NULL field at PrintRow() Subtotal Column: " + QString::number(i));
            continue;
        }
        if (!QORReportColumnField::IsMoneyField(field))
            continue;
        const Currency value(field->AsFloat());
        const Currency cost(column.CostField ? column.CostField->AsFloat() : 0.0);
        const Currency base(column.BaseField ? column.BaseField->AsFloat() : 0.0);
        // The record goes into all three levels at once, so each can be printed and cleared
        // without touching the others. Amounts of 10 and 20 in one group and 5 in the next give
        // subtotals of 30 and 5 and a report sum of 35.
        for (QorRowType level : {kGeneratorSubtotal2Row, kGeneratorSubtotal1Row, kGeneratorReportRow}) {
            column.ValueSum[size_t(level)] += value;
            column.CostSum[size_t(level)] += cost;
            column.BaseSum[size_t(level)] += base;
        }
    }
}

// The lines the current record prints: one per slot in use that has a non-empty cell.
std::vector<QStringList> QORReportGenerator::RowLines() const
{
    std::vector<QStringList> lines;
    const int count = ColumnCount();
    for (int k = 0; k < QORReportColumnField::SlotCount; ++k) {
        if (!SlotInUse[size_t(k)])
            continue;
        QStringList cells;
        for (int i = 0; i < count; ++i)
            cells << Columns[size_t(i)]->PrintColumn(kGeneratorDataRow, k);
        if (std::any_of(cells.begin(), cells.end(), [](const QString& cell) { return !cell.isEmpty(); }))
            lines.push_back(cells);
    }
    return lines;
}

void QORReportGenerator::PrintRow()
{
    TBaseReport* report = BaseReport();
    // A skipped record is left out of the line counts and sums too, and so out of the averages.
    if (!report || SkipsRecord())
        return;
    ++RowCount;
    ++Subtotal2Count;
    ++Subtotal1Count;
    SumRecord();
    // This may start a page and print its titles, which changes tabs and font, so it comes before
    // the data tabs and font are set. With TotalsOnly the record is already summed, and just its
    // lines are dropped.
    CheckBottom();
    if (TotalsOnly)
        return;
    report->RestoreTabs(kGeneratorDataTabs);
    UseFont(ColumnDataFont);
    report->Pen().Width = kGeneratorPenWidth;
    for (const QStringList& cells : RowLines()) {
        for (const QString& cell : cells)
            report->PrintTab(cell);
        report->NewLine();
    }
}

// Reserves the lines of the current record (at least one), so that a record's slot lines
// never split across pages, and the subtotal lines asked for.
bool QORReportGenerator::CheckBottom()
{
    TBaseReport* report = BaseReport();
    if (!report)
        return false;
    int lines = TotalsOnly ? 0 : std::max<int>(1, int(RowLines().size()));
    if (ReserveSubtotal1Lines)
        lines += int(ShowSubtotal1Total) + int(ShowSubtotal1Average);
    if (ReserveSubtotal2Lines)
        lines += int(ShowSubtotal2Total) + int(ShowSubtotal2Average);
    // Rows and total lines are boxed cells, each as tall as a line and its cell padding.
    const double lineHeight = report->GetLineHeight() + 2 * report->CellPadding();
    // With two slot lines and both subtotal 1 lines reserved, 4 lines are needed. At a height of
    // 0.25 each and a bottom of 10.5, a position of 9.75 gives 10.75 and starts a new page, while
    // 9.5 gives exactly 10.5 and stays.
    const bool past = report->YPos() + lines * lineHeight > GetReportBottom();
    if (past) {
        report->NewPage();
        StartPage();
    }
    return past;
}

void QORReportGenerator::PrintEmptyLine(const QString& text, const QORFont* font)
{
    TBaseReport* report = BaseReport();
    if (!report || !font)
        return;
    // Font and tabs are saved and put back, so that PrintSubtotal can draw its spacing lines
    // without setting up the total layout again. The cell spans TableWidth, which SetColumnTabs
    // must have worked out first.
    report->PushFont();
    report->PushTabs();
    UseFont(font);
    report->ClearTabs();
    report->SetTab(GetReportLeft(), font->Justify(), TableWidth, 5, font->BoxLines(), 0);
    report->PrintTab(text);
    report->NewLine();
    report->PopFont();
    report->PopTabs();
}

void QORReportGenerator::PrintSubtotal1()
{
    SubtotalLevel level = Level1();
    PrintSubtotal(level);
}

void QORReportGenerator::PrintSubtotal2()
{
    SubtotalLevel level = Level2();
    PrintSubtotal(level);
}

// The tabs swallowed by the merged label cell have no width; nothing is printed into them.
QString QORReportGenerator::TotalCell(int column, const QString& text) const
{
    // The column counts from 0: with TotalLabelColumns at 3, columns 1 and 2 get empty text and
    // column 3 is the first to show its sum. Column 0 holds the label and is printed by the
    // callers.
    return column < TotalLabelColumns ? QString() : text;
}

void QORReportGenerator::PrintSubtotal(SubtotalLevel& level)
{
    TBaseReport* report = BaseReport();
    // A count of 0 means that no record of the group got past SkipsRecord, or that the group is
    // already closed. With both total and average off the level starts no new page either, as
    // PageBreakPending is set only beside a printed line.
    if (!report || level.count <= 0 || !level.field || !LoopTable || LoopTable->Bof()
        || !(level.showTotal || level.showAverage))
        return;
    report->RestoreTabs(kGeneratorTotalTabs);
    UseFont(ColumnTotalFont);
    PrintEmptyLine(QString(), HeadingFont);
    QString label = TruncateAfter(level.headingText, QStringLiteral(" :")).trimmed();
    // A blank heading still gets a readable label: with a heading field labelled Region the line
    // reads Total: Unspecified Region.
    if (label.isEmpty())
        label = "Unspecified " + (level.headingField ? level.headingField->DisplayLabel() : QString());
    const int count = ColumnCount();
    const size_t sums = size_t(level.rowType);
    if (level.showTotal) {
        report->PrintTab("Total: " + label);
        for (int i = 1; i < count; ++i)
            report->PrintTab(TotalCell(i, Columns[size_t(i)]->PrintColumn(level.rowType, 0)));
        report->NewLine();
        PageBreakPending = PageBreakPending || level.newPage;
    }
    if (level.showAverage) {
        report->PrintTab("Avg: " + label + " (" + QString::number(level.count) + " lines) ");
        for (int i = 1; i < count; ++i) {
            const QORReportColumnField& column = *Columns[size_t(i)];
            report->PrintTab(TotalCell(i, column.ColumnAverage(column.ValueSum[sums], level.count)));
        }
        report->NewLine();
        PageBreakPending = PageBreakPending || level.newPage;
    }
    if (!level.newPage)
        PrintEmptyLine(QString(), HeadingFont);
    // Sums and count are reset only after both lines are printed, as the average needs them. The
    // other level and the report sums run on.
    for (int i = 0; i < count; ++i)
        Columns[size_t(i)]->ClearSums(level.rowType);
    level.count = 0;
}

void QORReportGenerator::PrintSubtotal1Heading() { PrintSubtotalHeading(ShowSubtotal1Heading, Subtotal1Field); }

void QORReportGenerator::PrintSubtotal2Heading() { PrintSubtotalHeading(ShowSubtotal2Heading, Subtotal2Field); }

void QORReportGenerator::PrintSubtotalHeading(bool show, const TField* field)
{
    if (!show || !field)
        return;
    QString value = field->AsString();
    if (value.isEmpty())
        value = QStringLiteral("Unspecified");
    PrintEmptyLine(field->DisplayLabel() + ": " + value, HeadingFont);
}

void QORReportGenerator::PrintReportTotals()
{
    TBaseReport* report = BaseReport();
    if (!report || !(ShowReportTotal || ShowReportAverage))
        return;
    report->RestoreTabs(kGeneratorTotalTabs);
    UseFont(ColumnTotalFont);
    report->Pen().Width = kGeneratorPenWidth;
    // A printed subtotal leaves a blank line of its own unless it asks for a new page; when no
    // subtotal lines are shown, the gap before the report totals has to be made here.
    if (!(ShowSubtotal1Total || ShowSubtotal1Average || ShowSubtotal2Total || ShowSubtotal2Average))
        PrintEmptyLine(QString(), HeadingFont);
    const int count = ColumnCount();
    const QString lines = QString::number(RowCount) + " lines)";
    if (ShowReportTotal) {
        report->PrintTab("Report Total (" + lines);
        for (int i = 1; i < count; ++i) {
            const QORReportColumnField& column = *Columns[size_t(i)];
            // A column outside the report total still prints an empty cell, so that the sums after
            // it stay under their own columns.
            report->PrintTab(column.InReportTotal ? TotalCell(i, column.PrintColumn(kGeneratorReportRow, 0)) : QString());
        }
        report->NewLine();
    }
    if (ShowReportAverage) {
        report->PrintTab("Report Avg. (" + lines);
        for (int i = 1; i < count; ++i) {
            const QORReportColumnField& column = *Columns[size_t(i)];
            report->PrintTab(TotalCell(i, column.ColumnAverage(column.ValueSum[size_t(kGeneratorReportRow)], RowCount)));
        }
        report->NewLine();
    }
    for (int i = 0; i < count; ++i)
        Columns[size_t(i)]->ClearSums(kGeneratorReportRow);
    RowCount = 0;
}

namespace Qorreportgenerator {
void Register() { qor::RegisterComponents<QORReportGenerator>(qor::palette::Qor); }
}  // namespace Qorreportgenerator
QOR_REGISTER_UNIT(Qorreportgenerator::Register);
