#pragma once
// Writes the pages of a report run into a report file as they end, so that it can be previewed,
// printed or turned into PDF later without running the report again. The file takes its place
// only when the run has ended and every page is in it.
//
// The report file, version 2. All numbers big-endian, as QDataStream writes them.
//   header   "QORREPORT" then a newline (10 bytes), quint32 version
//   picture  quint32 "IMAG" (0x494D4147), quint32 length n, n bytes of PNG, 16 bytes: its MD5;
//            written before the first page that shows it, once however often it is drawn
//   page     quint32 "PAGE" (0x50414745), quint32 payload length n, n bytes of payload,
//            16 bytes: the MD5 of the payload
//   end      quint32 "END." (0x454E442E), quint32 page count
// A payload is a QDataStream (Qt 6.0 format) of: qint32 page number, QSizeF size in inches,
// quint32 font count and each QFont, quint32 operation count and each operation: quint8 kind,
// QRectF rect, QString text, qint32 font, QColor color, double angle, double span, QColor pen
// colour, double pen width in inches, quint8 pen style, quint8 brush style, QColor brush
// colour, QPolygonF points, quint32 picture number (the pictures in the order of their records, from 1;
// 0 for none).
// A reader refuses a file whose header, lengths, checksums or end record do not agree.
#include "platform/report/ImageCatalog.h"
#include "platform/report/PageSink.h"
#include "platform/rtl/AtomicFile.h"
#include <memory>

namespace qor {

class ReportFileWriter : public PageSink {
public:
    bool BeginJob(const ReportJob& job) override;
    bool AddPage(ReportPage&& page) override;
    bool EndJob() override;
    QString Error() const override { return error_; }

private:
    bool Failed(const QString& what);
    bool WriteRecord(quint32 tag, const QByteArray& payload);
    quint32 ImageNumber(const QImage& image);

    std::unique_ptr<AtomicFile> file_;
    quint32 pages_ = 0;
    ImageCatalog images_;
    bool imageFailed_ = false;
    QString error_;
};

}  // namespace qor
