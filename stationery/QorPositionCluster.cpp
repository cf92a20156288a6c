/*
 * Holds the placement of a picture as two rows, each an alignment combo with an offset edit beside
 * it. The combos and edits are the store for the values, and the accessors read and write them
 * directly, converting inches to twips and back. Whether an edit is open depends on two things
 * together, the flag given to SetPlacementEnabled and the item its combo shows, and the two combo
 * handlers work this out again after each change of either. Values set before the children are
 * built are dropped, apart from that flag.
 */
#include "stationery/QorPositionCluster.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QorAlignmentCombo.h"

namespace {

constexpr int kClusterComboWidth = 121;
constexpr int kClusterEditWidth = 90;

TWPValueEdit* MakeClusterOffsetEdit(QWidget* parent, const QString& name) {
    auto* edit = new TWPValueEdit(parent);
    edit->setObjectName(name);
    edit->SetUnitType(euInch);
    // An offset may move the picture left of or above its area.
    edit->SetAllowNegative(true);
    edit->resize(kClusterEditWidth, edit->sizeHint().height());
    return edit;
}

}  // namespace

QorPositionCluster::QorPositionCluster(QObject* owner) : TAlignedPanel(owner) {
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    // The building is put off until there is a parent, so both combos and both edits are null at
    // first and the accessors must allow for it.
    qor::FillOnFirstParent(this, built_, [this] { BuildChildren(); });
}

void QorPositionCluster::BuildChildren() {
    HorizontalCombo = new QorAlignmentCombo(this);
    HorizontalCombo->setObjectName(objectName() + QStringLiteral("HorizontalCombo"));
    // The list type is set before OnChange is attached, so filling the combo does not call the
    // handler.
    HorizontalCombo->SetAlignmentType(QorHorizontalAlignmentCombo);
    HorizontalCombo->resize(kClusterComboWidth, HorizontalCombo->sizeHint().height());
    HorizontalCombo->OnChange = [this](QObject* sender) { HorizontalComboChange(sender); };
    VerticalCombo = new QorAlignmentCombo(this);
    VerticalCombo->setObjectName(objectName() + QStringLiteral("VerticalCombo"));
    VerticalCombo->SetAlignmentType(QorVerticalAlignmentCombo);
    // Both combos get the same size, so that the X and Y edits placed to their right start in one
    // column.
    VerticalCombo->resize(HorizontalCombo->width(), HorizontalCombo->height());
    VerticalCombo->OnChange = [this](QObject* sender) { VerticalComboChange(sender); };
    XEdit = MakeClusterOffsetEdit(this, objectName() + QStringLiteral("XEdit"));
    YEdit = MakeClusterOffsetEdit(this, objectName() + QStringLiteral("YEdit"));
    // The handlers run once by hand after the edits exist, so the edits start in the state that
    // fits the first items and a placement flag set earlier.
    HorizontalComboChange(HorizontalCombo);
    VerticalComboChange(VerticalCombo);
    AlignComponents();
}

void QorPositionCluster::AlignComponents() {
    // Testing one pointer stands for all four, because BuildChildren makes the children together
    // and calls the layout last.
    if (!HorizontalCombo) return;
    HorizontalCombo->move(0, 0);
    // The X edit and the lower combo are placed from the upper combo, and the Y edit from the
    // lower one, so each anchor must be in position before its neighbour.
    PositionRight(XEdit, HorizontalCombo, 4);
    PositionBelow(VerticalCombo, HorizontalCombo, 8);
    PositionRight(YEdit, VerticalCombo, 4);
    resize(RightMost(this, qvVisible) + 2, BottomMost(this, qvVisible) + 2);
}

int QorPositionCluster::ComboWidth() const { return HorizontalCombo ? HorizontalCombo->width() : 0; }

void QorPositionCluster::SetComboWidth(int width) {
    if (!HorizontalCombo) return;
    HorizontalCombo->resize(width, HorizontalCombo->height());
    VerticalCombo->resize(width, VerticalCombo->height());
    // The edits stand to the right of the combos, so a new width has to move them and resize the
    // panel as well.
    AlignComponents();
}

QorHorizontalAlignment QorPositionCluster::HorizontalAlignment() const {
    return HorizontalCombo ? HorizontalCombo->HorizontalAlignment() : haNone;
}

void QorPositionCluster::SetHorizontalAlignment(QorHorizontalAlignment alignment) {
    if (!HorizontalCombo) return;
    HorizontalCombo->SetHorizontalAlignment(alignment);
    HorizontalCombo->CloseUp(false);
    // Choosing an alignment from code has to open or close the offset edit just as a choice by the
    // user does.
    HorizontalComboChange(HorizontalCombo);
}

QorVerticalAlignment QorPositionCluster::VerticalAlignment() const {
    return VerticalCombo ? VerticalCombo->VerticalAlignment() : vaNone;
}

void QorPositionCluster::SetVerticalAlignment(QorVerticalAlignment alignment) {
    if (!VerticalCombo) return;
    VerticalCombo->SetVerticalAlignment(alignment);
    VerticalCombo->CloseUp(false);
    VerticalComboChange(VerticalCombo);
}

// Read from the edit even while it is closed, so an offset survives a switch to another alignment
// and back. The edit holds twips: 720 reads as 0.5 inches.
float QorPositionCluster::XInches() const { return XEdit ? WPTwipsToInch(XEdit->Value()) : 0.0f; }

void QorPositionCluster::SetXInches(float inches) {
    if (XEdit) XEdit->SetValue(WPInchToTwips(inches));
}

float QorPositionCluster::YInches() const { return YEdit ? WPTwipsToInch(YEdit->Value()) : 0.0f; }

void QorPositionCluster::SetYInches(float inches) {
    if (YEdit) YEdit->SetValue(WPInchToTwips(inches));
}

void QorPositionCluster::SetPlacementEnabled(bool enabled) {
    // Stored before the test for children, so that a call made ahead of the build still counts
    // when BuildChildren runs the handlers.
    placementEnabled_ = enabled;
    if (!HorizontalCombo) return;
    HorizontalCombo->setEnabled(enabled);
    VerticalCombo->setEnabled(enabled);
    // The edits are not simply given the flag: with placement enabled, an edit whose combo shows
    // an item other than the first must stay closed.
    HorizontalComboChange(HorizontalCombo);
    VerticalComboChange(VerticalCombo);
}

void QorPositionCluster::HorizontalComboChange(QObject*) {
    // Item 0 is the manual one. With placement enabled, index 0 opens the edit and index 2 closes
    // it; with placement disabled it is closed for either.
    if (XEdit) XEdit->setEnabled(placementEnabled_ && HorizontalCombo->ItemIndex() == 0);
}

void QorPositionCluster::VerticalComboChange(QObject*) {
    if (YEdit) YEdit->setEnabled(placementEnabled_ && VerticalCombo->ItemIndex() == 0);
}

namespace QorPositionClusterUnit {
void Register() { qor::RegisterComponents<QorPositionCluster>(qor::palette::Vespra); }
}  // namespace QorPositionClusterUnit
QOR_REGISTER_UNIT(QorPositionClusterUnit::Register);
