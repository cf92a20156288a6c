#pragma once
// One recorded page of a report: device-independent drawing operations in inches from the
// paper's top-left corner. Renderers replay it onto any device; the report file stores it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

namespace qor {

enum class ReportOpKind : uint8_t { Text, Line, Rectangle, Ellipse, Arc, Pie, Polygon, Image };

struct ReportOp {
    ReportOpKind kind = ReportOpKind::Text;
    // Text: the baseline start point is rect's top-left. Line: from top-left to bottom-right,
    // not normalised. Shapes: the bounding box. Image: the target, mirrored along an axis
    // whose extent is negative.
    QRectF rect;
    QString text;
    int font = -1;            // index into the page's fonts
    QColor color;             // text colour
    double angle = 0;         // text rotation, or the arc's start; degrees counter-clockwise
    double span = 0;          // arc and pie sweep, degrees counter-clockwise
    QColor penColor;
    double penWidth = 0;      // inches; 0 draws the thinnest line the device has
    uint8_t penStyle = 0;     // Qt::PenStyle; NoPen draws no outline
    uint8_t brushStyle = 0;   // Qt::BrushStyle; NoBrush leaves the inside alone
    QColor brushColor;
    QPolygonF points;
    QImage image;
};

struct ReportPage {
    int number = 1;
    QSizeF size{8.5, 11};     // inches
    std::vector<QFont> fonts;
    std::vector<ReportOp> ops;

    // The index of the font in fonts, added when new.
    int FontIndex(const QFont& font);
};

// PDF pages, and with them every sheet a printer takes, are at most 200 inches a side.
inline constexpr double kLargestPaperInches = 200;

// Whether a page of that size, in inches, is paper some printer has: positive and no larger
// than the largest sheet. A size from a file is checked before anything is drawn at it.
bool IsPaperSize(const QSizeF& inches);

}  // namespace qor
