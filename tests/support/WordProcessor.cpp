#include "WordProcessor.h"
#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>

namespace qor::test {

QString WordProcessor::Program() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// The profile's URL is encoded whole: the word processor does not start from one that holds a
// blank or a letter beyond ASCII as it is.
WordProcessor::WordProcessor(const QString& folder)
    : folder_(folder),
      profileUrl_(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded)) {
    process_.RemoveSocketAfterwards(InstanceSocket());
}

// The word processor turns its folders' paths into text in the locale's character set: under an
// account whose login sets no locale (the C locale, ASCII alone) a folder whose name holds "é" cannot
// be named, and it stops with "User installation could not be completed". Its locale is UTF-8,
// whatever the tester's; the conversions name their encoding themselves.
QProcessEnvironment WordProcessor::Environment(const QString& temporary) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

bool WordProcessor::Start(const QStringList& arguments) {
    const QString temporary = QDir(folder_).filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    const QProcessEnvironment environment = Environment(temporary);
    return process_.Start(Program(),
                          QStringList {QStringLiteral("-env:UserInstallation=") + profileUrl_,
                                       QStringLiteral("--headless")} +
                              arguments,
                          environment);
}

bool WordProcessor::Convert(const QStringList& files, const QString& format, std::chrono::seconds limit) {
    return Start(QStringList {QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder_} + files) &&
           process_.Finish(limit) && process_.ExitCode() == 0;
}

// It names the socket in /tmp, whatever TMPDIR says, after the MD5 of its profile's URL in UTF-16,
// each byte in hex without a leading zero.
QString WordProcessor::InstanceSocket() const {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(profileUrl_.utf16()), profileUrl_.size() * 2),
        QCryptographicHash::Md5);
    QString name = QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_").arg(::getuid());
    for (const char byte : digest) name += QString::number(static_cast<unsigned char>(byte), 16);
    return name;
}

}  // namespace qor::test
