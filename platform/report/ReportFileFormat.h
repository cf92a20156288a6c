#pragma once
// The parts of the report file that its writer and reader share (the format is described at
// the writer, ReportFileWriter.h).
#include "platform/report/ReportPage.h"
#include <QByteArray>

namespace qor::reportfile {

inline constexpr char kMagic[] = "QORREPORT\n";
inline constexpr int kMagicSize = 10;
inline constexpr quint32 kVersion = 1;
inline constexpr quint32 kPageTag = 0x50414745;   // "PAGE"
inline constexpr quint32 kEndTag = 0x454E442E;    // "END."
inline constexpr int kDigestSize = 16;

QByteArray EncodePage(const ReportPage& page);
// False when the payload does not hold a whole page.
bool DecodePage(const QByteArray& payload, ReportPage& page);
QByteArray Digest(const QByteArray& payload);

}  // namespace qor::reportfile
