#pragma once
// Pen and brush of the report canvas. Pen widths are canvas pixels, as the callers count them;
// the canvas turns them into inches with its pixels per inch.
#include <QColor>

struct TReportPen {
    QColor Color = QColor(Qt::black);
    int Width = 1;                // canvas pixels; 0 draws the thinnest line
    Qt::PenStyle Style = Qt::SolidLine;
    bool operator==(const TReportPen&) const = default;
};

struct TReportBrush {
    QColor Color = QColor(Qt::white);
    Qt::BrushStyle Style = Qt::SolidPattern;   // Qt::NoBrush: shapes are outlines only
    bool operator==(const TReportBrush&) const = default;
};
