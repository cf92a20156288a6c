#pragma once
// Quotients of money as the totals compute them: on the scaled integers (ten-thousandths), cut
// toward zero at the fourth decimal instead of rounded.
#include "platform/rtl/Currency.h"

namespace qor {

// a / b as money: 100.00 / 3.00 gives 33.3333, -100.00 / 3.00 gives -33.3333. The caller keeps
// b from being 0.
Currency CurrencyDivide(Currency a, Currency b);

}  // namespace qor
