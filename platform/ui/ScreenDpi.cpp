/*
 * Asks Qt for the primary screen's logical resolution, with a fixed fallback.
 */
#include "platform/ui/ScreenDpi.h"
#include <QGuiApplication>
#include <QScreen>

namespace qor {

QPointF ScreenLogicalDpi() {
    constexpr double kScreenDpiWithoutScreen = 96.0;
    // The cast gives null without an application object or with a non-GUI one, so the screen is
    // not asked for then.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) return {kScreenDpiWithoutScreen, kScreenDpiWithoutScreen};
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

}  // namespace qor
