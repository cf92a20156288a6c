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

// A key without text (Backspace, Delete, the arrows).
inline void PressKey(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

}  // namespace qor::test
