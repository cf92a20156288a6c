#pragma once
// The parts of the report file that its writer and reader share (the format is described at
// the writer, ReportFileWriter.h).
#include "platform/report/ReportPage.h"
#include <QByteArray>
#include <functional>

namespace qor::reportfile {

inline constexpr char kMagic[] = "QORREPORT\n";
inline constexpr int kMagicSize = 10;
inline constexpr quint32 kVersion = 2;
inline constexpr quint32 kPageTag = 0x50414745;   // "PAGE"
inline constexpr quint32 kImageTag = 0x494D4147;  // "IMAG"
inline constexpr quint32 kEndTag = 0x454E442E;    // "END."
inline constexpr int kDigestSize = 16;

// Pictures are kept apart from the pages, each distinct one once, numbered from 1 in the order
// of their records; a page refers to them by number (0: none).
using ImageNumbering = std::function<quint32(const QImage&)>;
using ImageLookup = std::function<QImage(quint32)>;

QByteArray EncodePage(const ReportPage& page, const ImageNumbering& imageNumber);
// The page number and size at the start of a page's payload; false when they are not there.
bool DecodePageHead(const QByteArray& payload, qint32& number, QSizeF& size);
// False when the payload does not hold a whole, sound page on paper some printer has, or names
// a picture the file lacks.
bool DecodePage(const QByteArray& payload, ReportPage& page, const ImageLookup& image);
QByteArray EncodeImage(const QImage& image);
QImage DecodeImage(const QByteArray& payload);
QByteArray Digest(const QByteArray& payload);

}  // namespace qor::reportfile
