#include "printing/Qorreporttable.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"
#include "printing/Qorpagemargins.h"
#include "printing/Qorreportcolumn.h"

namespace {
constexpr int kTableTitleTabs = 1;
constexpr int kTableDataTabs = 2;
}

QORReportColumn* QORReportTable::GetReportColumn(int index) const
{
    return qobject_cast<QORReportColumn*>(ColumnList.GetReportComponent(index));
}

void QORReportTable::Clear()
{
    for (int i = 0; i < ColumnList.Count(); ++i)
        if (QORReportColumn* column = GetReportColumn(i))
            column->Clear();
    ColumnList.TStringList::Clear();
}

// Omitted columns take no tab; each placed column starts where the one before it ends.
void QORReportTable::PlaceColumnTabs(bool titles)
{
    Report().ClearTabs();
    bool placed = false;
    for (int i = 0; i < ColumnList.Count(); ++i) {
        QORReportColumn* column = GetReportColumn(i);
        if (!column || column->PrintWhat == pwOmit)
            continue;
        const float x = placed ? float(TTab::AfterPrevious) : Margins->GetLeft();
        if (titles)
            column->SetTitleTab(x);
        else
            column->SetDataTab(x);
        placed = true;
    }
    Report().SaveTabs(titles ? kTableTitleTabs : kTableDataTabs);
}

// Unlike a block, the table starts its top margin below the current line.
void QORReportTable::Print()
{
    if (Suppress || !CanPrint())
        return;
    BindMargins();
    FireBeforePrint();
    PlaceColumnTabs(true);
    PlaceColumnTabs(false);
    Report().SetYPos(Report().YPos() + Margins->GetTop());
    PrintTitle();
    PrintColumns();
    FireAfterPrint();
}

void QORReportTable::PrintTitle()
{
    if (!CanPrint())
        return;
    BindMargins();
    TBaseReport& report = Report();
    report.ClearTabs();
    report.SetTab(Margins->GetLeft(), Title->Justify(), Margins->GetWidth(), 5, Title->BoxLines(), 0);
    SelectFont(Title);
    report.PrintTab(Title->GetText());
    report.NewLine();
}

// No line end follows the totals line.
void QORReportTable::PrintColumns()
{
    if (!CanPrint())
        return;
    PrintColumnTitles();
    PrintRows(0);
    Report().RestoreTabs(kTableDataTabs);
    for (int i = 0; i < ColumnList.Count(); ++i)
        if (QORReportColumn* column = GetReportColumn(i))
            column->PrintTotal();
}

void QORReportTable::PrintColumnTitles()
{
    if (!CanPrint())
        return;
    Report().RestoreTabs(kTableTitleTabs);
    for (int i = 0; i < ColumnList.Count(); ++i)
        if (QORReportColumn* column = GetReportColumn(i))
            column->PrintTitle();
    Report().NewLine();
}

// The first column after the group's first whose table is another one; -1 when none is.
int QORReportTable::NestedGroupStart(int first) const
{
    const QORReportColumn* column = GetReportColumn(first);
    const QORTable* table = column ? column->GetTable() : nullptr;
    for (int i = first + 1; i < ColumnList.Count(); ++i) {
        const QORReportColumn* later = GetReportColumn(i);
        if (later && later->GetTable() != table)
            return i;
    }
    return -1;
}

// Nested tables are walked whole; their records follow the outer record only through the
// tables' own master-detail links.
void QORReportTable::PrintRows(int first)
{
    const QORReportColumn* column = GetReportColumn(first);
    QORTable* table = column ? column->GetTable() : nullptr;
    if (!CanPrint() || !table)
        return;
    const int nested = NestedGroupStart(first);
    for (table->First(); !table->Eof(); table->Next()) {
        if (nested >= 0)
            PrintRows(nested);
        PrintGroupRow(first, nested);
    }
}

void QORReportTable::PrintRow()
{
    PrintGroupRow(0, -1);
}

// One record's line of the group that starts at `first`. Each value is summed on the lines of
// its own table's records only: the outer groups' columns repeat their current record without
// adding to their sums again, and the nested group's columns, whose records printed lines of
// their own, stay empty instead of showing the last nested record a second time.
void QORReportTable::PrintGroupRow(int first, int nested)
{
    if (!CanPrint())
        return;
    Report().RestoreTabs(kTableDataTabs);
    for (int i = 0; i < ColumnList.Count(); ++i) {
        QORReportColumn* column = GetReportColumn(i);
        if (!column)
            continue;
        if (i < first)
            column->PrintRepeatedData();
        else if (nested >= 0 && i >= nested)
            column->PrintEmptyData();
        else
            column->PrintData();
    }
    Report().NewLine();
}

namespace Qorreporttable {
void Register() { qor::RegisterComponents<QORReportTable>(qor::palette::Extra); }
}  // namespace Qorreporttable
QOR_REGISTER_UNIT(Qorreporttable::Register);
