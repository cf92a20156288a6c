/*
 * Collects the bytes of an RTF picture, turns them into an image Qt can show, and writes image
 * resources back as RTF pictures. Hex digits and raw bytes build up in data_; ImageBytes then
 * gives PNG or JPEG bytes with their pixel size, from which DisplaySize works out the size on the
 * page, while UndrawnSize serves pictures that give no image. Write goes the other way. Reading
 * and writing share WrittenImageBytes, so PNG and JPEG data is taken in on the terms on which it
 * can be written out.
 */
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfTokenizer.h"
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace qor {
namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

bool IsJpeg(const QByteArray& bytes) { return bytes.startsWith("\xff\xd8"); }

quint32 ReadLittleEndian32(const QByteArray& bytes, qsizetype offset) {
    // Reading past the end gives 0, so a cut-off header ends up in the checks of BmpFileOfDib
    // instead of reading foreign memory.
    if (offset + 4 > bytes.size()) return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 ReadLittleEndian16(const QByteArray& bytes, qsizetype offset) {
    if (offset + 2 > bytes.size()) return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// A device-independent bitmap is a BMP file without its 14-byte file header.
QByteArray BmpFileOfDib(const QByteArray& dib) {
    const quint32 headerSize = ReadLittleEndian32(dib, 0);
    // Empty data reads as header size 0 and stops here, as does a header said to be longer than
    // the data.
    if (headerSize < 12 || headerSize > quint32(dib.size())) return {};
    quint32 paletteSize = 0;
    if (headerSize >= 40) {
        const quint16 bitCount = ReadLittleEndian16(dib, 14);
        const quint32 colorsUsed = ReadLittleEndian32(dib, 32);
        // A count of 0 means the full palette of the bit depth: at 8 bits that is 1 << 8 = 256
        // colours of four bytes, so behind a 40-byte header the pixels start at 14 + 40 + 1024 =
        // 1078.
        const quint32 colors = colorsUsed ? std::min<quint32>(colorsUsed, 256)
                                          : (bitCount <= 8 ? 1u << bitCount : 0);
        // With a 40-byte header the three colour masks follow it and take 12 bytes before the
        // pixels; longer headers hold the masks themselves.
        const bool bitFields = ReadLittleEndian32(dib, 16) == 3 && headerSize == 40;
        paletteSize = colors * 4 + (bitFields ? 12 : 0);
    }
    QByteArray file("BM");
    char field[4];
    qToLittleEndian<quint32>(quint32(14 + dib.size()), field);
    file.append(field, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(14 + headerSize + paletteSize, field);
    file.append(field, 4);
    return file + dib;
}

QSize ImageSize(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}

QByteArray PngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

// The bytes a picture is written with: PNG and JPEG bytes as they are, anything else that Qt
// can decode as PNG; empty when there is no image to write.
QByteArray WrittenImageBytes(const QByteArray& bytes) {
    // The first bytes decide here, without decoding, so such pictures keep their exact bytes
    // through a save.
    if (bytes.startsWith(kPngSignature) || IsJpeg(bytes)) return bytes;
    const QImage image = QImage::fromData(bytes);
    return image.isNull() ? QByteArray() : PngBytes(image);
}

void AppendHex(QByteArray& rtf, const QByteArray& bytes) {
    static const char digits[] = "0123456789abcdef";
    // Room for two digits a byte, the line ends and the closing brace: 130 bytes need 260 digits,
    // 3 line ends and the brace, and 260 + 2 + 2 is 264.
    rtf.reserve(rtf.size() + bytes.size() * 2 + bytes.size() / 64 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The line end before the first byte also ends the control word in front, whose number
        // would otherwise run on into the digits.
        if (i % 64 == 0) rtf.append('\n');
        const auto byte = static_cast<unsigned char>(bytes[i]);
        rtf.append(digits[byte >> 4]).append(digits[byte & 15]);
    }
}

int PixelsToTwips(double pixels) { return int(std::lround(pixels * kTwipsPerPixel)); }

}  // namespace

void RtfPicture::AddHexDigits(QByteArrayView text) {
    for (const char c : text) {
        const int value = RtfHexValue(c);
        if (value < 0) continue;
        // A digit waits for its partner across calls: "4" at the end of one text and "1" at the
        // start of the next give the byte 0x41. Line ends and other characters between digits are
        // passed over.
        if (pendingNibble_ < 0) {
            pendingNibble_ = value;
        } else {
            data_.append(char(pendingNibble_ * 16 + value));
            pendingNibble_ = -1;
        }
    }
}

void RtfPicture::AddBinary(QByteArrayView bytes) {
    // After a lone digit the raw bytes shift by half a byte: with 4 waiting, the byte 0x1f gives
    // 0x41 and leaves f waiting.
    if (pendingNibble_ < 0) data_.append(bytes);
    else AddHexDigits(bytes.toByteArray().toHex());
}

QByteArray RtfPicture::ImageBytes(QSize& imageSize) const {
    QByteArray bytes;
    switch (format) {
    // Bytes that a save could not write again (Qt sizes them, but cannot decode them) are no
    // image: the picture is kept as it came.
    case Png:
    case Jpeg:
        if (!WrittenImageBytes(data_).isEmpty()) bytes = data_;
        break;
    case DeviceIndependentBitmap: {
        // The bitmap is decoded and stored as PNG, so that the document holds PNG or JPEG bytes
        // whatever came in.
        const QImage image = QImage::fromData(BmpFileOfDib(data_), "BMP");
        if (!image.isNull()) bytes = PngBytes(image);
        break;
    }
    case Unsupported:
    case Metafile: break;
    }
    imageSize = bytes.isEmpty() ? QSize() : ImageSize(bytes);
    return imageSize.isValid() ? bytes : QByteArray();
}

QSizeF RtfPicture::DisplaySize(QSize imageSize) const {
    const auto shown = [](int goal, int own, int image, int percent) {
        // A scale of 0 or less counts as 100 percent, and others are held between 1 and 1000.
        const double scale = std::clamp(percent > 0 ? percent : 100, 1, 1000) / 100.0;
        if (goal > 0) return goal / kTwipsPerPixel * scale;
        // Returning 0 leaves the side to the image. Without a goal, an image 100 pixels wide with
        // "\picw200" is shown 200 wide, and 100 wide at a scale of 50.
        if (scale == 1.0 && (own <= 0 || own == image)) return 0.0;
        return (own > 0 ? own : image) * scale;
    };
    return {shown(goalWidth, pixelWidth, imageSize.width(), scaleX),
            shown(goalHeight, pixelHeight, imageSize.height(), scaleY)};
}

QSizeF RtfPicture::UndrawnSize() const {
    // Metafiles give their own size in hundredths of a millimetre, bitmaps in pixels.
    const double ownScale = format == Metafile ? 96.0 / 2540.0 : 1.0;
    const auto side = [ownScale](int goal, int own, int percent) {
        const double scale = std::clamp(percent > 0 ? percent : 100, 1, 1000) / 100.0;
        return (goal > 0 ? goal / kTwipsPerPixel : std::max(own, 0) * ownScale) * scale;
    };
    return {side(goalWidth, pixelWidth, scaleX), side(goalHeight, pixelHeight, scaleY)};
}

QByteArray RtfPicture::Write(const QVariant& resource, QSizeF displaySize) {
    QByteArray bytes;
    if (resource.typeId() == QMetaType::QByteArray) {
        bytes = WrittenImageBytes(resource.toByteArray());
    } else {
        const QImage image = resource.value<QImage>();
        if (!image.isNull()) bytes = PngBytes(image);
    }
    const QSize size = bytes.isEmpty() ? QSize() : ImageSize(bytes);
    // The group must state a pixel size, so bytes that Qt cannot size give no group.
    if (!size.isValid()) return {};
    QByteArray rtf = "{\\pict";
    rtf += IsJpeg(bytes) ? "\\jpegblip" : "\\pngblip";
    rtf += "\\picw" + QByteArray::number(size.width()) + "\\pich" +
           QByteArray::number(size.height());
    // A picture shown at its own size says so by giving no other.
    if (displaySize.width() > 0) rtf += "\\picwgoal" + QByteArray::number(PixelsToTwips(displaySize.width()));
    if (displaySize.height() > 0) rtf += "\\pichgoal" + QByteArray::number(PixelsToTwips(displaySize.height()));
    AppendHex(rtf, bytes);
    rtf += "}";
    return rtf;
}

}  // namespace qor
