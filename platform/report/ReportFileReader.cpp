#include "platform/report/ReportFileReader.h"
#include "platform/report/ReportFileFormat.h"
#include <QDataStream>
#include <QFile>

namespace qor {
namespace {

QString Damaged(const QString& path, const QString& why)
{
    return QStringLiteral("The report file %1 cannot be read: %2").arg(path, why);
}

}  // namespace

bool ReportFileReader::Open(const QString& path, QString& error)
{
    path_ = path;
    offsets_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Damaged(path, file.errorString());
        return false;
    }
    QDataStream in(&file);
    QByteArray magic(reportfile::kMagicSize, '\0');
    quint32 version = 0;
    if (in.readRawData(magic.data(), reportfile::kMagicSize) != reportfile::kMagicSize ||
        magic != QByteArray(reportfile::kMagic, reportfile::kMagicSize)) {
        error = Damaged(path, QStringLiteral("it is not a report file"));
        return false;
    }
    in >> version;
    if (in.status() != QDataStream::Ok || version != reportfile::kVersion) {
        error = Damaged(path, QStringLiteral("it has version %1; this program reads version %2")
                                  .arg(version).arg(reportfile::kVersion));
        return false;
    }
    std::vector<Entry> entries;
    for (;;) {
        quint32 tag = 0, value = 0;
        in >> tag >> value;
        if (in.status() != QDataStream::Ok) {
            error = Damaged(path, QStringLiteral("it ends before its last page"));
            return false;
        }
        if (tag == reportfile::kEndTag) {
            if (value != entries.size() || !in.atEnd()) {
                error = Damaged(path, QStringLiteral("its page count does not agree"));
                return false;
            }
            break;
        }
        const Entry entry{file.pos(), value};
        QByteArray payload(qsizetype(std::min<qint64>(value, file.size())), '\0');
        QByteArray digest(reportfile::kDigestSize, '\0');
        if (tag != reportfile::kPageTag || qint64(value) > file.size() - file.pos() ||
            in.readRawData(payload.data(), int(value)) != int(value) ||
            in.readRawData(digest.data(), reportfile::kDigestSize) != reportfile::kDigestSize ||
            digest != reportfile::Digest(payload)) {
            error = Damaged(path, QStringLiteral("page %1 is damaged or missing").arg(entries.size() + 1));
            return false;
        }
        entries.push_back(entry);
    }
    offsets_ = std::move(entries);
    return true;
}

ReportPage ReportFileReader::Page(int number) const
{
    ReportPage page;
    if (number < 1 || number > PageCount())
        return page;
    const Entry& entry = offsets_[size_t(number - 1)];
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(entry.offset))
        return page;
    const QByteArray payload = file.read(entry.length);
    if (!reportfile::DecodePage(payload, page))
        return ReportPage();
    return page;
}

}  // namespace qor
