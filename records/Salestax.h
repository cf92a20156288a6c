#pragma once
// The sales-tax rules of a contract, apart from the tables: the tax settings of the contract
// row and its lines in, the two taxes out. Amounts are exact fixed-point money; every rounding
// is to cents, halves away from zero.
#include "platform/rtl/Currency.h"
#include <QString>
#include <vector>

namespace qor {

struct SalesTaxSettings {
    Currency rate1;   // percent, as the contract row stores it
    Currency rate2;
    Currency rate3;   // the band between exempt and cap ("TN" only)
    Currency exempt;
    Currency cap;
    QString state;    // compared exactly: only upper-case codes have rules of their own
};

struct TaxableLine {
    Currency amount;
    bool taxable1 = false;
    bool taxable2 = false;
};

struct SalesTax {
    Currency tax1;    // "TX-01"
    Currency tax2;    // "TX-02"
};

// amount x percent / 100, rounded to cents.
Currency TaxOn(Currency amount, Currency percent);
// "TN" taxes each line (rounded per line), "NC" caps the second base, any other state takes
// the exempt amount off the first base.
SalesTax ComputeSalesTax(const SalesTaxSettings& settings, const std::vector<TaxableLine>& lines);

}  // namespace qor
