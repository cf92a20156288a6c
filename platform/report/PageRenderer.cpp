/*
 * Draws a recorded page by replaying its operations onto a QPainter, turning inches into pixels on
 * the way. RenderPage sets the render hints and runs a Replay between save and restore, so the
 * caller's painter state comes back unchanged. Replay draws the operations in recorded order,
 * later ones over earlier ones, and keeps the font last set so that runs of text in one font do
 * not set it again. RenderPageImage goes through the same path on a white image of its own.
 */
#include "platform/report/PageRenderer.h"
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace qor {
namespace {

// QImage measures in ints; larger sides could not be allocated anyway.
constexpr double kLargestImageSide = 1 << 20;

class Replay {
public:
    Replay(const ReportPage& page, QPainter& painter, double dpiX, double dpiY)
        : page_(page), painter_(painter), dpiX_(dpiX), dpiY_(dpiY)
    {
        // Point sizes are kept in points; the device converts them with its own resolution,
        // which may differ from the one this page is drawn at (a zoomed preview).
        const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
        // A page drawn at 192 on a device that reports 96 gives 2.0, so a 10 point font is set as
        // 20 points and grows with the rest of the page.
        fontScale_ = deviceDpi > 0 ? dpiY / deviceDpi : 1.0;
    }

    void Run()
    {
        for (const ReportOp& op : page_.ops)
            Draw(op);
    }

private:
    QPointF Px(QPointF inches) const { return {inches.x() * dpiX_, inches.y() * dpiY_}; }
    QRectF Px(const QRectF& inches) const
    {
        // Built from the two corners, so a negative width or height keeps its sign; DrawImage
        // depends on that.
        return QRectF(Px(inches.topLeft()), Px(inches.bottomRight()));
    }

    QPen PenOf(const ReportOp& op) const
    {
        const auto style = Qt::PenStyle(op.penStyle);
        if (style == Qt::NoPen)
            return QPen(Qt::NoPen);
        // Square ends make separately drawn lines meet at a box's corners as on a printed
        // form; dashes keep their length.
        const Qt::PenCapStyle cap = style == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap;
        QPen pen(op.penColor, op.penWidth * dpiX_, style, cap, Qt::MiterJoin);
        // A width of zero or less still draws, one unit of the painter wide; other widths scale
        // with the resolution, 0.01 inch at 300 dpi giving 3.
        if (op.penWidth <= 0)
            pen.setWidthF(1);
        return pen;
    }

    QBrush BrushOf(const ReportOp& op) const
    {
        return QBrush(op.brushColor, Qt::BrushStyle(op.brushStyle));
    }

    void SetFont(int index)
    {
        // An index of -1 or past the page's fonts leaves the painter's font as it is.
        if (index == currentFont_ || index < 0 || size_t(index) >= page_.fonts.size())
            return;
        QFont font = page_.fonts[size_t(index)];
        if (fontScale_ != 1.0)
            font.setPointSizeF(font.pointSizeF() * fontScale_);
        painter_.setFont(font);
        currentFont_ = index;
    }

    void DrawText(const ReportOp& op)
    {
        // The font is set before the save below. Set inside it, restore would bring back the old
        // font while currentFont_ still named the new one, and the next text in that font would be
        // drawn wrongly.
        SetFont(op.font);
        painter_.setPen(op.color);
        const QPointF at = Px(op.rect.topLeft());
        if (op.angle == 0) {
            painter_.drawText(at, op.text);
            return;
        }
        painter_.save();
        painter_.translate(at);
        // QPainter turns clockwise for positive angles, so the minus sign makes op.angle run
        // counterclockwise, about the text's starting point.
        painter_.rotate(-op.angle);
        painter_.drawText(QPointF(0, 0), op.text);
        painter_.restore();
    }

    void DrawImage(const ReportOp& op)
    {
        const QRectF target = Px(op.rect);
        if (target.width() >= 0 && target.height() >= 0) {
            painter_.drawImage(target, op.image);
            return;
        }
        // A negative side means a mirrored picture. With x from 300 to 100 the width is -200 and
        // the centre 200; the origin moves there, the x axis is flipped, and the picture is drawn
        // from -100 to 100, covering the same area reversed.
        painter_.save();
        painter_.translate(target.center());
        painter_.scale(target.width() < 0 ? -1 : 1, target.height() < 0 ? -1 : 1);
        const QSizeF size(std::fabs(target.width()), std::fabs(target.height()));
        painter_.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), op.image);
        painter_.restore();
    }

    void DrawShape(const ReportOp& op)
    {
        painter_.setPen(PenOf(op));
        painter_.setBrush(BrushOf(op));
        // Boxes are normalized, but a line takes its raw corners: one from (0,1) to (1,0) has a
        // negative height, and normalizing it would draw the other diagonal.
        const QRectF box = Px(op.rect).normalized();
        switch (op.kind) {
        case ReportOpKind::Line: painter_.drawLine(Px(op.rect.topLeft()), Px(op.rect.bottomRight())); break;
        case ReportOpKind::Rectangle: painter_.drawRect(box); break;
        case ReportOpKind::Ellipse: painter_.drawEllipse(box); break;
        case ReportOpKind::Arc: painter_.drawArc(box, Sixteenths(op.angle), Sixteenths(op.span)); break;
        case ReportOpKind::Pie: painter_.drawPie(box, Sixteenths(op.angle), Sixteenths(op.span)); break;
        case ReportOpKind::Polygon: DrawPolygon(op); break;
        default: break;
        }
    }

    void DrawPolygon(const ReportOp& op)
    {
        QPolygonF points;
        points.reserve(op.points.size());
        for (const QPointF& point : op.points)
            points << Px(point);
        painter_.drawPolygon(points);
    }

    // QPainter takes arc angles in sixteenths of a degree: 45 degrees become 720.
    static int Sixteenths(double degrees) { return int(std::lround(degrees * 16)); }

    void Draw(const ReportOp& op)
    {
        switch (op.kind) {
        case ReportOpKind::Text: DrawText(op); break;
        case ReportOpKind::Image: DrawImage(op); break;
        default: DrawShape(op); break;
        }
    }

    const ReportPage& page_;
    QPainter& painter_;
    double dpiX_;
    double dpiY_;
    double fontScale_ = 1.0;
    int currentFont_ = -1;
};

}  // namespace

void RenderPage(const ReportPage& page, QPainter& painter, double dpiX, double dpiY)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Replay(page, painter, dpiX, dpiY).Run();
    painter.restore();
}

QImage RenderPageImage(const ReportPage& page, double dpi)
{
    // Checked in doubles: a side past an int's range must not reach the conversion.
    const double width = std::ceil(page.size.width() * dpi), height = std::ceil(page.size.height() * dpi);
    // The ranges are tested as negated conditions so that NaN, which fails each comparison, is
    // turned away too. A page of 8.5 by 11 inches at 75 dpi passes as 638 by 825, its part pixel
    // rounded up.
    if (!IsPaperSize(page.size) || !(width >= 1 && width <= kLargestImageSide) ||
        !(height >= 1 && height <= kLargestImageSide))
        return QImage();
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    QImage image(size, QImage::Format_RGB32);
    // Must be set before the painter draws, since Replay compares the device's resolution with dpi
    // to scale fonts. 300 dpi is stored as 11811 dots per metre, which reads back as 300 and
    // leaves the point sizes alone.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(page, painter, dpi, dpi);
    return image;
}

}  // namespace qor
