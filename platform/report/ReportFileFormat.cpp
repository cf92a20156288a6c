#include "platform/report/ReportFileFormat.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>

namespace qor::reportfile {
namespace {

void WriteOp(QDataStream& out, const ReportOp& op)
{
    out << quint8(op.kind) << op.rect << op.text << qint32(op.font) << op.color << op.angle << op.span
        << op.penColor << op.penWidth << op.penStyle << op.brushStyle << op.brushColor << op.points;
    out << !op.image.isNull();
    if (!op.image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        op.image.save(&buffer, "PNG");
        out << png;
    }
}

bool ReadOp(QDataStream& in, ReportOp& op)
{
    quint8 kind = 0;
    qint32 font = -1;
    bool hasImage = false;
    in >> kind >> op.rect >> op.text >> font >> op.color >> op.angle >> op.span >> op.penColor >>
        op.penWidth >> op.penStyle >> op.brushStyle >> op.brushColor >> op.points >> hasImage;
    if (kind > quint8(ReportOpKind::Image))
        return false;
    op.kind = ReportOpKind(kind);
    op.font = font;
    if (hasImage) {
        QByteArray png;
        in >> png;
        if (!op.image.loadFromData(png, "PNG"))
            return false;
    }
    return in.status() == QDataStream::Ok;
}

}  // namespace

QByteArray EncodePage(const ReportPage& page)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(page.number) << page.size << quint32(page.fonts.size());
    for (const QFont& font : page.fonts)
        out << font;
    out << quint32(page.ops.size());
    for (const ReportOp& op : page.ops)
        WriteOp(out, op);
    return payload;
}

bool DecodePage(const QByteArray& payload, ReportPage& page)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 number = 0;
    quint32 fonts = 0;
    in >> number >> page.size >> fonts;
    if (in.status() != QDataStream::Ok || fonts > quint32(payload.size()))
        return false;
    page.number = number;
    page.fonts.resize(fonts);
    for (QFont& font : page.fonts)
        in >> font;
    quint32 ops = 0;
    in >> ops;
    if (in.status() != QDataStream::Ok || ops > quint32(payload.size()))
        return false;
    page.ops.resize(ops);
    for (ReportOp& op : page.ops) {
        if (!ReadOp(in, op))
            return false;
        if (op.font >= int(fonts))
            return false;
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

QByteArray Digest(const QByteArray& payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

}  // namespace qor::reportfile
