/*
 * Turns a report column's fields or running sums into cell text. PrintColumn picks the source by
 * row type, live field values for a data row and the sums of the matching level for a total line,
 * and both go through FiguresText. A margin on a total line is therefore computed from the summed
 * value and cost, not averaged over the rows.
 */
#include "printing/QORReportColumnField.h"
#include "foundation/Qormoney.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <exception>

TField* QORReportColumnField::SetField(TField* field, int index)
{
    // An index outside the slots stores nothing, yet the field is still returned.
    if (index >= 0 && index < SlotCount)
        Fields[size_t(index)] = field;
    return field;
}

bool QORReportColumnField::IsMoneyField(const TField* field)
{
    return field && (field->DataType() == ftFloat || field->DataType() == ftCurrency);
}

void QORReportColumnField::ClearSums(QorRowType rowType)
{
    const size_t level = size_t(rowType);
    // A negative row type becomes a huge unsigned number, so this one test rejects it too.
    if (level == 0 || level >= ValueSum.size())
        return;
    ValueSum[level] = CostSum[level] = BaseSum[level] = Currency();
}

QString QORReportColumnField::PrintColumn(QorRowType rowType, int index) const
{
    if (index < 0 || index >= SlotCount) {
        qor::ui().ShowMessage(QStringLiteral("too many fields in Report Generator column"));
        return {};
    }
    const TField* field = Fields[size_t(index)];
    const bool dataRow = rowType == 0;
    try {
        if (Kind == kText)
            return dataRow && field ? field->DisplayText() : QString();
        // An empty slot stays blank on total lines as well, whatever the sums hold.
        if (!field)
            return {};
        if (dataRow)
            return FiguresText(field->AsFloat(), CostField ? CostField->AsFloat() : 0.0,
                               BaseField ? BaseField->AsFloat() : 0.0);
        const size_t level = size_t(rowType);
        if (level >= ValueSum.size())
            return {};
        return FiguresText(ValueSum[level].ToDouble(), CostSum[level].ToDouble(), BaseSum[level].ToDouble());
    } catch (const std::exception&) {
        qor::ui().ShowMessage(QStringLiteral("Exception in Report Generator PrintColumn"));
        return {};
    }
}

// The figures stay in double precision until the one rounding into currency for the text.
QString QORReportColumnField::FiguresText(double value, double cost, double base) const
{
    switch (Kind) {
    case kMoney: return FormatCurrency(Currency(value));
    case kProfit: return FormatCurrency(Currency(value - cost));
    // A value of 200 with a cost of 150 gives 100 * 50 / 200 = 25. A value of 0 leaves the cell
    // blank and avoids the division.
    case kMargin: return value == 0 ? QString() : FormatPct(Currency(100 * (value - cost) / value));
    case kPercent: return FormatPct(Currency(value));
    case kPercentOfBase: return value == 0 || base == 0 ? QString() : FormatPct(Currency(100 * value / base));
    default: return {};
    }
}

QString QORReportColumnField::ColumnAverage(Currency total, int count) const
{
    return Kind == kMoney ? FormatCurrencyAverage(total, float(count)) : QString();
}
