#include "DemoUser.h"
#include "data/Datapaths.h"
#include "foundation/Qorpaths.h"
#include "records/QorAccessCode.h"
#include "platform/rtl/AtomicFile.h"
#include "records/QorPermissionComponent.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace {

const QString UserName = QStringLiteral("Demo");

// Sixteen letters and digits, without the ones that are easily mistaken for each other.
QString RandomPassword() {
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const uint32_t letters = sizeof alphabet - 1;
    QString password;
    for (int i = 0; i < 16; ++i) password += QLatin1Char(alphabet[randombytes_uniform(letters)]);
    return password;
}

// Written whole or not at all, readable and writable by its owner alone from the start; readable
// by the group too where the installation is shared with one (the creation mask says).
bool WritePasswordFile(const QString& path, const QString& text) {
    qor::AtomicFile file(path);
    file.SetPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8() + '\n') >= 0 && file.Commit();
}

}  // namespace

DemoUser::DemoUser(const QString& dataFolder)
    : passwordFile_(PathSplice(dataFolder, QStringLiteral("demo-password"))) {}

QString DemoUser::Name() const { return UserName; }

QString DemoUser::PasswordReaders() const {
    const QFileInfo file(passwordFile_);
    return file.permissions() & QFile::ReadGroup ? QStringLiteral("you and the group ") + file.group()
                                                 : QStringLiteral("you alone");
}

QString DemoUser::UserFile() const { return QorPermissionComponent::UserFileNameOf(UserName); }

bool DemoUser::ReadPassword() {
    QFile file(passwordFile_);
    if (!file.open(QIODevice::ReadOnly)) return false;
    password_ = QString::fromUtf8(file.readAll()).trimmed();
    return !password_.isEmpty();
}

bool DemoUser::Prepare(const Log& log) {
    const bool userExists = QFile::exists(InLocalDataDir(UserFile()));
    if (userExists && ReadPassword()) {
        log(QStringLiteral("Demo user: ") + UserName + QStringLiteral(" (password in ") + passwordFile_ +
            QStringLiteral(")"));
        return true;
    }
    return MakeUser(log);
}

// The user file is written with the current user switched to it and then put back, so that
// making the user logs nobody on.
bool DemoUser::MakeUser(const Log& log) {
    if (!qor::InitializeSecurityLibrary()) {
        error_ = QStringLiteral("the security library cannot be started");
        return false;
    }
    if (!QDir().mkpath(InLocalDataDir())) {
        error_ = QStringLiteral("cannot create the local data folder ") + InLocalDataDir();
        return false;
    }
    password_ = RandomPassword();
    if (!WritePasswordFile(passwordFile_, password_)) {
        error_ = QStringLiteral("cannot write ") + passwordFile_;
        return false;
    }
    QorPermissionComponent writer;
    writer.SetUserLogonFile(UserName);
    QorPermissionComponent::UserPasswordMangled = MakePasswordDigest(writer.GetUserLogonFile(), password_);
    // The demo is there to be tried whole: its user may open every part, the technician's
    // tools included.
    for (int permission = 0; permission < QorPermissionCount; ++permission) writer.Allow(QorPermission(permission), true);
    writer.WritePermissions();
    QorPermissionComponent::SetUserLogonFile(QString());
    QorPermissionComponent::UserPasswordMangled.clear();
    if (!QFile::exists(InLocalDataDir(UserFile()))) {
        error_ = QStringLiteral("cannot write the user file ") + InLocalDataDir(UserFile());
        return false;
    }
    made_ = true;
    log(QStringLiteral("Demo user: ") + UserName + QStringLiteral(", password: ") + password_ +
        QStringLiteral(" (shown this once; kept in ") + passwordFile_ + QStringLiteral(", readable by ") +
        PasswordReaders() + QStringLiteral(")"));
    return true;
}
