/*
 * Builds a group box in which the user picks a picture, its printed height and its number, and
 * offers those choices as properties in inches and plain values. The constructor makes all the
 * child controls, so the properties work at once and keep no copy of their own: reads and writes
 * go straight to the control that holds the value. The width is computed from the height and the
 * proportions of PicBitmap. CopyFrom passes the values of another group through the same setters.
 */
#include "stationery/QorPicGroup.h"
#include "controls/Qorpiccombo.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TUpDown.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include <QLineEdit>

namespace {
constexpr int kPicGroupComboWidth = 121;
constexpr int kPicGroupHeightEditWidth = 90;
constexpr int kPicGroupNumberEditWidth = 30;
constexpr int kPicGroupUpDownWidth = 15;
}  // namespace

QorPicGroup::QorPicGroup(QObject* owner) : QORGroupBox(owner) {
    setTitle(QStringLiteral(" Picture "));
    const QString hint = QStringLiteral("Picture Height");
    PicCombo = new QORPicCombo(this);
    PicCombo->setObjectName(QStringLiteral("PicCombo"));
    PicCombo->setGeometry(8, 20, kPicGroupComboWidth, PicCombo->sizeHint().height());
    PicCombo->SetShowContractLocation(false);
    HeightEdit = new TWPValueEdit(this);
    HeightEdit->setObjectName(QStringLiteral("HeightEdit"));
    HeightEdit->SetUnitType(euInch);
    HeightEdit->SetValue(0);
    HeightEdit->resize(kPicGroupHeightEditWidth, HeightEdit->sizeHint().height());
    HeightEdit->setToolTip(hint);
    NumberEdit = new QLineEdit(this);
    NumberEdit->setObjectName(QStringLiteral("NumberEdit"));
    NumberEdit->setReadOnly(true);
    NumberEdit->resize(kPicGroupNumberEditWidth, NumberEdit->sizeHint().height());
    NumberEdit->setToolTip(hint);
    NumberUpDown = new TUpDown(this);
    NumberUpDown->setObjectName(QStringLiteral("NumberUpDown"));
    NumberUpDown->SetMax(9999);
    NumberUpDown->resize(kPicGroupUpDownWidth, NumberEdit->height());
    NumberUpDown->setToolTip(hint);
    NumberUpDown->SetAssociate(NumberEdit);
    // The number starts at 1, while the accessor's 0 stands for a missing control.
    NumberUpDown->SetPosition(1);
    // During construction a virtual call reaches this class's own version, even when a derived
    // group is being made. A derived class must therefore lay out its extra controls itself once
    // they exist.
    AlignComponents();
}

void QorPicGroup::AlignComponents() {
    // The calls form a chain from left to right: each control is placed from the one before it, so
    // the order matters.
    PositionRight(HeightEdit, PicCombo, 4);
    PositionRight(NumberEdit, HeightEdit, 4);
    PositionRight(NumberUpDown, NumberEdit, 4);
    resize(RightMost(this, qvVisible) + 30, BottomMost(this, qvVisible) + 8);
}

QString QorPicGroup::PicName() const { return PicCombo ? PicCombo->Text() : QString(); }

void QorPicGroup::SetPicName(const QString& name) {
    if (PicCombo) PicCombo->SetPicName(name);
}

QString QorPicGroup::PicFullName() { return PicCombo ? PicCombo->GetPicFullName() : QString(); }

QString QorPicGroup::PicSubdirectory() const { return PicCombo ? PicCombo->PicSubdirectory() : QString(); }

void QorPicGroup::SetPicSubdirectory(const QString& folder) {
    if (PicCombo) PicCombo->SetPicSubdirectory(folder);
}

// The edit holds twips, 1440 to the inch: 1.5 inches is stored as 2160 and read back as 1.5.
float QorPicGroup::PicHeightInches() const { return HeightEdit ? WPTwipsToInch(HeightEdit->Value()) : 0.0f; }

void QorPicGroup::SetPicHeightInches(float inches) {
    if (HeightEdit) HeightEdit->SetValue(WPInchToTwips(inches));
}

float QorPicGroup::PicWidthInches() const {
    if (PicBitmap.Height() == 0) return 0.0f;
    // The product is formed in double before the division, so no integer division cuts the ratio:
    // a height of 2 inches with a bitmap of 300 by 200 gives 3 inches.
    return float(double(PicHeightInches()) * PicBitmap.Width() / PicBitmap.Height());
}

int QorPicGroup::PicNumber() const { return NumberUpDown ? NumberUpDown->Position() : 0; }

void QorPicGroup::SetPicNumber(int number) {
    if (NumberUpDown) NumberUpDown->SetPosition(number);
}

void QorPicGroup::SetShowContractLocation(bool show) {
    showContractLocation_ = show;
    if (PicCombo) PicCombo->SetShowContractLocation(show);
}

void QorPicGroup::CopyFrom(const QorPicGroup& other) {
    SetPicName(other.PicName());
    SetPicSubdirectory(other.PicSubdirectory());
    SetPicHeightInches(other.PicHeightInches());
    // The width setter has an empty body, so this group goes on deriving its width from the copied
    // height and its own PicBitmap, which is not copied here.
    SetPicWidthInches(other.PicWidthInches());
    SetPicNumber(other.PicNumber());
}

namespace QorPicGroupUnit {
void Register() { qor::RegisterComponents<QorPicGroup>(qor::palette::Vespra); }
}  // namespace QorPicGroupUnit
QOR_REGISTER_UNIT(QorPicGroupUnit::Register);
