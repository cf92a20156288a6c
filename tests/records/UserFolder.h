#pragma once
// A temporary installation, with its own Security.ini (test secret, cheapest hash cost, no
// technician password), whose local data folder (alias QorLocal in ads.ini) is Local under
// the test's own folder, where the user files live. The current user, its digest and the
// permission-check switch are put back to their start-up values before and after each test.
#include "records/QorAccessCode.h"
#include "records/QorPermissionComponent.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/SecurityFixture.h"
#include "tests/support/TempFolder.h"
#include <QByteArray>
#include <QDir>
#include <gtest/gtest.h>
#include <optional>

namespace qor::test {

class UserFolder {
public:
    UserFolder() {
        if (qEnvironmentVariableIsSet("adsini_path")) savedAdsIniPath_ = qgetenv("adsini_path");
        qunsetenv("adsini_path");
        QDir().mkpath(Local());
        temp_.Write("ads.ini", "[Databases]\r\nQorLocal=" + Local().toUtf8() + ";A\r\n");
        WriteTestSecurity(Path());
        ResetPermissionState();
    }
    ~UserFolder() {
        ResetPermissionState();
        if (savedAdsIniPath_) qputenv("adsini_path", *savedAdsIniPath_);
    }
    QString Path() const { return temp_.Path(); }
    QString Local() const { return temp_.File("Local"); }
    QString LocalFile(const QString& name) const { return Local() + "/" + name; }
    void WriteSecurity(const QByteArray& text) const { temp_.Write("Security.ini", text); }
    // Makes the folder another installation, with the secret that belongs to the label.
    void BecomeInstallation(const QByteArray& label) const { WriteTestSecurity(Path(), label); }
    QByteArray Read(const QString& name) const { return temp_.Read(name); }
    // Sets the installation's technician password, as the host does.
    void SetTechnicianPassword(const QString& password) const {
        EXPECT_EQ(qor::SetTechnicianPassword(password), QString());
    }

    // Writes a user file with a password and permissions through the component.
    void MakeUser(const QString& name, const QString& password, QorPermissionSet permissions) const {
        const QString previous = QorPermissionComponent::GetUserLogonFile();
        const QString previousDigest = QorPermissionComponent::UserPasswordMangled;
        QorPermissionComponent writer;
        writer.SetUserLogonFile(name);
        QorPermissionComponent::UserPasswordMangled = MakePasswordDigestFor(writer.GetUserLogonFile(), password);
        writer.SetPermissions(permissions);
        writer.WritePermissions();
        QorPermissionComponent::SetUserLogonFile(previous);
        QorPermissionComponent::UserPasswordMangled = previousDigest;
    }

    static void ResetPermissionState() {
        QorPermissionComponent::SetUserLogonFile(QString());
        QorPermissionComponent::UserPasswordMangled.clear();
        QorPermissionComponent::PermissionChecksEnabled = false;
    }

private:
    static QString MakePasswordDigestFor(const QString& userFile, const QString& password);

    TempFolder temp_;
    std::optional<QByteArray> savedAdsIniPath_;
};

}  // namespace qor::test

inline QString qor::test::UserFolder::MakePasswordDigestFor(const QString& userFile, const QString& password) {
    return password.isEmpty() ? QString() : MakePasswordDigest(userFile, password);
}
