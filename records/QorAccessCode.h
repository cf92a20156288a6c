#pragma once
// The access codes of an installation, all made with libsodium and keyed by the installation's
// secret (Security.ini):
// - the stored form of a user password: an Argon2id hash bound by a keyed MAC to the user and
//   to the key it is stored under, so that it is worth nothing in another user's file;
// - the guard of a permission value: a keyed MAC over the user, the permission and the value;
// - the technician's code of the day: six characters keyed by the date.
// Each purpose has its own key, derived from the one secret. Every text is hashed as UTF-8 and
// every MAC input is a sequence of length-prefixed fields, so that no two inputs run together.
#include "platform/rtl/TDateTime.h"
#include "records/QorSecuritySettings.h"
#include <QByteArray>
#include <QString>
#include <array>

// The stored form of a user's password, for the user file name (as it is spelled on disk) and
// the installation's key; empty when the installation's settings are unusable.
QString MakePasswordDigest(const QString& userFile, const QString& password);
// Today's code of the day of this installation; empty when its settings are unusable.
QString MakeDailyCode();

namespace qor {

// Starts libsodium once; false when it cannot run.
bool InitializeSecurityLibrary();

// The keys derived from an installation's secret; wiped when they go.
class SecurityKeys {
public:
    using Key = std::array<unsigned char, 32>;
    // Empty (not Valid) when the settings are unusable.
    explicit SecurityKeys(const SecuritySettings& settings);
    ~SecurityKeys();
    SecurityKeys(const SecurityKeys&) = delete;
    SecurityKeys& operator=(const SecurityKeys&) = delete;

    bool Valid() const { return valid_; }
    const Key& PasswordKey() const { return password_; }
    const Key& GuardKey() const { return guard_; }
    const Key& DailyKey() const { return daily_; }

private:
    bool valid_ = false;
    Key password_{};
    Key guard_{};
    Key daily_{};
};

// The Argon2id hash of a password, in the library's self-describing text form; empty when
// there is not the memory for it.
QByteArray HashPassword(const QString& password, PasswordCost cost);
// The library's check of a password against such a hash.
bool PasswordMatchesHash(const QString& password, const QByteArray& hash);

QString MakePasswordDigest(const SecurityKeys& keys, PasswordCost cost, const QString& userFile, const QString& password);
bool PasswordDigestMatches(const SecurityKeys& keys, const QString& userFile, const QString& digest, const QString& password);
// Whether the hash of the digest was made at another cost than the one given.
bool PasswordDigestNeedsRehash(const QString& digest, PasswordCost cost);
// The same digest bound to another user file name; empty when it was not bound to from.
QString RebindPasswordDigest(const SecurityKeys& keys, const QString& from, const QString& to, const QString& digest);

// The guard value of one permission of one user file.
QString PermissionGuard(const SecurityKeys& keys, const QString& userFile, const QString& permissionKey, bool allowed);
// The code of the day of a date (its time of day does not count): six characters of
// "23456789ABCDEFGHJKLMNPQRSTUVWXYZ".
QString MakeDailyCode(const SecurityKeys& keys, TDateTime day);

// Compares in a time that does not depend on where the texts differ.
bool SameSecretText(const QString& a, const QString& b);

}  // namespace qor
