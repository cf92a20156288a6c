/*
 * Keeps a bitmap with a canvas tied to its pixels and draws it on the control, passing it through
 * Shown first to clear the transparent colour.
 */
#include "platform/component/TImage.h"
#include "platform/component/ClassRegistry.h"

TImage::TImage(QObject* owner) : TGraphicControl(owner) {
    pictureCanvas_.SetDevice(&picture_.Image);
}

void TImage::SetPicture(const TBitmap& picture) {
    picture_ = picture;
    pictureCanvas_.SetDevice(&picture_.Image);
    Invalidate();
}

bool TImage::LoadFromFile(const QString& path, QString* message) {
    TBitmap loaded;
    // Loading into a local bitmap leaves picture_ untouched when it fails.
    if (!loaded.LoadFromFile(path, message)) return false;
    SetPicture(loaded);
    return true;
}

void TImage::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Invalidate();
}

QImage TImage::Shown() const {
    if (!transparent_ || picture_.Empty()) return picture_.Image;
    QImage shown = picture_.Image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which overwrites this pixel too. The match is exact, alpha included:
    // 0xFFFF00FF does not clear 0xFFFE00FF.
    const QRgb clear = shown.pixel(0, shown.height() - 1);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (line[x] == clear) line[x] = qRgba(0, 0, 0, 0);
    }
    return shown;
}

void TImage::Paint() {
    if (picture_.Empty()) return;
    // Canvas would give the picture's own surface here. The target is the picture's size, so it is
    // not scaled to the control.
    ControlCanvas()->StretchDraw(TRect{0, 0, picture_.Width(), picture_.Height()}, TBitmap(Shown()));
}

namespace TImageUnit {
void Register() { qor::RegisterClasses<TImage>(); }
}  // namespace TImageUnit
QOR_REGISTER_UNIT(TImageUnit::Register);
