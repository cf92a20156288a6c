#pragma once
// A file that another program reads, written front to back in one go: each formatted write
// appends its text exactly as formatted (no line end is added) in Windows-1252, the code page
// such programs expect; characters it cannot hold become '?'. The file takes its place when it
// is closed, whole: a failed write or a full disk leaves the file as it was before.
#include "platform/rtl/AtomicFile.h"
#include <QObject>
#include <QString>

// The create mode: the file is made new and empty, replacing one of the same name.
inline constexpr quint16 fmCreate = 0xFFFF;

class TFlatFile : public QObject {
    Q_OBJECT
public:
    // fmCreate makes the file empty; any other mode writes on at the end of the existing file.
    TFlatFile(QObject* owner, const QString& fileName, quint16 mode);
    ~TFlatFile() override;  // closes the file

    // printf-style: %s takes UTF-8 text. False when the file is not open or the write failed.
    bool WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Closes the file; true when it was opened and everything written reached it.
    bool Close();
    // Why the file was not written, with the system's reason; empty when it was.
    QString Error() const { return file_.Error(); }

private:
    bool KeepWhatIsThere(const QString& fileName);

    qor::AtomicFile file_;
    bool failed_ = false;
};
