#include "records/Salestax.h"
#include <algorithm>

namespace qor {

namespace {

// Raw amounts are ten-thousandths of a dollar and raw percents ten-thousandths of a percent,
// so their product counts 10^-10 dollars; a cent is 10^8 of those.
constexpr __int128 kProductPerCent = 100'000'000;

Currency TnLineTax1(const SalesTaxSettings& s, Currency amount)
{
    Currency tax = TaxOn(amount, s.rate1);
    // The band runs from exempt up to cap; a cap below the threshold leaves it empty rather
    // than giving a negative tax.
    if (amount > s.exempt) {
        const Currency band = std::min(amount, s.cap) - s.exempt;
        if (band > Currency())
            tax += TaxOn(band, s.rate3);
    }
    return tax;
}

Currency TnLineTax2(const SalesTaxSettings& s, Currency amount)
{
    return TaxOn(std::min(amount, s.exempt), s.rate2);
}

}  // namespace

Currency TaxOn(Currency amount, Currency percent)
{
    const __int128 product = static_cast<__int128>(amount.Raw()) * percent.Raw();
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 cents = (magnitude + kProductPerCent / 2) / kProductPerCent;
    return Currency::FromCents(static_cast<int64_t>(product < 0 ? -cents : cents));
}

SalesTax ComputeSalesTax(const SalesTaxSettings& s, const std::vector<TaxableLine>& lines)
{
    const bool tn = s.state == QLatin1String("TN");
    Currency base1, base2;
    SalesTax tax;
    for (const TaxableLine& line : lines) {
        if (line.taxable1) {
            if (tn) tax.tax1 += TnLineTax1(s, line.amount);
            else base1 += line.amount;
        }
        if (line.taxable2) {
            if (tn) tax.tax2 += TnLineTax2(s, line.amount);
            else base2 += line.amount;
        }
    }
    if (tn)
        return tax;
    if (s.state == QLatin1String("NC")) {
        base2 = std::min(base2, s.cap);
    } else {
        base1 = base1 > s.exempt ? base1 - s.exempt : Currency();
    }
    tax.tax1 = TaxOn(base1, s.rate1);
    tax.tax2 = TaxOn(base2, s.rate2);
    return tax;
}

}  // namespace qor
