#pragma once
// The sample host's menu item as the person picks it, found by its words.
#include "HostWindow.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace qor::test {

inline QAction* HostMenuItem(HostWindow& window, const QString& menu, const QString& item)
{
    for (QAction* top : window.menuBar()->actions())
        if (top->menu() && top->text().remove('&') == menu)
            for (QAction* action : top->menu()->actions())
                if (action->text().remove('&') == item)
                    return action;
    ADD_FAILURE() << "no menu item " << menu.toStdString() << " > " << item.toStdString();
    static QAction none;
    return &none;
}

}  // namespace qor::test
