/*
 * Writes a report file as a stream of records behind a magic text and a version. BeginJob opens
 * the file, AddPage appends one page, preceded by the pictures it is the first to use, and EndJob
 * adds the page count and commits. An open file_ marks a running job: a failure drops it, and
 * later calls to AddPage and EndJob return false while the first error stays.
 */
#include "platform/report/ReportFileWriter.h"
#include "platform/report/ReportFileFormat.h"
#include <QDataStream>

namespace qor {

bool ReportFileWriter::Failed(const QString& what)
{
    // Needs file_ to be set, and builds the message before the reset because the path comes from
    // it.
    error_ = QStringLiteral("Cannot write the report file %1: %2").arg(file_->Path(), what);
    file_.reset();
    return false;
}

bool ReportFileWriter::BeginJob(const ReportJob& job)
{
    error_.clear();
    pages_ = 0;
    images_.Clear();
    file_ = std::make_unique<AtomicFile>(job.fileName);
    if (!file_->open(QIODevice::WriteOnly))
        return Failed(file_->Reason());
    QDataStream out(file_.get());
    out.writeRawData(reportfile::kMagic, reportfile::kMagicSize);
    out << reportfile::kVersion;
    return out.status() == QDataStream::Ok || Failed(file_->Reason());
}

bool ReportFileWriter::AddPage(ReportPage&& page)
{
    if (!file_)
        return false;
    if (!IsPaperSize(page.size))   // it could not be read back
        return Failed(QStringLiteral("page %1 measures %2 by %3 inches, a size no printer has")
                          .arg(pages_ + 1)
                          .arg(page.size.width())
                          .arg(page.size.height()));
    // The numbering callback can return only a number, so a failed picture write is passed back
    // through this flag.
    imageFailed_ = false;
    const QByteArray payload =
        reportfile::EncodePage(page, [this](const QImage& image) { return ImageNumber(image); });
    if (imageFailed_ || !WriteRecord(reportfile::kPageTag, payload))
        return Failed(file_ ? file_->Reason() : QString());
    ++pages_;
    return true;
}

bool ReportFileWriter::WriteRecord(quint32 tag, const QByteArray& payload)
{
    QDataStream out(file_.get());
    // The layout ReadRecord expects: tag, length, payload, digest. A 100 byte payload takes 124
    // bytes in all.
    out << tag << quint32(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    const QByteArray digest = reportfile::Digest(payload);
    out.writeRawData(digest.constData(), int(digest.size()));
    return out.status() == QDataStream::Ok;
}

quint32 ReportFileWriter::ImageNumber(const QImage& image)
{
    const ImageCatalog::Entry entry = images_.Find(image);
    // Runs while the page is still being encoded, so a new picture's record lands ahead of that
    // page's; a known one writes nothing.
    if (entry.isNew && !WriteRecord(reportfile::kImageTag, reportfile::EncodeImage(image)))
        imageFailed_ = true;
    return entry.number;
}

bool ReportFileWriter::EndJob()
{
    if (!file_)
        return false;
    QDataStream out(file_.get());
    out << reportfile::kEndTag << pages_;
    if (out.status() != QDataStream::Ok || !file_->Commit())
        return Failed(file_->Reason());
    file_.reset();
    return true;
}

}  // namespace qor
