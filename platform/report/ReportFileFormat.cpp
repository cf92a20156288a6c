#include "platform/report/ReportFileFormat.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QtEndian>

namespace qor::reportfile {
namespace {

// Styles the renderers draw; the patterns that need data of their own (custom dashes,
// gradients, textures) are never recorded.
constexpr quint8 kLastPenStyle = quint8(Qt::DashDotDotLine);
constexpr quint8 kLastBrushStyle = quint8(Qt::DiagCrossPattern);

void WriteOp(QDataStream& out, const ReportOp& op, const ImageNumbering& imageNumber)
{
    out << quint8(op.kind) << op.rect << op.text << qint32(op.font) << op.color << op.angle << op.span
        << op.penColor << op.penWidth << op.penStyle << op.brushStyle << op.brushColor << op.points;
    out << quint32(op.image.isNull() ? 0 : imageNumber(op.image));
}

// Counts and lengths come from the file. Each is held against the bytes that are left after
// it, with no value exempt, before anything is allocated for it: a damaged or hostile payload
// then costs no more than its own bytes. The checks walk the payload itself, since QDataStream
// reserves room for a container's count before it reads a single item.
// A QFont's point and pixel size, style hint and strategy, character set, weight, style bits,
// stretch, extended bits, letter and word spacing, hinting preference and capitalisation.
constexpr qsizetype kFontFixedBytes = 31;
// A font with empty names and an empty family list.
constexpr quint32 kSmallestFontBytes = 4 + 4 + kFontFixedBytes + 4;

class PayloadScan {
public:
    PayloadScan(const QByteArray& payload, qsizetype at) : payload_(payload), at_(at) {}

    qsizetype At() const { return at_; }
    qsizetype Left() const { return payload_.size() - at_; }

    bool Skip(qsizetype bytes)
    {
        if (bytes < 0 || bytes > Left())
            return false;
        at_ += bytes;
        return true;
    }

    bool Word(quint32& word)
    {
        if (Left() < 4)
            return false;
        word = qFromBigEndian<quint32>(payload_.constData() + at_);
        at_ += 4;
        return true;
    }

    // A count of items that take at least itemBytes each, all of which must still fit.
    bool Count(quint32 itemBytes, quint32& count)
    {
        return Word(count) && quint64(count) * itemBytes <= quint64(Left());
    }

    // QDataStream's text: a byte length then UTF-16, or the length 0xffffffff alone for a null
    // text, after which nothing of it follows.
    bool Text()
    {
        quint32 bytes = 0;
        if (!Word(bytes))
            return false;
        return bytes == kNullText || (bytes % 2 == 0 && Skip(qsizetype(bytes)));
    }

    // A QFont in the Qt 6.0 stream format: family, style name, the sizes and flags, the family
    // list.
    bool Font()
    {
        quint32 families = 0;
        if (!Text() || !Text() || !Skip(kFontFixedBytes) || !Count(4, families))
            return false;
        for (quint32 i = 0; i < families; ++i)
            if (!Text())
                return false;
        return true;
    }

private:
    static constexpr quint32 kNullText = 0xffffffffu;

    const QByteArray& payload_;
    qsizetype at_;
};

qsizetype StreamPosition(const QDataStream& in)
{
    return qsizetype(in.device()->pos());
}

// Reads the item that the scan of the same bytes found whole, and checks that the stream took
// exactly those bytes.
template <typename Item, typename Scan>
bool ReadScanned(QDataStream& in, const QByteArray& payload, Item& item, Scan scan)
{
    PayloadScan bounds(payload, StreamPosition(in));
    if (!scan(bounds))
        return false;
    in >> item;
    return in.status() == QDataStream::Ok && StreamPosition(in) == bounds.At();
}

bool ReadText(QDataStream& in, const QByteArray& payload, QString& text)
{
    return ReadScanned(in, payload, text, [](PayloadScan& scan) { return scan.Text(); });
}

bool ReadFont(QDataStream& in, const QByteArray& payload, QFont& font)
{
    return ReadScanned(in, payload, font, [](PayloadScan& scan) { return scan.Font(); });
}

bool ReadPoints(QDataStream& in, const QByteArray& payload, QPolygonF& points)
{
    constexpr quint32 kPointBytes = 2 * sizeof(double);
    PayloadScan bounds(payload, StreamPosition(in));
    quint32 count = 0;
    if (!bounds.Count(kPointBytes, count) || in.skipRawData(4) != 4)
        return false;
    points.clear();
    points.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        double x = 0, y = 0;
        in >> x >> y;
        points.append(QPointF(x, y));
    }
    return in.status() == QDataStream::Ok;
}

// The fewest bytes an operation takes: one with no text, points or picture.
quint32 SmallestOpBytes()
{
    static const quint32 bytes = [] {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        WriteOp(out, ReportOp(), [](const QImage&) { return quint32(0); });
        return quint32(payload.size());
    }();
    return bytes;
}

bool ReadOp(QDataStream& in, const QByteArray& payload, ReportOp& op, int fonts, const ImageLookup& image)
{
    quint8 kind = 0;
    qint32 font = -1;
    quint32 imageNumber = 0;
    in >> kind >> op.rect;
    if (!ReadText(in, payload, op.text))
        return false;
    in >> font >> op.color >> op.angle >> op.span >> op.penColor >> op.penWidth >> op.penStyle >>
        op.brushStyle >> op.brushColor;
    if (!ReadPoints(in, payload, op.points))
        return false;
    in >> imageNumber;
    if (in.status() != QDataStream::Ok || kind > quint8(ReportOpKind::Image) || font < -1 ||
        font >= fonts || op.penStyle > kLastPenStyle || op.brushStyle > kLastBrushStyle)
        return false;
    op.kind = ReportOpKind(kind);
    op.font = font;
    if (imageNumber != 0) {
        op.image = image(imageNumber);
        if (op.image.isNull())
            return false;
    }
    return true;
}

// Reads a count from the stream, held against the bytes left as the scan does it.
bool ReadCount(QDataStream& in, const QByteArray& payload, quint32 itemBytes, quint32& count)
{
    PayloadScan bounds(payload, StreamPosition(in));
    return bounds.Count(itemBytes, count) && in.skipRawData(4) == 4;
}

}  // namespace

QByteArray EncodePage(const ReportPage& page, const ImageNumbering& imageNumber)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(page.number) << page.size << quint32(page.fonts.size());
    for (const QFont& font : page.fonts)
        out << font;
    out << quint32(page.ops.size());
    for (const ReportOp& op : page.ops)
        WriteOp(out, op, imageNumber);
    return payload;
}

bool DecodePageHead(const QByteArray& payload, qint32& number, QSizeF& size)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    in >> number >> size;
    return in.status() == QDataStream::Ok;
}

bool DecodePage(const QByteArray& payload, ReportPage& page, const ImageLookup& image)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 number = 0;
    quint32 fonts = 0;
    in >> number >> page.size;
    if (in.status() != QDataStream::Ok || !IsPaperSize(page.size) ||
        !ReadCount(in, payload, kSmallestFontBytes, fonts))
        return false;
    page.number = number;
    page.fonts.clear();
    page.fonts.reserve(fonts);
    for (quint32 i = 0; i < fonts; ++i)
        if (!ReadFont(in, payload, page.fonts.emplace_back()))
            return false;
    quint32 ops = 0;
    if (!ReadCount(in, payload, SmallestOpBytes(), ops))
        return false;
    page.ops.clear();
    page.ops.reserve(ops);
    for (quint32 i = 0; i < ops; ++i)
        if (!ReadOp(in, payload, page.ops.emplace_back(), int(fonts), image))
            return false;
    return in.status() == QDataStream::Ok && in.atEnd();
}

QByteArray EncodeImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage DecodeImage(const QByteArray& payload)
{
    QImage image;
    image.loadFromData(payload, "PNG");
    return image;
}

QByteArray Digest(const QByteArray& payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

}  // namespace qor::reportfile
