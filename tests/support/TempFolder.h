#pragma once
// A temporary folder for one test, removed afterwards; it also becomes the program folder
// and the folder that receives the program's own files.
#include <QString>
#include <QTemporaryDir>

namespace qor::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    QString Path() const { return dir_.path(); }
    // Path() joined with a relative name.
    QString File(const QString& name) const { return dir_.filePath(name); }
    // Writes bytes to a file under the folder, creating sub-folders.
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString savedProgramFolder_;
    QString savedWriteFolder_;
};

// Makes the folder (made when missing) one that everybody may write, with the sticky bit, as /tmp.
void MakeSharedLikeTmp(const QString& folder);

}  // namespace qor::test
