/*
 * Keeps one label per panel and switches between the labels and a single message; both simple-mode
 * setters store their value and leave the display to ShowMode.
 */
#include "platform/component/TStatusBar.h"
#include "platform/component/TComponent.h"
#include <QLabel>

TStatusBar::TStatusBar(QObject* owner) : QStatusBar(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
    setSizeGripEnabled(false);
}

int TStatusBar::AddPanel(int width) {
    // The bar is the label's parent and frees it; panels_ only points to it.
    auto* panel = new QLabel(this);
    // Text that looks like markup is shown as typed.
    panel->setTextFormat(Qt::PlainText);
    panel->setFixedWidth(qMax(0, width));
    panel->setVisible(!simplePanel_);
    addWidget(panel);
    panels_.push_back(panel);
    return PanelCount() - 1;
}

QString TStatusBar::PanelText(int index) const {
    return index >= 0 && index < PanelCount() ? panels_[size_t(index)]->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    if (index >= 0 && index < PanelCount()) panels_[size_t(index)]->setText(text);
}

void TStatusBar::SetSimplePanel(bool simple) {
    simplePanel_ = simple;
    ShowMode();
}

void TStatusBar::SetSimpleText(const QString& text) {
    simpleText_ = text;
    ShowMode();
}

void TStatusBar::ShowMode() {
    // Hidden labels keep their text, so leaving the simple mode brings it back.
    for (QLabel* panel : panels_) panel->setVisible(!simplePanel_);
    if (simplePanel_)
        showMessage(simpleText_);
    else
        clearMessage();
}
