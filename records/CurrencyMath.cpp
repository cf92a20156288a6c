#include "records/CurrencyMath.h"

namespace qor {

Currency CurrencyDivide(Currency a, Currency b) {
    // 128 bits for the scaled dividend, so that large amounts do not overflow on the way.
    const __int128 scaled = static_cast<__int128>(a.Raw()) * 10000;
    return Currency::FromRaw(static_cast<int64_t>(scaled / b.Raw()));
}

}  // namespace qor
