// The print engine's drawing operations: pictures placed, stretched, fitted and tiled, solid
// and dashed lines, boxes with text, rectangles and the font-metrics demo page.
#include "platform/report/TBaseReport.h"
#include "printing/Qorreportsystem.h"
#include <cmath>

namespace {

// Height alone is tested, which also catches a null QImage, since that has height 0. Callers that
// divide by the width or by a ratio made from it test the width themselves.
bool IsEmpty(const QImage* bitmap) { return !bitmap || bitmap->height() == 0; }

// Gives the canvas its pen and brush back at the end of a scope.
class KeepPenAndBrush {
public:
    // Takes the copies at construction, so it must be declared before the first change to the pen
    // or brush.
    explicit KeepPenAndBrush(TBaseReport& report)
        : report_(report), pen_(report.Pen()), brush_(report.Brush()) {}
    ~KeepPenAndBrush()
    {
        // Pen() and Brush() are assigned through, so the saved values land in the report itself,
        // on every way out of the scope.
        report_.Pen() = pen_;
        report_.Brush() = brush_;
    }
    // A copy would put the pen and brush back a second time, at the end of another scope.
    KeepPenAndBrush(const KeepPenAndBrush&) = delete;
    KeepPenAndBrush& operator=(const KeepPenAndBrush&) = delete;

private:
    // Held by reference: the report has to outlive this object.
    TBaseReport& report_;
    TReportPen pen_;
    TReportBrush brush_;
};

// Shorter pieces than this are what is left of a float sum, not a dash.
constexpr double kLeastDash = 1e-6;

}  // namespace

// Pictures ----------------------------------------------------------------------------------

void QORReportSystem::PrintBitmapHeight(float x, float y, float height, const QImage* bitmap)
{
    TBaseReport* report = BaseReport();
    if (!report || IsEmpty(bitmap) || bitmap->width() == 0 || height == 0)
        return;
    // The width follows from the bitmap's shape: 300 by 200 pixels at a height of 2 inches gives 2
    // * 300 / 200 = 3 inches.
    const double width = double(height) * bitmap->width() / bitmap->height();
    report->PrintBitmapRect(x, y, x + width, y + double(height), *bitmap);
}

// Fills the rectangle exactly, whatever the bitmap's proportions. TileRow relies on this and
// passes pictures already cut to match a partial tile.
void QORReportSystem::PrintBitmapStretch(RectFloat rect, const QImage* bitmap)
{
    TBaseReport* report = BaseReport();
    if (!report || IsEmpty(bitmap))
        return;
    report->StretchDraw(report->CreateRect(rect.Left, rect.Top, rect.Right, rect.Bottom), *bitmap);
}

void QORReportSystem::TileArea(RectFloat area, float tileHeight, const QImage* bitmap)
{
    if (!BaseReport() || IsEmpty(bitmap))
        return;
    RectFloat tile(0, 0, CanvasXToInches(bitmap->width()), CanvasYToInches(bitmap->height()));
    tile.ScaleHeight(tileHeight);
    // A tile without height or width would never reach the area's edge.
    if (tile.Height() <= 0 || tile.Width() <= 0)
        return;
    tile.MoveTo(area.Left, area.Top);
    // Only rows that fit whole are drawn here; the loop leaves the tile on the first row that
    // would cross the bottom edge.
    while (tile.Bottom <= area.Bottom) {
        TileRow(tile, area, bitmap);
        tile.MoveBy(0, float(tile.Height()));
    }
    if (tile.Bottom > area.Bottom) {
        RectFloat partial = tile;
        partial.Bottom = area.Bottom;
        // The bitmap is cut in the same proportion as the tile, so the last row keeps its scale
        // instead of being squeezed: half a tile of a 100 pixel bitmap takes its top 50 pixel
        // rows. When the rows fit exactly, the count is 0, the copy is an empty picture and
        // TileRow returns at once.
        const int rows = int(std::trunc(bitmap->height() * partial.Height() / tile.Height()));
        const QImage top = bitmap->copy(0, 0, bitmap->width(), std::max(rows, 0));
        TileRow(partial, area, &top);
    }
}

// The tile comes by value, so moving it along the row leaves the caller's tile in place. Its own
// left edge is ignored: each row starts at the area's left.
void QORReportSystem::TileRow(RectFloat tile, RectFloat area, const QImage* bitmap)
{
    if (!BaseReport() || IsEmpty(bitmap))
        return;
    tile.MoveTo(area.Left, tile.Top);
    if (tile.Width() <= 0)
        return;
    // An area narrower than one tile skips this loop and gets just the cut piece below.
    while (tile.Right <= area.Right) {
        PrintBitmapStretch(tile, bitmap);
        tile.MoveBy(float(tile.Width()), 0);
    }
    if (tile.Right > area.Right) {
        RectFloat partial = tile;
        partial.Right = area.Right;
        // Same cut as for the last row in TileArea, here across: the left part of the bitmap goes
        // into the remaining width at unchanged scale. Zero columns make an empty picture, which
        // PrintBitmapStretch skips.
        const int columns = int(std::trunc(bitmap->width() * partial.Width() / tile.Width()));
        const QImage left = bitmap->copy(0, 0, std::max(columns, 0), bitmap->height());
        PrintBitmapStretch(partial, &left);
    }
}

// The largest picture of the bitmap's shape that fits the area, centred in it.
void QORReportSystem::PrintBitmapBestFit(RectFloat area, const QImage* bitmap)
{
    // A zero width would make the ratio 0 and the division below fail.
    if (!BaseReport() || IsEmpty(bitmap) || bitmap->width() == 0)
        return;
    const double ratio = double(bitmap->width()) / bitmap->height();
    // The tighter side decides. A 300 by 100 bitmap has ratio 3; in an area 4 wide and 2 high the
    // height is min(4 / 3, 2) = 1.333 and the width 4, leaving 0.333 above and below.
    const double height = std::min(area.Width() / ratio, area.Height());
    const double width = height * ratio;
    PrintBitmapHeight(float(area.Left + (area.Width() - width) / 2), float(area.Top + (area.Height() - height) / 2),
                      float(height), bitmap);
}

// Lines and boxes ---------------------------------------------------------------------------

void QORReportSystem::Line(float x, float y, float length, int pen)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    report->Pen().Width = pen;
    report->MoveTo(x, y);
    report->LineTo(double(x) + length, y);
}

void QORReportSystem::LineVertical(float x, float y, float length, int pen)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // The width is put back at the end, so vertical lines don't change the pen for later drawing.
    const int previous = report->Pen().Width;
    report->Pen().Width = pen;
    report->MoveTo(x, y);
    report->LineTo(x, double(y) + length);
    report->Pen().Width = previous;
}

// Shared by both directions: one coordinate runs along the line and the other stays fixed. Length
// 1 with dash 0.3 and gap 0.1 gives 0 to 0.3, 0.4 to 0.7 and a last dash cut at 1.0.
void QORReportSystem::Dashes(float x, float y, float length, float pen, float dash, float gap, bool vertical)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // Without a dash or a gap the line is solid: one dash over the whole length.
    if (dash == 0 || gap == 0) {
        dash = length;
        gap = 0;
    }
    const double step = double(dash) + gap;
    // A step that doesn't advance, as from a negative gap as large as the dash, would keep the
    // loop below running for ever.
    if (step <= 0)
        return;
    const int previous = report->Pen().Width;
    // Pen widths are whole pixels, so a fraction is dropped: 2.7 draws as 2.
    report->Pen().Width = int(std::trunc(pen));
    const double start = vertical ? y : x;
    const double end = start + length;
    const auto point = [&](double along) { return vertical ? QPointF(x, along) : QPointF(along, y); };
    for (double p = start; p <= end; p += step) {
        const double to = std::min(p + dash, end);
        // A solid line reaches its end on the second pass with nothing left to draw; this skips
        // that empty piece.
        if (to - p < kLeastDash)
            continue;
        report->MoveTo(point(p).x(), point(p).y());
        report->LineTo(point(to).x(), point(to).y());
    }
    report->Pen().Width = previous;
}

void QORReportSystem::HLineDashes(float x, float y, float length, float pen, float dash, float gap)
{
    Dashes(x, y, length, pen, dash, gap, false);
}

void QORReportSystem::VLineDashes(float x, float y, float length, float pen, float dash, float gap)
{
    Dashes(x, y, length, pen, dash, gap, true);
}

void QORReportSystem::LineText(float x, float y, float length, int pen, TPrintJustify justify, int vertical,
                               const QString& text, const QFont* font)
{
    if (!BaseReport())
        return;
    Line(x, y, length, pen);
    // Line and text share y, so the vertical reference decides how they meet: tvBaseline stands
    // the text on the line, tvLineTop hangs it below. The line's length is the width the text is
    // justified in.
    PrintXY(x, y, justify, length, vertical, text, font);
}

void QORReportSystem::Box(float x, float y, float width, float height, int pen)
{
    if (!BaseReport())
        return;
    // Four separate strokes and no fill, so whatever is already printed inside the box stays
    // visible.
    Line(x, y, width, pen);
    LineVertical(x, y, height, pen);
    Line(x, y + height, width, pen);
    LineVertical(x + width, y, height, pen);
}

// The text is always centred on the box's middle line, whatever vertical reference is asked.
void QORReportSystem::BoxText(float x, float y, float width, float height, int pen, TPrintJustify justify,
                              int, const QString& text, const QFont* font)
{
    Box(x, y, width, height, pen);
    // Half the height down from the top edge: a box at y 1 with height 0.5 has its text middle at
    // 1.25.
    PrintXY(x, y + height * 0.5f, justify, width, tvLineMiddle, text, font);
}

// Chosen when the argument after justify is a float. An int or a QorTextVertical value picks the
// overload above, and a plain double is ambiguous between the two.
void QORReportSystem::BoxText(float x, float y, float width, float height, int pen, TPrintJustify justify,
                              float textX, const QString& text, const QFont* font)
{
    Box(x, y, width, height, pen);
    PrintXY(textX, y, justify, width, tvLineMiddle, text, font);
}

// Rectangles --------------------------------------------------------------------------------

void QORReportSystem::DrawRectangle(const TRect& rect, int pen, const QColor& color, Qt::PenStyle style)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // The brush isn't set here, so the inside is drawn with whatever brush the report has.
    KeepPenAndBrush keep(*report);
    report->Pen().Width = pen;
    report->Pen().Color = color;
    report->Pen().Style = style;
    report->Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void QORReportSystem::ClearRectangle(float x1, float y1, float x2, float y2)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    KeepPenAndBrush keep(*report);
    // With no brush the rectangle has no fill: what lies under it is not painted over.
    report->Brush().Style = Qt::NoBrush;
    report->Rectangle(x1, y1, x2, y2);
}

void QORReportSystem::FillRectangle(const QColor& color, float x1, float y1, float x2, float y2)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    KeepPenAndBrush keep(*report);
    // The pen isn't set, so any outline is in the report's current one.
    report->Brush().Style = Qt::SolidPattern;
    report->Brush().Color = color;
    report->Rectangle(x1, y1, x2, y2);
}

// Demo page ---------------------------------------------------------------------------------

void QORReportSystem::LineBoxFontDemo(float x, float y)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    const auto value = [](double number) { return QString::number(number, 'f', 3); };
    const QFont& font = report->Font();
    // The metrics are read before the cursor moves, so they describe the position at the call.
    const QStringList lines = {
        QStringLiteral("Font: ") + font.family() + QLatin1Char(' ') + QString::number(font.pointSizeF()),
        QStringLiteral("Ascender: ") + value(report->AscentHeight()),
        QStringLiteral("Descender: ") + value(report->DescentHeight()),
        QStringLiteral("FontHeight: ") + value(report->FontHeight()),
        QStringLiteral(" - "),
        QStringLiteral("FontTop: ") + value(report->FontTop()),
        QStringLiteral("FontBaseline: ") + value(report->FontBaseline()),
        QStringLiteral("FontBottom: ") + value(report->FontBottom()),
        QStringLiteral(" - "),
        QStringLiteral("LineHeight: ") + value(report->GetLineHeight()),
        QStringLiteral("LineTop: ") + value(report->LineTop()),
        QStringLiteral("LineMiddle: ") + value(report->LineMiddle()),
        QStringLiteral("LineBottom: ") + value(report->LineBottom()),
    };
    report->SetYPos(y + 0.5);
    for (const QString& line : lines)
        PrintNewLineAt(x, line);
    Line(x, y, 5.5f, 3);
    // Each label's own reference line lies on y: the baseline moves by that line's distance
    // from the baseline.
    const auto onLine = [&](double dx, const QString& label, double reference) {
        // With the baseline at 2.0 and the font top at 1.85 the offset is 0.15: the baseline goes
        // 0.15 below y and the top lands on y. Both values are read before GotoXY, so they belong
        // to the same cursor position.
        const double offset = report->FontBaseline() - reference;
        const TLineAnchor anchor = report->LineAnchor();
        // The offset is measured from the baseline, so GotoXY has to place the baseline; the
        // former anchor returns after the label.
        report->SetLineAnchor(laBaseline);
        report->GotoXY(x + dx, y + offset);
        report->Print(label);
        report->SetLineAnchor(anchor);
    };
    onLine(0.0, QStringLiteral("FontTop"), report->FontTop());
    onLine(0.5, QStringLiteral("FontBaseline"), report->FontBaseline());
    onLine(1.5, QStringLiteral("FontBottom"), report->FontBottom());
    onLine(2.5, QStringLiteral("LineTop"), report->LineTop());
    onLine(3.0, QStringLiteral("LineMiddle"), report->LineMiddle());
    onLine(4.0, QStringLiteral("LineBottom"), report->LineBottom());
    // The enum promotes to int, which selects the overload that centres the text in the box.
    BoxText(x + 3.0f, y + 0.5f, 2.0f, 1.0f, 6, pjCenter, tvLineMiddle, QStringLiteral("Box Center"), nullptr);
}
