/*
 * Does rectangle arithmetic on four stored edges; width and height are derived from them, not
 * kept. Resizing leaves Top and Left alone and moves Bottom or Right, while MoveTo and the tiling
 * steps go through MoveBy, which shifts opposite edges together. The free functions at the end do
 * the same for integer TRect values.
 */
#include "foundation/RectFloat.h"
#include "foundation/Qorsystem.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <QImage>

RectFloat::RectFloat(const QImage& bitmap, float height)
    : Top(0), Left(0), Bottom(height), Right(float(BitmapAspectRatio(bitmap) * height)) {}

RectFloat::RectFloat(float left, float top, float width, float height)
    : Top(top), Left(left), Bottom(top + height), Right(left + width) {}

RectFloat& RectFloat::operator=(float value) {
    Top = Left = Bottom = Right = value;
    return *this;
}

// Margins larger than the size are not caught: edges 0 and 10 with margins of 6 become 6 and 4, a
// negative size.
RectFloat& RectFloat::operator-=(const RectFloat& margins) {
    Top += margins.Top;
    Left += margins.Left;
    Bottom -= margins.Bottom;
    Right -= margins.Right;
    return *this;
}

double RectFloat::AspectRatio() const {
    const double height = Height();
    return height == 0 ? 0 : Width() / height;
}

void RectFloat::MoveBy(float dx, float dy) {
    Left += dx;
    Right += dx;
    Top += dy;
    Bottom += dy;
}

void RectFloat::MoveTo(float left, float top) { MoveBy(left - Left, top - Top); }

void RectFloat::TileRight() { MoveBy(float(Width()), 0); }

void RectFloat::TileDown() { MoveBy(0, float(Height())); }

void RectFloat::SetHeight(float height) { Bottom = Top + height; }

void RectFloat::SetWidth(float width) { Right = Left + width; }

void RectFloat::ScaleHeight(float height) {
    // The width goes first because AspectRatio reads the current height: 4 wide by 2 high, scaled
    // to height 5, has ratio 2 and becomes 10 by 5.
    SetWidth(float(AspectRatio() * height));
    SetHeight(height);
}

void RectFloat::BestFitInside(RectFloat outer) {
    // Scaling a rectangle with no width or height would divide by zero.
    if (Width() == 0 || Height() == 0) return;
    const float widthRatio = float(outer.Width() / Width());
    const float heightRatio = float(outer.Height() / Height());
    // The smaller ratio keeps both sides within the outer size: 4 by 2 in 10 by 4 gives ratios 2.5
    // and 2, so the result is 8 by 4.
    const float scale = widthRatio < heightRatio ? widthRatio : heightRatio;
    const double width = Width();
    SetHeight(float(Height() * scale));
    SetWidth(float(width * scale));
}

// Width and Height change sign; a second call restores the edges.
void RectFloat::UpsideDown() {
    std::swap(Top, Bottom);
    std::swap(Left, Right);
}

float RectFloat::AlignHorizontal(float itemWidth, QorHorizontalAlignment alignment,
                                 float fallback) const {
    switch (alignment) {
    case haLeft: return Left;
    // Half the free space goes before the item: edges 2 and 10 with an item of 4 give 4. A wider
    // item starts left of Left.
    case haCenter: return float(Left + (Width() - itemWidth) * 0.5);
    case haRight: return Right - itemWidth;
    default: return fallback;
    }
}

float RectFloat::AlignVertical(float itemHeight, QorVerticalAlignment alignment,
                               float fallback) const {
    switch (alignment) {
    case vaTop: return Top;
    case vaCenter: return float(Top + (Height() - itemHeight) * 0.5);
    case vaBottom: return Bottom - itemHeight;
    default: return fallback;
    }
}

QString RectFloat::ToString() const {
    const QString format = QStringLiteral("0.000;-0.000");
    QString text;
    // This order differs from that of the fields, and FromString has to read in the same one.
    for (float edge : {Left, Top, Right, Bottom})
        text += FormatFloat(format, edge) + QStringLiteral(", ");
    return text;
}

void RectFloat::FromString(QString text) {
    if (text.isEmpty()) return;
    Left = GetDouble(text);
    Top = GetDouble(text);
    Right = GetDouble(text);
    Bottom = GetDouble(text);
}

void RectFloat::ShowValues(const QString& title) const {
    qor::ui().ShowMessage(title + QLatin1Char('\n') + ToString());
}

double BitmapAspectRatio(const QImage& bitmap) {
    // The cast avoids integer division, so 3 by 2 gives 1.5. A null image has height 0 and gives
    // 0, hence a RectFloat without width.
    return bitmap.height() == 0 ? 0 : double(bitmap.width()) / bitmap.height();
}

TRect CreateRect(const QImage& bitmap) { return TRect{0, 0, bitmap.width(), bitmap.height()}; }

int Height(const TRect& rect) { return rect.Bottom - rect.Top; }

int Width(const TRect& rect) { return rect.Right - rect.Left; }

void SetHeight(TRect& rect, int height) { rect.Bottom = rect.Top + height; }

void SetWidth(TRect& rect, int width) { rect.Right = rect.Left + width; }

void SetHeight(TRect& rect, const TRect& source) { SetHeight(rect, Height(source)); }

void SetWidth(TRect& rect, const TRect& source) { SetWidth(rect, Width(source)); }

void MoveBy(TRect& rect, int dx, int dy) {
    rect.Left += dx;
    rect.Right += dx;
    rect.Top += dy;
    rect.Bottom += dy;
}

void MoveTo(TRect& rect, int x, int y) { MoveBy(rect, x - rect.Left, y - rect.Top); }
