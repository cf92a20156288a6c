/*
 * A Qt frame whose style follows the outer bevel, with a caption painted over it; the inner bevel
 * is only stored.
 */
#include "platform/component/TPanel.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include <QPainter>

TPanel::TPanel(QObject* owner) : QFrame(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    // Matches the initial bvRaised of bevelOuter_.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    bevelOuter_ = bevel;
    switch (bevel) {
    case bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    // Both bvNone and bvSpace show no frame.
    default: setFrameStyle(QFrame::NoFrame); break;
    }
}

void TPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    // The frame comes first, then the caption, centred in the area the frame leaves free.
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

namespace {
void RegisterTPanel() { qor::RegisterClasses<TPanel>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTPanel);
