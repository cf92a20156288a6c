/*
 * Draws lines, shapes, text and pictures on a paint device and reads its pixels back. A drawing
 * method turns its coordinates into Qt's, returns early when there is nothing to draw, and hands
 * the drawing to Paint, which picks the attached painter or opens one for this operation alone.
 * Configure applies the current pen, brush, font and mode each time, so a drawing step may change
 * the painter without affecting the next one. Reading goes through ReadDevice, which can fail
 * where drawing would work.
 */
#include "platform/graphics/TCanvas.h"
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The dash patterns of one-pixel pens, in pixels on and off.
QList<qreal> DashPatternOf(TPenStyle style) {
    switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

QPen QtPenOf(const TPen& pen) {
    if (pen.Style == psClear) return QPen(Qt::NoPen);
    QPen qtPen(pen.Color, std::max(1, pen.Width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QList<qreal> dashes = DashPatternOf(pen.Style);
    // Qt counts dash lengths in pen widths, so the patterns are in pixels only at width 1. Wider
    // pens stay solid.
    if (pen.Width <= 1 && !dashes.isEmpty()) qtPen.setDashPattern(dashes);
    return qtPen;
}

QBrush QtBrushOf(const TBrush& brush) {
    switch (brush.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsFDiagonal: return QBrush(brush.Color, Qt::FDiagPattern);
    default: return QBrush(brush.Color);
    }
}

QPainter::CompositionMode CompositionOf(TPenMode mode) {
    switch (mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QRect CanvasAreaOf(int x1, int y1, int x2, int y2) {
    // QRect's two corners are both inside it, hence the 1 taken off: 10 and 0 give pixels 0 to 9.
    // Equal coordinates give an empty rectangle, which the callers test for.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// Degrees counter-clockwise from three o'clock, as Qt measures arcs.
double CanvasAngleOf(const QPointF& centre, const QPoint& point) {
    // Device y grows downwards, so it is negated: a point straight above the centre gives 90, not
    // -90.
    return std::atan2(-(point.y() - centre.y()), point.x() - centre.x()) * 180.0 / std::numbers::pi;
}

}  // namespace

template <class Draw>
void TCanvas::Paint(Draw draw) {
    if (attached_) {
        // The painter belongs to whoever attached it, so its own pen, brush and mode are put back
        // afterwards.
        attached_->save();
        Configure(*attached_);
        draw(*attached_);
        attached_->restore();
        return;
    }
    // A device takes one painter at a time, and a widget cannot be painted from here without an
    // attached painter; in these cases the drawing is silently dropped.
    if (!device_ || device_->devType() == QInternal::Widget || device_->paintingActive() || device_->width() <= 0
        || device_->height() <= 0)
        return;
    QPainter painter(device_);
    if (!painter.isActive()) return;
    Configure(painter);
    draw(painter);
}

void TCanvas::Configure(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The mode holds for everything the painter draws, so fills, text and pictures follow Pen.Mode
    // too, not just lines.
    painter.setCompositionMode(CompositionOf(Pen.Mode));
    painter.setPen(QtPenOf(Pen));
    painter.setBrush(QtBrushOf(Brush));
    painter.setFont(Font.Font());
}

void TCanvas::LineTo(int x, int y) {
    const QPoint from = PenPos;
    const QPoint to(x, y);
    // The position moves even when nothing can be drawn, so a chain of lines keeps its course.
    PenPos = to;
    if (from == to) return;
    // A flat cap ends the line before its end point.
    Paint([&](QPainter& painter) { painter.drawLine(from, to); });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    const QRect area = CanvasAreaOf(x1, y1, x2, y2);
    if (area.isEmpty()) return;
    Paint([&](QPainter& painter) {
        const bool outlined = Pen.Style != psClear;
        // The interior stops inside the outline, so that a pen that combines with what lies
        // below (xor) meets each pixel once.
        const int inset = outlined ? (std::max(1, Pen.Width) + 1) / 2 : 0;
        // With a pen of width 1 the inset is 1: for 0 to 10 the outline takes pixels 0 and 9 and
        // the interior 1 to 8. Width 3 gives an inset of 2.
        const QRect interior = area.adjusted(inset, inset, -inset, -inset);
        if (Brush.Style != bsClear && !interior.isEmpty()) painter.fillRect(interior, painter.brush());
        if (!outlined) return;
        // The interior is painted already; with the brush still set, drawRect would fill it again,
        // and xor would undo the first fill.
        painter.setBrush(Qt::NoBrush);
        // Qt's one-pixel outline reaches one pixel past the rectangle's width and height, so a
        // 10-pixel area is drawn as 9 to end on its last pixel.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    });
}

void TCanvas::FillRect(const TRect& rect) {
    const QRect area = CanvasAreaOf(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (area.isEmpty() || Brush.Style == bsClear) return;
    Paint([&](QPainter& painter) { painter.fillRect(area, painter.brush()); });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const QRect area = CanvasAreaOf(x1, y1, x2, y2);
    if (area.isEmpty()) return;
    Paint([&](QPainter& painter) { painter.drawEllipse(area.adjusted(0, 0, -1, -1)); });
}

void TCanvas::Polygon(const QList<QPoint>& points) {
    if (points.size() < 2) return;
    Paint([&](QPainter& painter) { painter.drawPolygon(points.constData(), int(points.size())); });
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const QRect area = CanvasAreaOf(x1, y1, x2, y2);
    if (area.isEmpty()) return;
    const QPointF centre((x1 + x2) / 2.0, (y1 + y2) / 2.0);
    const double start = CanvasAngleOf(centre, QPoint(x3, y3));
    double span = CanvasAngleOf(centre, QPoint(x4, y4)) - start;
    // The arc runs counter-clockwise, so a span that is not positive gets a full turn: from 90 to
    // 0 degrees is -90, drawn as 270. Equal angles become 360, the whole ellipse.
    if (span <= 0) span += 360;
    Paint([&](QPainter& painter) {
        painter.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree.
        painter.drawArc(area.adjusted(0, 0, -1, -1), int(std::lround(start * 16)), int(std::lround(span * 16)));
    });
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    const QFontMetrics metrics(Font.Font(), device_);
    Paint([&](QPainter& painter) {
        // Only a solid brush fills the box; a clear or hatched one leaves what is behind the text
        // untouched.
        if (Brush.Style == bsSolid)
            painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Brush.Color);
        painter.setPen(Font.Color());
        // Qt places text by its baseline, so the ascent is added to bring the top of the text to
        // y.
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    });
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font.Font(), device_).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& text) const {
    (void)text;  // every text of one font is as high as the font
    return QFontMetrics(Font.Font(), device_).height();
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& picture) {
    const QRect area = CanvasAreaOf(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (area.isEmpty() || picture.Empty()) return;
    Paint([&](QPainter& painter) { painter.drawImage(area, picture.Image); });
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    const QRect area = CanvasAreaOf(dest.Left, dest.Top, dest.Right, dest.Bottom);
    // The pixels are copied before any painting starts, so source and destination may be the same
    // image, even with overlapping rectangles.
    const QImage pixels = source.Grab(sourceRect);
    if (area.isEmpty() || pixels.isNull()) return;
    Paint([&](QPainter& painter) { painter.drawImage(area, pixels); });
}

QColor TCanvas::Pixels(int x, int y) const {
    if (!device_ || !QRect(0, 0, device_->width(), device_->height()).contains(x, y)) return QColor();
    if (device_->devType() == QInternal::Image) return QColor::fromRgba(static_cast<QImage*>(device_)->pixel(x, y));
    const QImage pixel = ReadDevice(QRect(x, y, 1, 1));
    return pixel.isNull() ? QColor() : QColor::fromRgba(pixel.pixel(0, 0));
}

QImage TCanvas::Grab(const TRect& rect) const {
    // Unlike the drawing methods, this does not swap reversed edges: a Right at or before Left
    // counts as empty and gives a null image.
    const QRect wanted = rect.ToQRect();
    if (!device_ || wanted.isEmpty()) return QImage();
    const QRect inside = wanted.intersected(QRect(0, 0, device_->width(), device_->height()));
    QImage grabbed(wanted.size(), QImage::Format_ARGB32);
    grabbed.fill(Qt::transparent);
    if (inside.isEmpty()) return grabbed;
    const QImage pixels = ReadDevice(inside);
    if (pixels.isNull()) return QImage();
    QPainter painter(&grabbed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The part inside the device keeps its place in the result: for a rectangle starting at -5,
    // device pixel 0 lands in column 5. Source mode copies the alpha as it is instead of blending.
    painter.drawImage(inside.topLeft() - wanted.topLeft(), pixels);
    return grabbed;
}

// Pixels of an area inside the device.
QImage TCanvas::ReadDevice(const QRect& area) const {
    // The device must be set here; Pixels and Grab check that first. Its type decides which cast
    // is valid.
    switch (device_->devType()) {
    case QInternal::Image: return static_cast<const QImage*>(device_)->copy(area);
    case QInternal::Pixmap: return static_cast<const QPixmap*>(device_)->copy(area).toImage();
    case QInternal::Widget:
        // Grabbing paints the widget, which it cannot do while it paints already.
        if (attached_ || device_->paintingActive()) return QImage();
        return static_cast<QWidget*>(device_)->grab(area).toImage();
    default: return QImage();
    }
}
