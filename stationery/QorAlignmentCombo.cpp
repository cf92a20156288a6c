/*
 * Fills a fixed drop-down with four alignment items for one axis, once on first parenting and
 * again whenever the type is set.
 */
#include "stationery/QorAlignmentCombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"

QOR_PROPERTY_DEFAULT(QorAlignmentCombo, AlignmentType, 0);

QorAlignmentCombo::QorAlignmentCombo(QObject* owner) : QORDBComboBox(owner) {
    SetStyle(csDropDownList);
    // A combo read from a form file gets the items of its stored type once it is placed.
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

void QorAlignmentCombo::SetAlignmentType(QorAlignmentComboType type) {
    alignmentType_ = type;
    FillItems();
}

// Clearing first keeps a repeated fill at four items instead of eight. The selection ends on index
// 0, the manual item, so an alignment set before a change of type is lost and has to be set again
// afterwards.
void QorAlignmentCombo::FillItems() {
    ClearItems();
    if (alignmentType_ == QorVerticalAlignmentCombo)
        qor::AppendItems(*this, {"Manual Vertically", "Top Justified", "Center Vertically", "Bottom Justified"});
    else
        qor::AppendItems(*this, {"Manual Horizontally", "Left Justified", "Center Horizontally", "Right Justified"});
    SetItemIndex(0);
}

namespace QorAlignmentComboUnit {
void Register() { qor::RegisterComponents<QorAlignmentCombo>(qor::palette::Combos); }
}  // namespace QorAlignmentComboUnit
QOR_REGISTER_UNIT(QorAlignmentComboUnit::Register);
