#pragma once
// Pictures kept in a format without transparency (a logo's JPEG, a page background's BMP): what
// was transparent is printed on paper, so it is stored as the paper's white, never as whatever
// colour a transparent pixel happens to hold underneath.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace qor {

// Whether the image format (Qt's name for it: "png", "jpeg", "jpg", "bmp", ...; any letter case)
// keeps a picture's transparency.
bool FormatKeepsTransparency(QByteArrayView format);

// The picture as it is stored in the format: as it is where the format keeps transparency or the
// picture has none, else laid on white.
QImage PictureForFormat(const QImage& picture, QByteArrayView format);

// The picture written in the format, at the writer's quality (-1 for the writer's own); empty when
// the picture is null or the format cannot be written.
QByteArray PictureBytes(const QImage& picture, const char* format, int quality = -1);

}  // namespace qor
