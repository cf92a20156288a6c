#pragma once
// The brush of a canvas: the colour and pattern that fill shapes. A hatch leaves the picture
// below visible between its lines.
#include <QColor>
#include <QObject>

class TBrush {
    Q_GADGET
public:
    // bsFDiagonal: lines running down from left to right, 8 pixels apart.
    enum TBrushStyle : int { bsSolid, bsClear, bsFDiagonal };
    Q_ENUM(TBrushStyle)

    QColor Color = QColor(Qt::white);
    TBrushStyle Style = bsSolid;

    bool operator==(const TBrush&) const = default;
};

using TBrushStyle = TBrush::TBrushStyle;
using enum TBrush::TBrushStyle;
