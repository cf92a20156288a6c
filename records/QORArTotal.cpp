/*
 * Sums amounts, costs and item counts, and works out profit, margin and averages on each call, so
 * no derived figure can go stale.
 */
#include "records/QORArTotal.h"
#include "platform/component/ClassRegistry.h"
#include "records/CurrencyMath.h"

namespace Qorartotal {
void Register() { qor::RegisterComponents<QORArTotal>(qor::palette::Extra); }
}  // namespace Qorartotal
QOR_REGISTER_UNIT(Qorartotal::Register);

QORArTotal::QORArTotal(QObject* owner) : TComponent(owner) {}

void QORArTotal::Clear() {
    AmountTotal = CostTotal = Currency();
    ItemCount = 0;
    Text1.clear();
    Text2.clear();
}

void QORArTotal::Add(const QORArTotal& other) {
    AmountTotal += other.AmountTotal;
    CostTotal += other.CostTotal;
    ItemCount += other.ItemCount;
}

Currency QORArTotal::Profit() const { return AmountTotal - CostTotal; }

Currency QORArTotal::Margin() const {
    // Keeps the division from meeting a zero amount. An amount of 200 with a cost of 120 gives 80
    // / 200 = 0.4.
    if (ItemCount == 0 || AmountTotal == Currency()) return Currency();
    return qor::CurrencyDivide(Profit(), AmountTotal);
}

// A count divides as the money value n.
Currency QORArTotal::PerItem(Currency sum) const {
    // Three items become raw 30000, and the count is widened first because 214749 items would
    // overflow an int.
    return ItemCount == 0 ? Currency() : qor::CurrencyDivide(sum, Currency::FromRaw(int64_t{ItemCount} * 10000));
}

Currency QORArTotal::AvgAmount() const { return PerItem(AmountTotal); }
Currency QORArTotal::AvgCost() const { return PerItem(CostTotal); }
Currency QORArTotal::AvgProfit() const { return PerItem(Profit()); }
