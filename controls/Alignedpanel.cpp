#include "controls/Alignedpanel.h"
#include "platform/component/ClassRegistry.h"

// Qt paints every widget through a back buffer already, which is what the repeated placing
// during painting needs; nothing further is switched on here.
TAlignedPanel::TAlignedPanel(QObject* owner) : TPanel(owner) {}

void TAlignedPanel::SetAlignHorz(QorHorizontalAlignment value) {
    alignHorz_ = value;
    AlignInsideParent(this, alignHorz_, alignVert_);
}

void TAlignedPanel::SetAlignVert(QorVerticalAlignment value) {
    alignVert_ = value;
    AlignInsideParent(this, alignHorz_, alignVert_);
}

void TAlignedPanel::paintEvent(QPaintEvent* event) {
    AlignInsideParent(this, alignHorz_, alignVert_);
    TPanel::paintEvent(event);
}

namespace Alignedpanel {
void Register() { qor::RegisterComponents<TAlignedPanel>(qor::palette::Qor); }
}  // namespace Alignedpanel
QOR_REGISTER_UNIT(Alignedpanel::Register);
