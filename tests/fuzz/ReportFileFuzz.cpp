// The report-file reader on any bytes: open the file, read every page, draw page 1 on a small
// image. The checksum of each record the input holds whole is made right first, so that the
// mutations reach the pages' contents rather than stopping at the checksum.
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFileFormat.h"
#include "platform/report/ReportFileReader.h"
#include "tests/fuzz/OffscreenApplication.h"
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>

namespace {

// Pages read and drawn per input: enough to reach every record kind, few enough to stay fast.
constexpr int kPagesRead = 4;
constexpr double kDrawDpi = 4;

void MendDigests(QByteArray& file)
{
    qsizetype at = qor::reportfile::kMagicSize + 4;
    while (at + 8 <= file.size()) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at + 4);
        const qsizetype payload = at + 8;
        if (qint64(length) + qor::reportfile::kDigestSize > file.size() - payload)
            return;
        const QByteArray digest = qor::reportfile::Digest(file.mid(payload, qsizetype(length)));
        file.replace(payload + qsizetype(length), qor::reportfile::kDigestSize, digest);
        at = payload + qsizetype(length) + qor::reportfile::kDigestSize;
    }
}

QString InputPath()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("input.qrp"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qor::fuzz::StartOffscreenApplication<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MendDigests(bytes);
    {
        QFile file(InputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    qor::ReportFileReader reader;
    QString error;
    if (!reader.Open(InputPath(), error))
        return 0;
    for (int number = 1; number <= std::min(reader.PageCount(), kPagesRead); ++number) {
        const qor::ReportPage page = reader.Page(number);
        if (number == 1)
            qor::RenderPageImage(page, kDrawDpi);
    }
    return 0;
}
