#pragma once
// Keys sent straight to a widget, as the platform delivers them to the widget with the focus.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qor::test {

// Each character of the text as a key press carrying it.
inline void TypeKeys(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &press);
    }
}

// A key without text (Backspace, Delete, the arrows), with the modifiers held (Ctrl+Tab); a key
// the widget leaves goes on to its parents, as the platform delivers it.
inline void PressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&widget, &press);
}

}  // namespace qor::test
