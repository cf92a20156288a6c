#pragma once
// A list of date ranges for reports and queries ("This Month", "Last 90 Days", ...) that gives
// the chosen range's start and stop dates and an SQL condition on a date field. It is bound to
// no field.
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/rtl/TDateTime.h"

class QorDateRangeCombo : public TwwDBComboBox {
    Q_OBJECT
public:
    explicit QorDateRangeCombo(QObject* owner = nullptr);

    // 0 for "All Dates" and for any text that is not one of the ranges.
    TDateTime GetStartDate() const;
    TDateTime GetStopDate() const;
    // The condition on the field for the range; empty text for no condition.
    QString GetSqlFilter(const QString& fieldName) const;

private:
    void FillItems();

    bool filled_ = false;
};
