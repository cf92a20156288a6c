#pragma once
// The preneed/at-need status filter of funerals as a list: item i stands for the QorPnStatus
// of ordinal i. Preneed and Atneed tell whether the chosen status takes in preneed or at-need
// cases, and setting them moves the choice.
#include "controls/Qordbcombobox.h"
#include "foundation/QorPnStatus.h"

class QorPnStatusCombo : public QORDBComboBox {
    Q_OBJECT
    Q_PROPERTY(QorPnStatusEnum::QorPnStatus PnAllowed READ GetPnAllowed WRITE SetPnAllowed)
    Q_PROPERTY(bool Preneed READ Preneed WRITE SetPreneed)
    Q_PROPERTY(bool Atneed READ Atneed WRITE SetAtneed)
public:
    explicit QorPnStatusCombo(QObject* owner = nullptr);

    QorPnStatus GetPnAllowed() const { return static_cast<QorPnStatus>(ItemIndex()); }
    void SetPnAllowed(QorPnStatus status) { SetItemIndex(status); }
    bool Preneed() const;
    bool Atneed() const;
    // Switching a kind on takes in the other kind too when that one is on. Switching a kind off
    // keeps the other kind alone, or no kind when the other is off as well.
    void SetPreneed(bool value);
    void SetAtneed(bool value);

    // Funerals are filtered by status elsewhere; the combo adds no condition.
    QString GetSqlFilter() const { return QString(); }

private:
    void FillItems();

    bool filled_ = false;
};
