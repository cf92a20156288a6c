/*
 * Calls a handler when keyboard focus enters a control or its descendants from elsewhere in the
 * same window. Moves between the control's own children do not count, nor does focus already held
 * at construction.
 */
#include "platform/component/FocusEntry.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QWidget>
#include <utility>

FocusEntry::FocusEntry(QWidget& control, std::function<void()> onEnter)
    : QObject(&control), control_(control), onEnter_(std::move(onEnter)) {
    inside_ = Holds(QApplication::focusWidget());
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

bool FocusEntry::Holds(const QWidget* widget) const {
    return widget && (widget == &control_ || control_.isAncestorOf(widget));
}

void FocusEntry::FocusMoved(QWidget* now) {
    // Losing focus to another window leaves inside_ unchanged, so coming back to the same control
    // is not a new entry.
    if (!now || now->window() != control_.window()) return;
    const bool wasInside = std::exchange(inside_, Holds(now));
    if (!inside_ || wasInside) return;
    // Runs from the event loop, which no exception may reach.
    try {
        onEnter_();
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
}
