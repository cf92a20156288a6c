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

// Whether the count that comes next in the stream, times the bytes each item takes, still fits
// in what is left of the payload; a damaged count must not make the reader allocate for it.
bool CountFits(QDataStream& in, quint64 bytesPerItem)
{
    const QByteArray next = in.device()->peek(4);
    if (next.size() < 4)
        return false;
    const quint32 count = qFromBigEndian<quint32>(next.constData());
    if (count == 0xffffffffu)   // a null string or array
        return true;
    return quint64(count) * bytesPerItem <= quint64(in.device()->bytesAvailable() - 4);
}

bool ReadOp(QDataStream& in, ReportOp& op, int fonts, const ImageLookup& image)
{
    quint8 kind = 0;
    qint32 font = -1;
    quint32 imageNumber = 0;
    in >> kind >> op.rect;
    if (!CountFits(in, 1))
        return false;
    in >> op.text >> font >> op.color >> op.angle >> op.span >> op.penColor >> op.penWidth >>
        op.penStyle >> op.brushStyle >> op.brushColor;
    if (!CountFits(in, 2 * sizeof(double)))
        return false;
    in >> op.points >> imageNumber;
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

bool DecodePage(const QByteArray& payload, ReportPage& page, const ImageLookup& image)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 number = 0;
    quint32 fonts = 0;
    in >> number >> page.size >> fonts;
    if (in.status() != QDataStream::Ok || fonts > quint32(payload.size()))
        return false;
    page.number = number;
    // Items are added as they are read, so a damaged count costs no more than the bytes there.
    page.fonts.clear();
    for (quint32 i = 0; i < fonts && in.status() == QDataStream::Ok; ++i) {
        if (!CountFits(in, 1))
            return false;
        in >> page.fonts.emplace_back();
    }
    quint32 ops = 0;
    in >> ops;
    if (in.status() != QDataStream::Ok)
        return false;
    page.ops.clear();
    for (quint32 i = 0; i < ops; ++i)
        if (!ReadOp(in, page.ops.emplace_back(), int(fonts), image))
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
