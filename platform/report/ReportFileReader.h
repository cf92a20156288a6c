#pragma once
// Reads a report file (see ReportFileWriter.h). Open checks the whole file and keeps only where
// each page starts; pages are read when asked for, so a long report is never all in memory.
#include "platform/report/PageSource.h"
#include <QString>
#include <vector>

class QFile;
class QImage;

namespace qor {

class ReportFileReader : public PageSource {
public:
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
    std::vector<Entry> offsets_;
    std::vector<Entry> images_;
};

}  // namespace qor
