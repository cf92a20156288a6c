/*
 * Offers three paragraph alignments in a fixed list and turns the selected index into a TParAlign.
 */
#include "stationery/QorJustificationCombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"

QorJustificationCombo::QorJustificationCombo(QObject* owner) : QORDBComboBox(owner) {
    SetStyle(csDropDownList);
    qor::FillOnFirstParent(this, filled_, [this] {
        qor::AppendItems(*this, {"Left Justified", "Centered", "Right Justified"});
        SetItemIndex(0);
    });
}

// Item order matters: index 1 reads as centred, 2 as right, and 0 or -1 as left. SetJustification
// passes the enum's number as the index.
TParAlign QorJustificationCombo::Justification() const {
    switch (ItemIndex()) {
    case 1: return paralCenter;
    case 2: return paralRight;
    default: return paralLeft;
    }
}

namespace QorJustificationComboUnit {
void Register() { qor::RegisterComponents<QorJustificationCombo>(qor::palette::Combos); }
}  // namespace QorJustificationComboUnit
QOR_REGISTER_UNIT(QorJustificationComboUnit::Register);
