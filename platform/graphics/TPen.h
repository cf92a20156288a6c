#pragma once
// The pen of a canvas: colour, style, width in pixels and how it meets what is drawn already.
// As with the pens of the forms' original platform, a pen wider than one pixel draws solid
// whatever its style.
#include <QColor>
#include <QObject>

class TPen {
    Q_GADGET
public:
    enum TPenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
    Q_ENUM(TPenStyle)
    // Copy paints the colour; Not inverts what lies below; Xor combines the two (drawn twice,
    // it leaves the picture as it was).
    enum TPenMode : int { pmCopy, pmNot, pmXor };
    Q_ENUM(TPenMode)

    QColor Color = QColor(Qt::black);
    TPenStyle Style = psSolid;
    int Width = 1;
    TPenMode Mode = pmCopy;

    bool operator==(const TPen&) const = default;
};

using TPenStyle = TPen::TPenStyle;
using enum TPen::TPenStyle;
using TPenMode = TPen::TPenMode;
using enum TPen::TPenMode;
