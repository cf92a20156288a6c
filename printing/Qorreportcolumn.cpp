/*
 * Holds one field of a table and prints its cells through tabs that the caller sets beforehand
 * with SetTitleTab or SetDataTab. PrintData also adds the record's value to Subtotal and Total, so
 * it is meant to be called once per record; PrintRepeatedData and PrintEmptyData print without
 * adding. The sums grow until Clear.
 */
#include "printing/Qorreportcolumn.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "foundation/Qormoney.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TFloatField.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <algorithm>

namespace {
constexpr double kColumnCharactersPerInch = 12;
}

void QORReportColumn::SetDataField(TField* field)
{
    // Null passes this test and drops the field, while title and width keep their last values.
    if (field && !qobject_cast<QORTable*>(field->DataSet())) {
        qor::ui().ShowMessage(QStringLiteral("Fields must come from an QORTable"));
        return;
    }
    if (field == dataField_)
        return;
    dataField_ = field;
    if (!field)
        return;
    Title->SetText(field->DisplayLabel());
    // The wider of title and display width counts, at 12 characters to the inch: a title of 6 over
    // a display width of 24 gives 24 / 12 = 2 inches.
    const int characters = std::max<int>(int(Title->GetText().length()), field->DisplayWidth());
    columnWidth_ = float(characters / kColumnCharactersPerInch);
}

QORTable* QORReportColumn::GetTable() const
{
    return dataField_ ? qobject_cast<QORTable*>(dataField_->DataSet()) : nullptr;
}

bool QORReportColumn::IsFloatField() const { return qobject_cast<const TFloatField*>(dataField_) != nullptr; }

void QORReportColumn::Clear() { Subtotal = Total = 0; }

void QORReportColumn::SetTitleTab(float x)
{
    if (CanPrint())
        Report().SetTab(x, Title->Justify(), columnWidth_, 5, DataFont->BoxLines(), 0);
}

void QORReportColumn::SetDataTab(float x)
{
    if (CanPrint())
        Report().SetTab(x, DataFont->Justify(), columnWidth_, 5, DataFont->BoxLines(), 0);
}

void QORReportColumn::PrintCell(const QString& text) { Report().PrintTab(text); }

void QORReportColumn::CalculateTotals()
{
    if (!IsFloatField())
        return;
    const double value = dataField_->AsFloat();
    Subtotal += value;
    Total += value;
}

void QORReportColumn::PrintTitle()
{
    if (!CanPrint() || !dataField_)
        return;
    BindMargins();
    FireBeforePrint();
    if (PrintWhat != pwOmit) {
        SelectFont(Title);
        PrintCell(PrintWhat == pwEmpty ? QString() : Title->GetText());
    }
    FireAfterPrint();
}

// A number as the column's settings show it; plain number text when none applies.
QString QORReportColumn::NumberText(double value) const
{
    if (DataAsCurrency)
        return FormatCurrency(Currency(value));
    if (!DataFormat.isEmpty())
        return FormatFloat(DataFormat, value);
    return FloatToStr(value);
}

void QORReportColumn::PrintData()
{
    PrintDataCell(true);
}

void QORReportColumn::PrintRepeatedData()
{
    PrintDataCell(false);
}

void QORReportColumn::PrintEmptyData()
{
    if (!CanPrint() || PrintWhat == pwOmit)
        return;
    BindMargins();
    SelectFont(DataFont);
    PrintCell(QString());
}

void QORReportColumn::PrintDataCell(bool addToTotals)
{
    if (!CanPrint() || PrintWhat == pwOmit)
        return;
    BindMargins();
    // Adding comes before printing, so that a running total includes its own record: 10 and then 5
    // show as 10 and 15. An empty column still adds; an omitted one has already returned.
    if (addToTotals)
        CalculateTotals();
    SelectFont(DataFont);
    if (!dataField_ || PrintWhat == pwEmpty) {
        PrintCell(QString());
        return;
    }
    // A running total counts as formatted even without currency or format, since the field's own
    // display text would show the record's value, not Total. A field that is not a float shows its
    // display text here in either case.
    const bool formatted = DataAsCurrency || !DataFormat.isEmpty() || PrintWhat == pwRunningTotal;
    if (IsFloatField() && formatted)
        PrintCell(NumberText(PrintWhat == pwRunningTotal ? Total : dataField_->AsFloat()));
    else
        PrintCell(dataField_->DisplayText());
}

void QORReportColumn::PrintTotal()
{
    if (!CanPrint() || PrintWhat == pwOmit)
        return;
    if (!dataField_ || !IncludeTotal) {
        PrintCell(QString());
        return;
    }
    PrintCell(IsFloatField() ? NumberText(Total) : FloatToStr(Total));
}

void QORReportColumn::PrintSubtotal()
{
    // An empty cell still uses up its tab, so that the next column's text lands in its own place.
    if (CanPrint() && PrintWhat != pwOmit)
        PrintCell(QString());
}

void QORReportColumn::PrintBlank()
{
    if (CanPrint() && dataField_)
        PrintCell(QString());
}

namespace Qorreportcolumn {
void Register() { qor::RegisterComponents<QORReportColumn>(qor::palette::Extra); }
}  // namespace Qorreportcolumn
QOR_REGISTER_UNIT(Qorreportcolumn::Register);
