/*
 * Encodes a picture into bytes of a given format, first laying it on white when the format is not
 * listed as keeping transparency.
 */
#include "platform/graphics/PictureStorage.h"
#include <QBuffer>
#include <QPainter>

namespace qor {

bool FormatKeepsTransparency(QByteArrayView format)
{
    const QByteArray kind = format.toByteArray().toLower();
    for (const char* keeps : {"png", "tif", "tiff", "webp", "ico", "cur", "xpm"})
        if (kind == keeps)
            return true;
    return false;
}

QImage PictureForFormat(const QImage& picture, QByteArrayView format)
{
    if (picture.isNull() || !picture.hasAlphaChannel() || FormatKeepsTransparency(format))
        return picture;
    // RGB32 has no alpha channel; the resolution is copied so that the picture keeps its printed
    // size.
    QImage onPaper(picture.size(), QImage::Format_RGB32);
    onPaper.setDotsPerMeterX(picture.dotsPerMeterX());
    onPaper.setDotsPerMeterY(picture.dotsPerMeterY());
    onPaper.fill(Qt::white);
    QPainter painter(&onPaper);
    painter.drawImage(0, 0, picture);
    return onPaper;
}

QByteArray PictureBytes(const QImage& picture, const char* format, int quality)
{
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may have written part of the data, so the caller gets empty bytes, as for a
    // null picture.
    if (!PictureForFormat(picture, format).save(&buffer, format, quality))
        bytes.clear();
    return bytes;
}

}  // namespace qor
