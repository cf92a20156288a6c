#pragma once
// The screen's logical resolution, in pixels per inch, horizontally and vertically: what the
// card code measures the screen with. Without a screen (a program with no GUI) it is 96 both
// ways, as it is offscreen.
#include <QPointF>

namespace qor {

QPointF ScreenLogicalDpi();

}  // namespace qor
