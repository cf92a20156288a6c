#pragma once
// One column of the tabular report generator: up to five fields, one per line of a row, the
// fields a profit, margin or percent-of-base figure is computed from, and the column's running
// sums for the report and the two subtotal levels.
#include "platform/rtl/Currency.h"
#include <QString>
#include <array>

class TField;

// The line a cell is made for: 0 a data row, 1 a second-level subtotal, 2 a first-level
// subtotal, 3 the report total. The sums of a total line are those of its level.
enum QorRowType : int {};

class QORReportColumnField {
public:
    static constexpr int SlotCount = 5;
    // How the cell text is made.
    enum ColumnKind : int { kMoney = 0, kProfit = 1, kMargin = 2, kPercent = 3, kPercentOfBase = 4, kText = 5 };

    // Stores the field in slot index (0 to 4) and returns it.
    TField* SetField(TField* field, int index);
    // The cell text of this column for the line and slot.
    QString PrintColumn(QorRowType rowType, int index) const;
    // The money average of a total; empty for every other kind of column.
    QString ColumnAverage(Currency total, int count) const;
    // Whether the field is summed and measured as money.
    static bool IsMoneyField(const TField* field);
    // Sets the sums of one level (the row type of its total line) to 0.
    void ClearSums(QorRowType rowType);

    std::array<TField*, SlotCount> Fields{};
    TField* CostField = nullptr;      // subtracted by profit and margin columns
    TField* BaseField = nullptr;      // divided by in percent-of-base columns
    int Kind = kText;
    QString Title;
    QString SubTitle;
    // Running sums indexed by the row type of the total line that shows them (1 second level,
    // 2 first level, 3 report); index 0 is unused.
    std::array<Currency, 4> ValueSum{};
    std::array<Currency, 4> CostSum{};
    std::array<Currency, 4> BaseSum{};
    bool Shrinkable = true;
    bool InReportTotal = true;
    double Width = 0;                 // inches

private:
    QString FiguresText(double value, double cost, double base) const;
};
