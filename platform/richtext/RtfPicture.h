#pragma once
// One "\pict" group: PNG, JPEG or device-independent bitmap data, given as hex digits or raw
// after "\bin", with the picture's own size and the size it is shown at. The document keeps a
// picture as an image resource of PNG or JPEG bytes; other picture kinds (metafiles) are not
// drawn: the reader keeps their group as it came, in a place of their size.
#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QSizeF>
#include <QVariant>

namespace qor {

class RtfPicture {
public:
    enum Format { Unsupported, Png, Jpeg, DeviceIndependentBitmap, Metafile };

    Format format = Unsupported;
    int pixelWidth = 0;   // "\picw"
    int pixelHeight = 0;  // "\pich"
    int goalWidth = 0;    // "\picwgoal", twips
    int goalHeight = 0;   // "\pichgoal", twips
    int scaleX = 100;     // percent
    int scaleY = 100;

    void AddHexDigits(QByteArrayView text);
    // The same as the bytes given as hex digits, also after a lone digit.
    void AddBinary(QByteArrayView bytes);

    // PNG or JPEG bytes of the picture, and its size in pixels; empty when it cannot be shown
    // or a save could not write it again.
    QByteArray ImageBytes(QSize& imageSize) const;
    // The size to show the picture at, in document pixels; 0 for a side shown at the image's
    // own size.
    QSizeF DisplaySize(QSize imageSize) const;
    // The size, in document pixels, of the place kept for a picture that is not drawn;
    // empty when the group gives none.
    QSizeF UndrawnSize() const;

    // The "\pict" group of an image resource (PNG or JPEG bytes, or an image) shown at the
    // given size; empty when the resource holds no image.
    static QByteArray Write(const QVariant& resource, QSizeF displaySize);

private:
    QByteArray data_;
    int pendingNibble_ = -1;
};

}  // namespace qor
