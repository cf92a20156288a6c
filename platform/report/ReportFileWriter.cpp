#include "platform/report/ReportFileWriter.h"
#include "platform/report/ReportFileFormat.h"
#include <QDataStream>

namespace qor {

bool ReportFileWriter::Failed(const QString& what)
{
    error_ = QStringLiteral("Cannot write the report file %1: %2").arg(file_->fileName(), what);
    file_.reset();
    return false;
}

bool ReportFileWriter::BeginJob(const ReportJob& job)
{
    error_.clear();
    pages_ = 0;
    file_ = std::make_unique<QFile>(job.fileName);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Failed(file_->errorString());
    QDataStream out(file_.get());
    out.writeRawData(reportfile::kMagic, reportfile::kMagicSize);
    out << reportfile::kVersion;
    return out.status() == QDataStream::Ok || Failed(file_->errorString());
}

bool ReportFileWriter::AddPage(ReportPage&& page)
{
    if (!file_)
        return false;
    const QByteArray payload = reportfile::EncodePage(page);
    QDataStream out(file_.get());
    out << reportfile::kPageTag << quint32(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    const QByteArray digest = reportfile::Digest(payload);
    out.writeRawData(digest.constData(), int(digest.size()));
    if (out.status() != QDataStream::Ok)
        return Failed(file_->errorString());
    ++pages_;
    return true;
}

bool ReportFileWriter::EndJob()
{
    if (!file_)
        return false;
    QDataStream out(file_.get());
    out << reportfile::kEndTag << pages_;
    if (out.status() != QDataStream::Ok || !file_->flush())
        return Failed(file_->errorString());
    file_->close();
    file_.reset();
    return true;
}

}  // namespace qor
