#pragma once
// Mouse events sent straight to a widget, as the platform delivers them to the widget that
// holds the mouse (the one pressed keeps receiving moves and the release).
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace qor::test {

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint position, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(position), QPointF(widget.mapToGlobal(position)), button, buttons, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void MousePress(QWidget& widget, QPoint position, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonPress, position, button, button, modifiers);
}

// A move with the left button held when held is true, else with no button.
inline void MouseMove(QWidget& widget, QPoint position, bool held = false,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseMove, position, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton, modifiers);
}

inline void MouseRelease(QWidget& widget, QPoint position, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(widget, QEvent::MouseButtonRelease, position, button, Qt::NoButton);
}

}  // namespace qor::test
