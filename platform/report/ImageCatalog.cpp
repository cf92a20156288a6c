/*
 * Numbers pictures so that equal ones share a number. Find tries Qt's cache key first, which is
 * cheap, and hashes size, format and pixels only for a key it has not met.
 */
#include "platform/report/ImageCatalog.h"
#include <QCryptographicHash>

namespace qor {
namespace {

QByteArray ImageContentHash(const QImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + 'x' +
                 QByteArray::number(int(image.format())));
    // Scan lines may end in padding, which must not affect the hash. Ten pixels of 1 bit need (10
    // + 7) / 8 = 2 bytes.
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes));
    return hash.result();
}

}  // namespace

ImageCatalog::Entry ImageCatalog::Find(const QImage& image)
{
    const auto known = byKey_.constFind(image.cacheKey());
    if (known != byKey_.cend())
        return {*known, false};
    const QByteArray content = ImageContentHash(image);
    Entry entry{byContent_.value(content), false};
    // Numbers start at 1, so 0 means the content is new.
    if (entry.number == 0) {
        entry = {++count_, true};
        byContent_.insert(content, entry.number);
    }
    byKey_.insert(image.cacheKey(), entry.number);
    return entry;
}

void ImageCatalog::Clear()
{
    byKey_.clear();
    byContent_.clear();
    count_ = 0;
}

}  // namespace qor
