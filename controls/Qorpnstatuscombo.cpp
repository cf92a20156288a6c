/*
 * A status list whose item index is the status itself; Preneed and Atneed are derived from it on
 * each call and have no storage of their own.
 */
#include "controls/Qorpnstatuscombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"

QOR_PROPERTY_DEFAULT(QorPnStatusCombo, PnAllowed, QorAllPreneedAtneed);

QorPnStatusCombo::QorPnStatusCombo(QObject* owner) : QORDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

void QorPnStatusCombo::FillItems() {
    // The order must follow the QorPnStatus ordinals, because GetPnAllowed casts the index
    // directly.
    qor::AppendItems(*this, {"All Arrangements", "All Atneeds", "Serviced Pn", "Never was Pn",
                             "All Preneeds", "Unserviced Pn", "No Ar/Pn Checked"});
    SetItemIndex(0);
}

bool QorPnStatusCombo::Preneed() const {
    // QorWasPreneed counts as preneed here and as at-need in Atneed. With no item chosen the index
    // is -1, which falls to the default.
    switch (GetPnAllowed()) {
    case QorAllPreneedAtneed:
    case QorWasPreneed:
    case QorAllPreneed:
    case QorUnservicedPn: return true;
    default: return false;
    }
}

bool QorPnStatusCombo::Atneed() const {
    switch (GetPnAllowed()) {
    case QorAllPreneedAtneed:
    case QorAllAtneed:
    case QorWasPreneed:
    case QorWasntPreneed: return true;
    default: return false;
    }
}

void QorPnStatusCombo::SetPreneed(bool value) {
    // An unchanged flag leaves a narrower status alone: switching Preneed on at QorUnservicedPn
    // keeps QorUnservicedPn.
    if (value == Preneed()) return;
    if (value)
        SetPnAllowed(Atneed() ? QorAllPreneedAtneed : QorAllPreneed);
    else
        SetPnAllowed(Atneed() ? QorAllAtneed : QorNeitherPnAr);
}

void QorPnStatusCombo::SetAtneed(bool value) {
    if (value == Atneed()) return;
    if (value)
        SetPnAllowed(Preneed() ? QorAllPreneedAtneed : QorAllAtneed);
    else
        SetPnAllowed(Preneed() ? QorAllPreneed : QorNeitherPnAr);
}

namespace Qorpnstatuscombo {
void Register() { qor::RegisterComponents<QorPnStatusCombo>(qor::palette::Combos); }
}  // namespace Qorpnstatuscombo
QOR_REGISTER_UNIT(Qorpnstatuscombo::Register);
