/*
 * Supplies the property defaults that agree with the fixtures' initial values, registers the
 * classes and their option set's text conversion, and builds a PNG in memory.
 */
#include "tests/component/StreamFixtures.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include <QtEndian>
#include <array>

QOR_PROPERTY_DEFAULT(StreamElement, Printed, true);
QOR_PROPERTY_DEFAULT(StreamElement, Fill, QColor(Qt::white));
// StreamLine starts Weight at 0 but StreamRule's constructor sets 1, so this number and that
// constructor must change together.
QOR_PROPERTY_DEFAULT(StreamRule, Weight, 1);

namespace StreamFixtures {
void Register() {
    StreamOptions::RegisterTextConversion();
    qor::RegisterClasses<StreamTarget, StreamElement, StreamLine, StreamRule, StreamPage, StreamOdd,
                        StreamPreset>();
}
}  // namespace StreamFixtures
QOR_REGISTER_UNIT(StreamFixtures::Register);

namespace {

quint32 PngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, which applies
        // the polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray BigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    const QByteArray body = type + data;
    // The length counts the data alone, while the checksum covers type and data.
    return BigEndian(quint32(data.size())) + body + BigEndian(PngCrc(body));
}

}  // namespace

QByteArray HugePng() {
    // The explicit length keeps the zero bytes, which would otherwise end the literal.
    const QByteArray header = BigEndian(60000) + BigEndian(60000) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header)
           + PngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", QByteArray());
}

#include "moc_StreamFixtures.cpp"
