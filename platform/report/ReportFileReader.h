#pragma once
// Reads a report file (see ReportFileWriter.h). Open checks the whole file and keeps only where
// each page starts; pages are read when asked for, so a long report is never all in memory. The
// file stays open from Open on: a report file is named after its form, and another run of the
// same form may write or remove that name while these pages are still being read.
#include "platform/report/PageSource.h"
#include <QString>
#include <memory>
#include <vector>

class QFile;
class QImage;

namespace qor {

class ReportFileReader : public PageSource {
public:
    ReportFileReader();
    ~ReportFileReader() override;

    // False, with a message naming the file and the fault, for a file that is missing, not a
    // report file, of a later version, damaged or cut short.
    bool Open(const QString& path, QString& error);
    int PageCount() const override { return int(offsets_.size()); }
    ReportPage Page(int number) const override;
    QString FileName() const { return path_; }

private:
    struct Entry {
        qint64 offset = 0;
        quint32 length = 0;
    };
    QImage Image(QFile& file, quint32 number) const;

    QString path_;
    std::unique_ptr<QFile> file_;
    std::vector<Entry> offsets_;
    std::vector<Entry> images_;
};

}  // namespace qor
