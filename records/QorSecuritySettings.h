#pragma once
// The secrets of one installation, in Security.ini in the program folder (never in a per-user
// folder): a random secret from which the keys of the password binding, the permission guards
// and the code of the day are derived; the hash of the technician password, when the host has
// set one; and the cost of the password hash. The file is made once, when the installation is
// set up, and users must not be able to write it. Anyone who can read it can forge the values
// it guards, so it is as private as the installation allows.
#include <QByteArray>
#include <QString>
#include <cstddef>

namespace qor {

struct PasswordCost {
    unsigned long long operations = 0;
    size_t memoryBytes = 0;
};

// The cost of a new installation: the library's limits for interactive logins. Each stored
// hash names the cost it was made with, so hashes of an earlier cost still verify; a good
// logon hashes the password again at the installation's cost.
PasswordCost ProductionPasswordCost();

struct SecuritySettings {
    QByteArray secret;           // 32 bytes when usable
    QByteArray technicianHash;   // the stored hash; empty when no technician password is set
    PasswordCost cost;
    QString problem;             // why nothing can be trusted; empty when the file is sound

    bool Usable() const { return problem.isEmpty(); }
};

// Program folder + "/Security.ini".
QString SecuritySettingsPath();
// Read anew at every call, so that a changed file applies at once. A missing file or a
// secret that is not 32 bytes of base64 leaves the settings unusable with a message that says
// so; a cost outside the library's bounds falls back to the production cost.
SecuritySettings ReadSecuritySettings();

// Makes Security.ini for a new installation: a fresh secret from the library's random source,
// the production cost and no technician password. An existing file is never replaced, not
// even a damaged one, since every user file depends on its secret. Returns an empty text, or
// why it failed.
QString CreateSecuritySettings(PasswordCost cost = ProductionPasswordCost());
// Sets the technician password of the installation; an empty text removes it, which turns the
// technician override off (the code of the day still works). Returns an empty text, or why it
// failed.
QString SetTechnicianPassword(const QString& password);

}  // namespace qor
