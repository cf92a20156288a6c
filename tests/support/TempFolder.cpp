/*
 * Points the program folder and its write folder at a temporary one while a TempFolder lives, and
 * reads and writes test files there. Read gives the same empty result for a file it cannot open as
 * for an empty one.
 */
#include "TempFolder.h"
#include "platform/rtl/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace qor::test {

TempFolder::TempFolder()
    : savedProgramFolder_(ProgramFolder()), savedWriteFolder_(ProgramWriteFolder()) {
    SetProgramFolder(dir_.path());
    SetProgramWriteFolder(dir_.path());
}

TempFolder::~TempFolder() {
    // This body runs before dir_ is destroyed, so neither setting names the folder once it is
    // removed.
    SetProgramFolder(savedProgramFolder_);
    SetProgramWriteFolder(savedWriteFolder_);
}

void TempFolder::Write(const QString& name, const QByteArray& bytes) const {
    const QString path = File(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray TempFolder::Read(const QString& name) const {
    QFile file(File(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MakeSharedLikeTmp(const QString& folder) {
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 01777);
}

}  // namespace qor::test
