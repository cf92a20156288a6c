/*
 * Builds a sheet filled by one scroll area, adds it as a page when its owner is a tab widget, and
 * keeps the tab's text in step with the caption.
 */
#include "designer/ScrollingTabSheet.h"
#include "platform/component/ClassRegistry.h"
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kScrollingTabSheetStep = 4;
}

ScrollingTabSheet::ScrollingTabSheet(QObject* owner) : QWidget(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    if (auto* pages = qobject_cast<QTabWidget*>(owner)) pages->addTab(this, caption_);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    for (QScrollBar* bar : {ScrollBox->horizontalScrollBar(), ScrollBox->verticalScrollBar()}) {
        bar->setTracking(true);
        bar->setSingleStep(kScrollingTabSheetStep);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
}

void ScrollingTabSheet::SetCaption(const QString& caption) {
    caption_ = caption;
    // A page's parent is the tab widget's inner stack, so the tab widget itself is the
    // grandparent. A sheet that is not a page only stores its caption.
    auto* pages = qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    if (pages && pages->indexOf(this) >= 0) pages->setTabText(pages->indexOf(this), caption);
}

namespace ScrollingTabSheetUnit {
void Register() { qor::RegisterComponents<ScrollingTabSheet>(qor::palette::Extra); }
}  // namespace ScrollingTabSheetUnit
QOR_REGISTER_UNIT(ScrollingTabSheetUnit::Register);
