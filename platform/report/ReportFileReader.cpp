/*
 * Opens a report file, verifies it from start to end, and afterwards reads single pages by their
 * offsets. Open walks the records in file order, checks each digest and each page's paper size,
 * and keeps two lists of entries, one for pages and one for pictures. Page then seeks to its entry
 * and decodes it, fetching the pictures it names through Image. Both share the one open file and
 * move its position, so each seeks before it reads.
 */
#include "platform/report/ReportFileReader.h"
#include "platform/report/ReportFileFormat.h"
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <limits>
#include <map>

namespace qor {
namespace {

QString Damaged(const QString& path, const QString& why)
{
    return QStringLiteral("The report file %1 cannot be read: %2").arg(path, why);
}

// A record's payload and its digest, the length held against what is left of the file before
// anything is allocated for it.
bool ReadRecord(QDataStream& in, QFile& file, quint32 length, QByteArray& payload)
{
    // The first test keeps the length within the int that readRawData takes; the second adds in 64
    // bits, so the sum cannot wrap. With 100 bytes left, a length of 84 just fits beside the 16
    // byte digest and 85 is refused.
    if (length > quint32(std::numeric_limits<int>::max()) ||
        qint64(length) + reportfile::kDigestSize > file.size() - file.pos())
        return false;
    payload.resize(qsizetype(length));
    QByteArray digest(reportfile::kDigestSize, '\0');
    return in.readRawData(payload.data(), int(length)) == int(length) &&
           in.readRawData(digest.data(), reportfile::kDigestSize) == reportfile::kDigestSize &&
           digest == reportfile::Digest(payload);
}

// A page must be drawn on paper some printer has; every renderer sizes its page from it.
bool CheckPaper(const QByteArray& payload, size_t page, const QString& path, QString& error)
{
    qint32 number = 0;
    QSizeF size;
    if (!reportfile::DecodePageHead(payload, number, size)) {
        error = Damaged(path, QStringLiteral("page %1 is damaged or missing").arg(page));
        return false;
    }
    if (IsPaperSize(size))
        return true;
    error = Damaged(path, QStringLiteral("page %1 measures %2 by %3 inches, a size no printer has")
                              .arg(page)
                              .arg(size.width())
                              .arg(size.height()));
    return false;
}

}  // namespace

ReportFileReader::ReportFileReader() = default;

ReportFileReader::~ReportFileReader() = default;

bool ReportFileReader::Open(const QString& path, QString& error)
{
    // Results of an earlier Open are dropped first. The new ones stay in locals until the whole
    // file has passed, so after a failure PageCount() is 0 and Page returns before it touches
    // file_.
    path_ = path;
    file_.reset();
    offsets_.clear();
    images_.clear();
    auto opened = std::make_unique<QFile>(path);
    QFile& file = *opened;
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
    // The version must match exactly; an earlier one is refused as well as a later one.
    if (in.status() != QDataStream::Ok || version != reportfile::kVersion) {
        error = Damaged(path, QStringLiteral("it has version %1; this program reads version %2")
                                  .arg(version).arg(reportfile::kVersion));
        return false;
    }
    std::vector<Entry> entries;
    std::vector<Entry> images;
    for (;;) {
        quint32 tag = 0, value = 0;
        in >> tag >> value;
        if (in.status() != QDataStream::Ok) {
            error = Damaged(path, QStringLiteral("it ends before its last page"));
            return false;
        }
        if (tag == reportfile::kEndTag) {
            // The end record carries the number of pages, pictures not counted, and must be the
            // last thing in the file: bytes after it are an error too.
            if (value != entries.size() || !in.atEnd()) {
                error = Damaged(path, QStringLiteral("its page count does not agree"));
                return false;
            }
            break;
        }
        // Tag and length have just been read, so the position is the first byte of the payload,
        // where Page and Image later seek.
        const Entry entry{file.pos(), value};
        const bool known = tag == reportfile::kPageTag || tag == reportfile::kImageTag;
        QByteArray payload;
        if (!known || !ReadRecord(in, file, value, payload)) {
            // Pages are numbered by their order in the file: after two good pages, a bad picture
            // record is reported as "a picture before page 3".
            const QString what = tag == reportfile::kImageTag ? QStringLiteral("a picture before page %1")
                                                              : QStringLiteral("page %1");
            error = Damaged(path, what.arg(entries.size() + 1) + QStringLiteral(" is damaged or missing"));
            return false;
        }
        if (tag == reportfile::kPageTag && !CheckPaper(payload, entries.size() + 1, path, error))
            return false;
        (tag == reportfile::kPageTag ? entries : images).push_back(entry);
    }
    // The file moves with its lists, so the offsets belong to the very file that was checked.
    offsets_ = std::move(entries);
    images_ = std::move(images);
    file_ = std::move(opened);
    return true;
}

QImage ReportFileReader::Image(QFile& file, quint32 number) const
{
    // Pictures count from 1, and images_ follows the order of their records, so number 1 is
    // images_[0]. An unknown number gives a null image, which makes DecodePage fail.
    if (number < 1 || number > images_.size())
        return {};
    const Entry& entry = images_[number - 1];
    if (!file.seek(entry.offset))
        return {};
    return reportfile::DecodeImage(file.read(entry.length));
}

ReportPage ReportFileReader::Page(int number) const
{
    ReportPage page;
    if (number < 1 || number > PageCount())
        return page;
    const Entry& entry = offsets_[size_t(number - 1)];
    QFile& file = *file_;
    if (!file.seek(entry.offset))
        return page;
    // The payload is in memory before decoding starts, so the seeks that Image makes meanwhile do
    // not disturb it.
    const QByteArray payload = file.read(entry.length);
    // A picture drawn many times on the page is read once.
    std::map<quint32, QImage> read;
    // A null result is remembered as well. The map lives for this call only, so pictures shared
    // between pages are read again for each page.
    const auto image = [&](quint32 number) {
        auto found = read.find(number);
        if (found == read.end())
            found = read.emplace(number, Image(file, number)).first;
        return found->second;
    };
    // Decoding may stop halfway with page partly filled; a fresh empty page is returned in its
    // place.
    if (!reportfile::DecodePage(payload, page, image))
        return ReportPage();
    return page;
}

}  // namespace qor
