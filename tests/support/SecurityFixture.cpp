#include "SecurityFixture.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sodium.h>

namespace qor::test {

void WriteTestSecurity(const QString& folder, const QByteArray& label) {
    // A test secret need not be random, only distinct per label: a digest of the label is.
    const QByteArray secret = QCryptographicHash::hash(label, QCryptographicHash::Sha256);
    const QByteArray text = "[Security]\r\nSecret=" + secret.toBase64() + "\r\nOpsLimit="
                            + QByteArray::number(crypto_pwhash_OPSLIMIT_MIN) + "\r\nMemLimit="
                            + QByteArray::number(crypto_pwhash_MEMLIMIT_MIN) + "\r\n";
    QFile file(QDir(folder).filePath(QStringLiteral("Security.ini")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

}  // namespace qor::test
