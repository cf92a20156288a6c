/*
 * Reads, creates and updates the Security.ini that holds an installation's secret, technician hash
 * and hash cost. No settings are kept between calls: ReadSecuritySettings parses the file each
 * time, and SetTechnicianPassword starts from such a reading. Failures travel as text, either in
 * the problem field or as the returned string. A file with a valid secret must exist before a
 * technician password can be stored.
 */
#include "records/QorSecuritySettings.h"
#include "foundation/Qorpaths.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextFile.h"
#include "records/QorAccessCode.h"
#include <QFile>
#include <sodium.h>

namespace qor {

namespace {

const char kSecuritySection[] = "Security";
const char kSecretKey[] = "Secret";
const char kTechnicianKey[] = "TechnicianPassword";
const char kOperationsKey[] = "OpsLimit";
const char kMemoryKey[] = "MemLimit";
// Used both for the length drawn for a new secret and for the length demanded on reading, so
// changing it makes existing files unusable.
constexpr int kSecretBytes = 32;

// Both values go into one arg call, so a "%2" within the path is not taken for the place of the
// reason.
QString Unusable(const QString& why) {
    return QStringLiteral("The security settings %1 %2. Nobody can log on and no permission is granted "
                          "until the installation's set-up makes them again.")
        .arg(SecuritySettingsPath(), why);
}

// An absent or non-numeric entry leaves its flag false, and one bad value discards both: a valid
// OpsLimit beside a MemLimit of "abc" yields the production cost for the pair, not a mixture.
PasswordCost ReadCost(const TIniFile& ini) {
    bool opsOk = false;
    bool memOk = false;
    PasswordCost cost;
    cost.operations = ini.ReadString(QLatin1String(kSecuritySection), QLatin1String(kOperationsKey), QString()).toULongLong(&opsOk);
    cost.memoryBytes = ini.ReadString(QLatin1String(kSecuritySection), QLatin1String(kMemoryKey), QString()).toULongLong(&memOk);
    const bool inBounds = opsOk && memOk && cost.operations >= crypto_pwhash_OPSLIMIT_MIN
                          && cost.operations <= crypto_pwhash_OPSLIMIT_MAX && cost.memoryBytes >= crypto_pwhash_MEMLIMIT_MIN
                          && cost.memoryBytes <= crypto_pwhash_MEMLIMIT_MAX;
    return inBounds ? cost : ProductionPasswordCost();
}

// Base64 keeps secret bytes such as zeros and line breaks on one INI line; 32 bytes become 44
// characters. The names written here must match the key constants that the reader uses.
QByteArray SettingsText(const QByteArray& secret, PasswordCost cost) {
    return "[Security]\r\nSecret=" + secret.toBase64() + "\r\nOpsLimit=" + QByteArray::number(cost.operations)
           + "\r\nMemLimit=" + QByteArray::number(qulonglong(cost.memoryBytes)) + "\r\n";
}

}  // namespace

// Argon2id at the library's limits for interactive logins (two passes over 64 MiB): one check
// costs a noticeable fraction of a second, as a logon may, and guessing costs as much.
PasswordCost ProductionPasswordCost() { return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}; }

QString SecuritySettingsPath() { return PathSplice(ProgramFolder(), QStringLiteral("Security.ini")); }

SecuritySettings ReadSecuritySettings() {
    SecuritySettings settings;
    if (!QFile::exists(SecuritySettingsPath())) {
        settings.problem = Unusable(QStringLiteral("are missing"));
        return settings;
    }
    const TIniFile ini(SecuritySettingsPath());
    const QString encoded = ini.ReadString(QLatin1String(kSecuritySection), QLatin1String(kSecretKey), QString());
    // Aborting at an illegal character rejects a damaged secret instead of decoding it to
    // different bytes. The size test then catches a shortened one, and also an absent key, whose
    // empty text decodes to 0 bytes.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSecretBytes) {
        settings.problem = Unusable(QStringLiteral("hold no valid secret"));
        return settings;
    }
    settings.secret = decoded.decoded;
    settings.technicianHash = ini.ReadString(QLatin1String(kSecuritySection), QLatin1String(kTechnicianKey), QString()).toLatin1();
    settings.cost = ReadCost(ini);
    return settings;
}

QString CreateSecuritySettings(PasswordCost cost) {
    // A damaged file is kept too: its secret may yet be mended, and a new one would make
    // every user file worthless.
    if (QFile::exists(SecuritySettingsPath()))
        return ReadSecuritySettings().Usable()
                   ? QStringLiteral("%1 already exists and is kept.").arg(SecuritySettingsPath())
                   : QStringLiteral("%1 is damaged and is kept. Mend its secret, or remove it to start afresh; "
                                    "every user then needs his password and permissions set again.")
                         .arg(SecuritySettingsPath());
    // This comes before the file is opened, so a library that cannot start leaves no file behind.
    if (!InitializeSecurityLibrary()) return QStringLiteral("The security library cannot be started.");
    QByteArray secret(kSecretBytes, '\0');
    randombytes_buf(secret.data(), size_t(secret.size()));
    const QString path = SecuritySettingsPath();
    // Writable by its owner alone whatever the umask; readable by the users of the program, who
    // share the installation through its group when they are more than its owner, and by nobody
    // else: whoever reads the secret can forge passwords and permissions.
    AtomicFile file(path);
    file.SetPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QByteArray text = SettingsText(secret, cost);
    // The wipe must follow SettingsText, which still needs the raw bytes. Unlike a plain memset,
    // sodium_memzero is not optimised away.
    sodium_memzero(secret.data(), size_t(secret.size()));
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.Commit();
    return saved ? QString() : file.Error();
}

QString SetTechnicianPassword(const QString& password) {
    const SecuritySettings settings = ReadSecuritySettings();
    if (!settings.Usable()) return settings.problem;
    // In the try block an empty hash means removal. A failed hashing must therefore return first,
    // or running out of memory would delete the stored password.
    QByteArray hash;
    if (!password.isEmpty()) {
        hash = HashPassword(password, settings.cost);
        if (hash.isEmpty()) return QStringLiteral("The technician password could not be hashed (out of memory).");
    }
    try {
        TIniFile ini(SecuritySettingsPath());
        if (hash.isEmpty())
            ini.DeleteKey(QLatin1String(kSecuritySection), QLatin1String(kTechnicianKey));
        else
            ini.WriteString(QLatin1String(kSecuritySection), QLatin1String(kTechnicianKey), QString::fromLatin1(hash));
    } catch (const Exception& error) {
        return error.Message;
    }
    return QString();
}

}  // namespace qor
