#pragma once
// The integer rectangle of the forms and canvases: Left, Top, Right, Bottom in pixels, the right
// and bottom edges exclusive (a rectangle from 0 to 10 is 10 wide), unlike QRect.
#include <QRect>
#include <cstdint>

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr bool operator==(const TRect&) const = default;
    static TRect FromQRect(const QRect& rect) {
        return TRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};
