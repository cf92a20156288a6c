/*
 * Maps a memo file and finds the bytes of one memo from its block number. The constructor fixes
 * the block size according to the form; Read turns a block into a position inside the file, and
 * the reader for that form works out the length. The views returned point into the mapping, so
 * they are valid only while the DbfMemoFile lives.
 */
#include "platform/dbf/DbfMemoFile.h"
#include "platform/db/EDatabaseError.h"
#include <cstring>

namespace qor::dbf {
namespace {

constexpr quint64 kDbfMemoHeaderSize = 512;

quint32 DbfMemoLittle32(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (quint32(bytes[3]) << 24);
}

quint32 DbfMemoBig32(const unsigned char* bytes) {
    return (quint32(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

}  // namespace

DbfMemoFile::DbfMemoFile(const QString& path, Form form) : file_(path), form_(form) {
    if (!file_.open(QIODevice::ReadOnly))
        throw EDatabaseError("Memo file " + path + " cannot be opened: " + file_.errorString());
    size_ = static_cast<quint64>(file_.size());
    // FoxPro needs only bytes 6 and 7 here, so a file of 8 bytes will do; the other forms need the
    // full 512.
    if (size_ < kDbfMemoHeaderSize && !(form == FoxPro && size_ >= 8))
        throw EDatabaseError("Memo file " + path + " is damaged: it is shorter than its header");
    data_ = file_.map(0, file_.size());
    if (!data_) throw EDatabaseError("Memo file " + path + " cannot be read: " + file_.errorString());
    if (form == FoxPro) blockSize_ = (data_[6] << 8) | data_[7];
    else if (form == DBase4) blockSize_ = data_[20] | (data_[21] << 8);
    // A zero size in a dBase IV header falls back to 512. For FoxPro it is an error, and Read must
    // never divide by zero.
    if (blockSize_ == 0) {
        if (form == FoxPro) throw EDatabaseError("Memo file " + path + " is damaged: its block size is 0");
        blockSize_ = 512;
    }
}

std::optional<QByteArrayView> DbfMemoFile::Read(quint64 block) const {
    // Dividing avoids overflow in the product below for huge block numbers. With 1024 bytes and
    // blocks of 512, block 2 passes here, but its position 1024 is refused by the second test.
    if (block == 0 || block > size_ / blockSize_) return std::nullopt;
    const quint64 position = block * blockSize_;
    if (position >= size_) return std::nullopt;
    return form_ == FoxPro ? ReadFoxPro(position) : ReadDBase(position);
}

// dBase IV marks its blocks with FF FF 08 00 and their length (header included); dBase III
// text runs to the first end-of-file byte.
std::optional<QByteArrayView> DbfMemoFile::ReadDBase(quint64 position) const {
    const unsigned char* start = data_ + position;
    const quint64 available = size_ - position;
    static constexpr unsigned char kBlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};
    if (available >= 8 && std::memcmp(start, kBlockMark, 4) == 0) {
        const quint64 length = DbfMemoLittle32(start + 4);
        // The length counts its own 8-byte header, so 8 is an empty memo.
        if (length < 8 || length > available) return std::nullopt;
        return QByteArrayView(start + 8, static_cast<qsizetype>(length - 8));
    }
    const void* end = std::memchr(start, 0x1A, available);
    const quint64 length = end ? static_cast<const unsigned char*>(end) - start : available;
    return QByteArrayView(start, static_cast<qsizetype>(length));
}

std::optional<QByteArrayView> DbfMemoFile::ReadFoxPro(quint64 position) const {
    if (size_ - position < 8) return std::nullopt;
    const quint64 length = DbfMemoBig32(data_ + position + 4);
    // The test above ensures this subtraction cannot wrap below zero.
    if (length > size_ - position - 8) return std::nullopt;
    return QByteArrayView(data_ + position + 8, static_cast<qsizetype>(length));
}

}  // namespace qor::dbf
