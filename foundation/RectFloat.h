#pragma once
// A rectangle of single-precision coordinates, in whatever unit the caller lays out in (inches
// in the print engine): pictures, tiles and text areas are moved, tiled, scaled and aligned
// with it. The y axis grows downwards; nothing keeps Bottom below Top or Right right of Left.
#include "foundation/Qorlayout.h"
#include "platform/graphics/TRect.h"
#include <QString>

class QImage;

struct RectFloat {
    float Top = 0;
    float Left = 0;
    float Bottom = 0;
    float Right = 0;

    RectFloat() = default;
    // At 0,0, the given height and the width that keeps the bitmap's aspect ratio.
    RectFloat(const QImage& bitmap, float height);
    RectFloat(float left, float top, float width, float height);

    RectFloat(const RectFloat&) = default;
    RectFloat& operator=(const RectFloat& other) = default;
    RectFloat& operator=(float value);
    // Shrinks by margins: each field of margins is the margin on that side.
    RectFloat& operator-=(const RectFloat& margins);
    bool operator==(const RectFloat&) const = default;

    double Height() const { return double(Bottom) - double(Top); }
    double Width() const { return double(Right) - double(Left); }
    // Width / height; 0 when the height is 0.
    double AspectRatio() const;

    void MoveBy(float dx, float dy);
    // The top-left corner moves to the point; the size stays.
    void MoveTo(float left, float top);
    void TileRight();
    void TileDown();
    void SetHeight(float height);
    void SetWidth(float width);
    // The new height with the width that keeps the aspect ratio; the top-left corner stays.
    void ScaleHeight(float height);
    // The largest size with the same aspect ratio that fits the outer rectangle's size; the
    // top-left corner stays. A rectangle without width or height stays as it is.
    void BestFitInside(RectFloat outer);
    void UpsideDown();

    // The left (top) edge for an item of the given width (height) aligned inside; the fallback
    // for haNone (vaNone).
    float AlignHorizontal(float itemWidth, QorHorizontalAlignment alignment, float fallback) const;
    float AlignVertical(float itemHeight, QorVerticalAlignment alignment, float fallback) const;

    // "1.000, 2.000, 3.500, 4.250, ": Left, Top, Right, Bottom, each followed by ", ".
    QString ToString() const;
    // Reads Left, Top, Right and Bottom back; a missing or unreadable item gives 0, an empty
    // text changes nothing.
    void FromString(QString text);
    void ShowValues(const QString& title) const;
};

double BitmapAspectRatio(const QImage& bitmap);
TRect CreateRect(const QImage& bitmap);

int Height(const TRect& rect);
int Width(const TRect& rect);
void SetHeight(TRect& rect, int height);
void SetWidth(TRect& rect, int width);
void SetHeight(TRect& rect, const TRect& source);
void SetWidth(TRect& rect, const TRect& source);
void MoveBy(TRect& rect, int dx, int dy);
void MoveTo(TRect& rect, int x, int y);
