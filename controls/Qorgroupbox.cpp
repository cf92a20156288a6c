/*
 * Places a group box by its two alignments, at once when either is set and again at each paint.
 */
#include "controls/Qorgroupbox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"

QORGroupBox::QORGroupBox(QObject* owner) : QGroupBox(qobject_cast<QWidget*>(owner)) {
    // The cast in the initializer gives a null parent for a non-widget owner, so ownership is
    // recorded separately.
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
}

void QORGroupBox::SetAlignHorz(QorHorizontalAlignment value) {
    alignHorz_ = value;
    AlignInsideParent(this, alignHorz_, alignVert_);
}

void QORGroupBox::SetAlignVert(QorVerticalAlignment value) {
    alignVert_ = value;
    AlignInsideParent(this, alignHorz_, alignVert_);
}

void QORGroupBox::ResizeBox() {
    // Children reaching 200 across and 90 down give a box of 208 by 98.
    resize(RightMost(this, qvVisible) + 8, BottomMost(this, qvVisible) + 8);
}

void QORGroupBox::paintEvent(QPaintEvent* event) {
    // Repeated here so that the box follows a parent that has changed size since the last paint.
    AlignInsideParent(this, alignHorz_, alignVert_);
    QGroupBox::paintEvent(event);
}

namespace Qorgroupbox {
void Register() { qor::RegisterComponents<QORGroupBox>(qor::palette::Qor); }
}  // namespace Qorgroupbox
QOR_REGISTER_UNIT(Qorgroupbox::Register);
