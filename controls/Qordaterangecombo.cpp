/*
 * Turns the chosen list text into a start date, a stop date and, from those two, an SQL condition.
 * Nothing is stored: both date methods compare the current text and read today's date at each
 * call, so the same choice moves with the calendar. A text that matches no range gives 0 for both
 * dates.
 */
#include "controls/Qordaterangecombo.h"
#include "controls/FillOnFirstParent.h"
#include "foundation/Qordates.h"
#include "foundation/Qorsql.h"
#include "platform/component/ClassRegistry.h"

namespace {

// Days back from today of the "Last n Days" ranges; 0 for any other text.
int DaysBack(const QString& text) {
    if (text == QLatin1String("Last 90 Days")) return 90;
    if (text == QLatin1String("Last 180 Days")) return 180;
    if (text == QLatin1String("Last 365 Days")) return 365;
    return 0;
}

}  // namespace

QorDateRangeCombo::QorDateRangeCombo(QObject* owner) : TwwDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

void QorDateRangeCombo::FillItems() {
    // These texts are also the keys: DaysBack and the two date methods compare them exactly, so
    // rewording one here alone turns its dates into 0.
    qor::AppendItems(*this, {"All Dates", "This Month", "This Year", "Prev Year", "Last 90 Days",
                            "Last 180 Days", "Last 365 Days"});
    SetItemIndex(0);
}

TDateTime QorDateRangeCombo::GetStartDate() const {
    const QString text = Text();
    const TDateTime today = Date();
    if (text == QLatin1String("This Month")) return MonthStart(today);
    if (text == QLatin1String("This Year")) return YearStart(today);
    if (text == QLatin1String("Prev Year")) return DecYear(YearStart(today), 1);
    // "Last 90 Days" runs from today - 90 to today; a DaysBack of 0 fails the test and falls
    // through.
    if (const int days = DaysBack(text)) return today - days;
    return 0;
}

TDateTime QorDateRangeCombo::GetStopDate() const {
    const QString text = Text();
    const TDateTime today = Date();
    if (text == QLatin1String("This Month")) return MonthEnd(today);
    if (text == QLatin1String("This Year")) return YearEnd(today);
    if (text == QLatin1String("Prev Year")) return DecYear(YearEnd(today), 1);
    if (DaysBack(text)) return today;
    return 0;
}

QString QorDateRangeCombo::GetSqlFilter(const QString& fieldName) const {
    return SqlDateRange(fieldName, GetStartDate(), GetStopDate());
}

namespace Qordaterangecombo {
void Register() { qor::RegisterComponents<QorDateRangeCombo>(qor::palette::Combos); }
}  // namespace Qordaterangecombo
QOR_REGISTER_UNIT(Qordaterangecombo::Register);
