#pragma once
// The memo file of a legacy table: dBase III .dbt (512-byte blocks ended by 0x1A), dBase IV
// .dbt (blocks of the header's size, each headed by its length) and FoxPro .fpt (big-endian
// header with the block size, each block headed by its type and length).
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <optional>

namespace qor::dbf {

class DbfMemoFile {
public:
    enum Form { DBase3, DBase4, FoxPro };
    // Raises EDatabaseError when the file is missing or its header is damaged.
    DbfMemoFile(const QString& path, Form form);

    // The bytes of the memo that starts at that block; nothing for a block past the end of the
    // file or a length that runs past it.
    std::optional<QByteArrayView> Read(quint64 block) const;

private:
    std::optional<QByteArrayView> ReadDBase(quint64 position) const;
    std::optional<QByteArrayView> ReadFoxPro(quint64 position) const;

    QFile file_;
    const unsigned char* data_ = nullptr;
    quint64 size_ = 0;
    Form form_ = DBase3;
    quint64 blockSize_ = 512;
};

}  // namespace qor::dbf
