#pragma once
// Permissions and passwords of the users. Every user has a file "<name>.user" in the local
// data folder holding the digest of the password and, per permission, a value guarded
// against copying between keys and between user files. The current user file, its digest and
// the switch that enables checks are shared by every instance; the permission set, the
// accepted password kinds and the override flag belong to each instance.
//
// Expected order: SetUserLogonFile, ReadPermissions, then the checks, which read nothing
// (HasPermission excepted). To save: ResetUserPassword and Allow, then WritePermissions.
#include "platform/component/TComponent.h"
#include "records/QorPermission.h"
#include <QString>

class TIniFile;
namespace qor {
class SecurityKeys;
struct PasswordCost;
}

class QorPermissionComponent : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QorPasswordTypeSet PasswordsAllowed READ PasswordsAllowed WRITE SetPasswordsAllowed)
    Q_PROPERTY(QorPermissionSet Permissions READ Permissions WRITE SetPermissions)
public:
    explicit QorPermissionComponent(QObject* owner = nullptr);

    QorPasswordTypeSet PasswordsAllowed() const { return passwordsAllowed_; }
    void SetPasswordsAllowed(QorPasswordTypeSet kinds) { passwordsAllowed_ = kinds; }
    QorPermissionSet Permissions() const { return permissions_; }
    void SetPermissions(QorPermissionSet permissions) { permissions_ = permissions; }
    // Set by the password edit when its text is an override password; grants every request.
    bool Overridden() const { return overridden_; }
    void SetOverridden(bool overridden) { overridden_ = overridden; }

    // The permission checks run only while this is on; the host application turns it on.
    static inline bool PermissionChecksEnabled = false;
    // The digest of the current user's password ("Trevalin" key), empty when none is known.
    static inline QString UserPasswordMangled;
    // Why the installation's security settings cannot be trusted; empty when they can.
    static QString SecurityProblem();

    // The bare name of the current user file, always ending in ".user"; empty for no user.
    static QString GetUserLogonFile();
    // Keeps only the file name, with its extension replaced by ".user"; empty clears the user.
    static void SetUserLogonFile(const QString& name);
    // The name SetUserLogonFile would store, without storing it.
    static QString UserFileNameOf(const QString& name);
    // The full path of the current user file in the local data folder, an existing file's
    // own spelling when one matches without regard to case; empty without a current user.
    static QString UserFilePath();
    static bool UserFileExists();

    void Allow(QorPermission permission, bool allowed);
    bool AskPermission(QorPermission permission);
    void CreatePermissions() {}

    QString GetDailyPassword() const;
    void ResetUserPassword(const QString& text);
    bool IsUserPassword(const QString& text) const;
    bool IsTechnicianPassword(const QString& text) const;
    bool IsOverridePassword(const QString& text) const { return IsTechnicianPassword(text); }

    void WritePermissions();
    void ReadPermissions();
    bool ReadPermission(const TIniFile& ini, const QString& key, QorPermission permission);
    // The stored (guard) value of a permission for the current user file.
    QString Mangle(QorPermission permission, bool allowed) const;

    bool HasPermission(QorPermission permission);
    bool PermissionMatch(QorPermissionSet request) const;

    // Disable or hide the controls owned by owner whose Tag equals tag.
    static void DisableForbidden(int tag, QObject* owner);
    static void DisappearForbidden(int tag, QObject* owner);

    QString DebugString() const;
    void DisplayPermissions() const;

private:
    enum class GuardedValue { Held, NotHeld, Altered };
    void RehashUserPassword(const qor::SecurityKeys& keys, qor::PasswordCost cost, const QString& text) const;
    GuardedValue ReadGuarded(const qor::SecurityKeys& keys, const TIniFile& ini, const QString& key,
                             QorPermission permission);

    static inline QString userLogonFile_;
    QorPasswordTypeSet passwordsAllowed_;
    QorPermissionSet permissions_;
    bool overridden_ = false;
};
