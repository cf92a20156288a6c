#pragma once
// The on-enter event of a control that may hold other controls: the handler runs when the
// keyboard focus moves into the control, or into one of its children, from elsewhere in its
// window. Moving between its own children is not entering; nor is the window losing and
// regaining the focus (a message box, a popup, another window), as a form keeps its active
// control meanwhile. A handler that moves the focus into the control itself guards against
// running again.
#include <QObject>
#include <functional>

class QWidget;

class FocusEntry : public QObject {
    Q_OBJECT
public:
    // Owned by the control.
    FocusEntry(QWidget& control, std::function<void()> onEnter);

private:
    void FocusMoved(QWidget* now);
    bool Holds(const QWidget* widget) const;

    QWidget& control_;
    std::function<void()> onEnter_;
    bool inside_ = false;
};
