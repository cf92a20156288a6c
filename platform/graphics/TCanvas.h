#pragma once
// The drawing surface of an element, a picture or a background: a pen, a brush and a font over
// a paint device (an image, a pixmap, or a widget while it paints). Coordinates are device
// pixels; a rectangle's right and bottom edges are exclusive (0 to 10 covers pixels 0..9).
//
// On an image or a pixmap each operation paints at once. A widget can be painted only from its
// paint event: the event attaches its painter (Attach) for the time it paints, and drawing on a
// widget without one does nothing. Reading pixels (Pixels, Grab, the source of CopyRect) works
// on images and pixmaps, and on a widget that is not painting.
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TBrush.h"
#include "platform/graphics/TFont.h"
#include "platform/graphics/TPen.h"
#include "platform/graphics/TRect.h"
#include <QColor>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPoint>
#include <QString>

class QPainter;

class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(QPaintDevice* device) : device_(device) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPaintDevice* Device() const { return device_; }
    void SetDevice(QPaintDevice* device) { device_ = device; }
    // Draws through a painter that is active on the device, until Detach.
    void Attach(QPainter* painter) { attached_ = painter; }
    void Detach() { attached_ = nullptr; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    QPoint PenPos;

    void MoveTo(int x, int y) { PenPos = QPoint(x, y); }
    // A line in the pen from PenPos to (x, y), the end point left out (so that lines drawn one
    // after another meet without a doubled pixel); PenPos moves there.
    void LineTo(int x, int y);
    // The rectangle filled with the brush and outlined in the pen along its border pixels.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // The rectangle filled with the brush, with no outline.
    void FillRect(const TRect& rect);
    // The ellipse inside the rectangle, filled and outlined.
    void Ellipse(int x1, int y1, int x2, int y2);
    // The closed polygon through the points, filled and outlined.
    void Polygon(const QList<QPoint>& points);
    // The part of the ellipse inside (x1, y1, x2, y2) that runs counter-clockwise from the ray
    // through (x3, y3) to the ray through (x4, y4); the whole ellipse when the rays coincide.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // The text in the font and its colour, its top-left corner at (x, y); a solid brush fills
    // the text's box behind it first.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // The picture scaled into the rectangle, pixel by pixel (no smoothing).
    void StretchDraw(const TRect& rect, const TBitmap& picture);
    // The source's pixels of sourceRect scaled into dest.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

    // The colour of a pixel; invalid outside the device or where pixels cannot be read.
    QColor Pixels(int x, int y) const;
    // The pixels of the rectangle; those outside the device are transparent. A null image
    // where pixels cannot be read.
    QImage Grab(const TRect& rect) const;

private:
    template <class Draw>
    void Paint(Draw draw);
    void Configure(QPainter& painter) const;
    QImage ReadDevice(const QRect& area) const;

    QPaintDevice* device_ = nullptr;
    QPainter* attached_ = nullptr;
};
