/*
 * Builds a titled box with four label and edit pairs, lays them out and sizes the box around them.
 * The constructor creates every child before it calls AlignComponents, which uses them all without
 * a null check. Margins go in and out as inches, while the edits hold twips.
 */
#include "stationery/QorMarginsGroup.h"
#include "platform/component/ClassRegistry.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include <QLabel>

namespace {
constexpr int kMarginsGroupEditWidth = 80;
constexpr int kMarginsGroupLabelWidth = 48;
}  // namespace

QorMarginsGroup::QorMarginsGroup(QObject* owner) : QORGroupBox(owner) {
    setTitle(QStringLiteral(" Margins "));
    LeftLabel = AddLabel("LeftLabel", QStringLiteral("Left: "));
    TopLabel = AddLabel("TopLabel", QStringLiteral("Top: "));
    RightLabel = AddLabel("RightLabel", QStringLiteral("Right: "));
    BottomLabel = AddLabel("BottomLabel", QStringLiteral("Botm: "));
    LeftEdit = AddEdit("LeftEdit");
    TopEdit = AddEdit("TopEdit");
    RightEdit = AddEdit("RightEdit");
    BottomEdit = AddEdit("BottomEdit");
    AlignComponents();
}

// The box is the label's parent, so Qt deletes the label with it. Right alignment ends captions of
// different lengths at the same edge, next to the edits.
QLabel* QorMarginsGroup::AddLabel(const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->resize(kMarginsGroupLabelWidth, label->sizeHint().height());
    return label;
}

TWPValueEdit* QorMarginsGroup::AddEdit(const char* name) {
    auto* edit = new TWPValueEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetUnitType(euInch);
    edit->resize(kMarginsGroupEditWidth, edit->sizeHint().height());
    return edit;
}

// The order counts, since each control is placed from one already placed: LeftLabel anchors the
// labels, LeftEdit is set beside it, and the other edits follow down from there. The box is
// resized last because its size is measured from the children's final positions.
void QorMarginsGroup::AlignComponents() {
    BottomLabel->resize(kMarginsGroupLabelWidth, LeftLabel->height());
    for (QLabel* label : {LeftLabel, TopLabel, RightLabel})
        label->resize(BottomLabel->width(), LeftLabel->height());
    LeftLabel->move(12, 16);
    PositionBelow(TopLabel, LeftLabel, 4);
    PositionBelow(RightLabel, TopLabel, 4);
    PositionBelow(BottomLabel, RightLabel, 4);
    PositionRight(LeftEdit, LeftLabel, 4);
    PositionBelow(TopEdit, LeftEdit, 4);
    PositionBelow(RightEdit, TopEdit, 4);
    PositionBelow(BottomEdit, RightEdit, 4);
    resize(RightMost(this, qvVisible) + 4, BottomMost(this, qvVisible) + 12);
}

RectFloat QorMarginsGroup::MakeRectFloat() const {
    RectFloat margins;
    margins.Top = MarginTop();
    margins.Left = MarginLeft();
    margins.Bottom = MarginBottom();
    margins.Right = MarginRight();
    return margins;
}

// Twips are 1/1440 inch, so an edit holding 720 gives 0.5. A missing edit reads as zero.
float QorMarginsGroup::EditInches(const TWPValueEdit* edit) { return edit ? WPTwipsToInch(edit->Value()) : 0.0f; }

// The inverse of EditInches: 1.25 inches is stored as 1800 twips. Without an edit the value is
// dropped.
void QorMarginsGroup::SetEditInches(TWPValueEdit* edit, float inches) {
    if (edit) edit->SetValue(WPInchToTwips(inches));
}

namespace QorMarginsGroupUnit {
void Register() { qor::RegisterComponents<QorMarginsGroup>(qor::palette::Vespra); }
}  // namespace QorMarginsGroupUnit
QOR_REGISTER_UNIT(QorMarginsGroupUnit::Register);
