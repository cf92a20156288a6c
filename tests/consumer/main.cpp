// Formats an amount and a date with the installed libraries; prints them and exits 0 when they
// come out as the pinned US English settings make them.
#include "foundation/Qordates.h"
#include "foundation/Qormoney.h"
#include <cstdio>

int main() {
    const QString amount = FormatCurrency(Currency::FromCents(123450));
    const QString date = FormatDate(EncodeDate(2026, 12, 14), "mmmm d, yyyy");
    std::printf("%s\n%s\n", qPrintable(amount), qPrintable(date));
    return amount == "$1,234.50" && date == "December 14, 2026" ? 0 : 1;
}
