#pragma once
// Spoils one value of a copy of a fixture table in place, so that a test shows a value no writer
// would make without a fixture of its own.
#include "platform/dbf/DbfFile.h"
#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace qor::test {

// Writes `bytes` over the start of the field's value in the record (0-based, in file order).
inline void PatchDbfField(const QString& tablePath, int record, const QString& field, const QByteArray& bytes) {
    int offset = -1;
    {
        qor::dbf::DbfFile table(tablePath);
        for (const qor::dbf::DbfField& each : table.Fields())
            if (each.name == field) offset = each.offset;
    }
    QFile file(tablePath);
    if (offset < 0 || !file.open(QIODevice::ReadWrite)) throw std::runtime_error("cannot patch the table");
    const QByteArray header = file.read(12);
    const qint64 headerLength = qFromLittleEndian<quint16>(header.constData() + 8);
    const qint64 recordLength = qFromLittleEndian<quint16>(header.constData() + 10);
    file.seek(headerLength + record * recordLength + offset);
    file.write(bytes);
}

// A FoxPro timestamp: the Julian day and the milliseconds since midnight.
inline QByteArray DbfTimestampBytes(quint32 day, quint32 milliseconds) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(day, bytes.data());
    qToLittleEndian(milliseconds, bytes.data() + 4);
    return bytes;
}

}  // namespace qor::test
