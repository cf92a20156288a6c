#pragma once
// An amount, a cost and an item count, with the profit, the margin and the averages of what
// they hold. Totals combine by adding one into another. Quotients are cut toward zero at the
// fourth decimal.
#include "platform/component/TComponent.h"
#include "platform/rtl/Currency.h"
#include <QString>

class QORArTotal : public TComponent {
    Q_OBJECT
public:
    explicit QORArTotal(QObject* owner = nullptr);

    Currency AmountTotal;
    Currency CostTotal;
    int ItemCount = 0;
    QString Text1;  // emptied by Clear only
    QString Text2;

    void Clear();
    void Add(const QORArTotal& other);
    Currency Profit() const;
    // Profit as a fraction of the amount (0.25 for a quarter); 0 without items or amount.
    Currency Margin() const;
    Currency AvgAmount() const;
    Currency AvgCost() const;
    Currency AvgProfit() const;

private:
    Currency PerItem(Currency sum) const;
};
