/*
 * Turns passwords, permission values and dates into text keyed by the configured secret.
 * SecurityKeys derives one subkey per purpose; digests, guards and daily codes then share one
 * path, in which fields are packed into a message, KeyedMac signs it, and the MAC becomes base64
 * text or a short code. A digest is checked MAC first and password second, so one bound to another
 * user fails before the costly hash runs. Unusable settings yield an empty string or false, which
 * callers must test for.
 */
#include "records/QorAccessCode.h"
#include "foundation/Qordates.h"
#include "platform/rtl/TDateTime.h"
#include <QtEndian>
#include <initializer_list>
#include <sodium.h>

namespace {

// The context of the key derivation; it must never change, or every stored value is lost.
const char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "QorSecur";
// These numbers are the subkey ids given to libsodium, so renumbering a purpose changes its key
// and voids the values made with it.
enum KeyPurpose : uint64_t { PasswordBinding = 1, PermissionGuards = 2, CodeOfTheDay = 3 };

const char kAccessDigestKey[] = "Trevalin";
// Separates the hash from its MAC; the hash's own text never holds it.
const char kDigestSeparator = ':';
// Upper-case letters and digits without 0, O, 1 and I, which are misread over the telephone;
// 32 characters, so that five bits of the MAC pick one without bias.
const char kCodeAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// Each character uses up one MAC byte, so this cannot exceed 32.
constexpr int kCodeLength = 6;
const char kDayFormat[] = "yyyymmdd";

using Mac = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

// Four big-endian length bytes go before the text, so "ab", "c" packs as 2 ab 1 c and "a", "bc" as
// 1 a 2 bc. The fixed byte order keeps MACs equal across machines.
void AppendField(QByteArray& message, const QByteArray& field) {
    const quint32 length = qToBigEndian(quint32(field.size()));
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(field);
}

Mac KeyedMac(const qor::SecurityKeys::Key& key, std::initializer_list<QString> fields) {
    QByteArray message;
    for (const QString& field : fields) AppendField(message, field.toUtf8());
    Mac mac{};
    crypto_auth_hmacsha256(mac.data(), reinterpret_cast<const unsigned char*>(message.constData()),
                           quint64(message.size()), key.data());
    return mac;
}

// The 32 bytes give 43 characters once the padding is dropped. This alphabet has no colon, so the
// last colon in a digest is the separator.
QString Base64(const Mac& mac) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac.data()), int(mac.size()))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString BindingMac(const qor::SecurityKeys& keys, const QString& userFile, const QString& hash) {
    return Base64(KeyedMac(keys.PasswordKey(), {userFile, QLatin1String(kAccessDigestKey), hash}));
}

// The hash of a stored digest when its MAC binds it to the user file; else empty.
QString BoundHash(const qor::SecurityKeys& keys, const QString& userFile, const QString& digest) {
    const qsizetype cut = digest.lastIndexOf(QLatin1Char(kDigestSeparator));
    if (!keys.Valid() || cut <= 0) return QString();
    const QString hash = digest.left(cut);
    return qor::SameSecretText(digest.mid(cut + 1), BindingMac(keys, userFile, hash)) ? hash : QString();
}

}  // namespace

namespace qor {

bool InitializeSecurityLibrary() {
    // sodium_init returns 1 when it already ran, hence the >= 0. The static keeps the first
    // result, so a failure is not retried.
    static const bool started = sodium_init() >= 0;
    return started;
}

SecurityKeys::SecurityKeys(const SecuritySettings& settings) {
    // The derivation reads crypto_kdf_KEYBYTES bytes without being told the length, so a shorter
    // secret must stop here; valid_ then stays false.
    if (!settings.Usable() || settings.secret.size() != crypto_kdf_KEYBYTES || !InitializeSecurityLibrary()) return;
    const auto* secret = reinterpret_cast<const unsigned char*>(settings.secret.constData());
    crypto_kdf_derive_from_key(password_.data(), password_.size(), PasswordBinding, kKdfContext, secret);
    crypto_kdf_derive_from_key(guard_.data(), guard_.size(), PermissionGuards, kKdfContext, secret);
    crypto_kdf_derive_from_key(daily_.data(), daily_.size(), CodeOfTheDay, kKdfContext, secret);
    valid_ = true;
}

SecurityKeys::~SecurityKeys() {
    // A plain memset just before the memory goes could be optimised away; sodium_memzero is not.
    sodium_memzero(password_.data(), password_.size());
    sodium_memzero(guard_.data(), guard_.size());
    sodium_memzero(daily_.data(), daily_.size());
}

QByteArray HashPassword(const QString& password, PasswordCost cost) {
    if (!InitializeSecurityLibrary()) return QByteArray();
    const QByteArray text = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(hash, text.constData(), quint64(text.size()), cost.operations, cost.memoryBytes) != 0)
        return QByteArray();
    return QByteArray(hash);
}

bool PasswordMatchesHash(const QString& password, const QByteArray& hash) {
    if (hash.isEmpty() || !InitializeSecurityLibrary()) return false;
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(), quint64(text.size())) == 0;
}

QString MakePasswordDigest(const SecurityKeys& keys, PasswordCost cost, const QString& userFile, const QString& password) {
    if (!keys.Valid()) return QString();
    const QString hash = QString::fromLatin1(HashPassword(password, cost));
    if (hash.isEmpty()) return QString();
    return hash + QLatin1Char(kDigestSeparator) + BindingMac(keys, userFile, hash);
}

bool PasswordDigestMatches(const SecurityKeys& keys, const QString& userFile, const QString& digest,
                           const QString& password) {
    const QString hash = BoundHash(keys, userFile, digest);
    return !hash.isEmpty() && PasswordMatchesHash(password, hash.toLatin1());
}

// Checks no MAC, so it belongs after PasswordDigestMatches, as in IsUserPassword. A hash text
// libsodium cannot parse gives -1 and also counts as true.
bool PasswordDigestNeedsRehash(const QString& digest, PasswordCost cost) {
    const qsizetype cut = digest.lastIndexOf(QLatin1Char(kDigestSeparator));
    if (cut <= 0 || !InitializeSecurityLibrary()) return false;
    const QByteArray hash = digest.left(cut).toLatin1();
    return crypto_pwhash_str_needs_rehash(hash.constData(), cost.operations, cost.memoryBytes) != 0;
}

QString RebindPasswordDigest(const SecurityKeys& keys, const QString& from, const QString& to, const QString& digest) {
    const QString hash = BoundHash(keys, from, digest);
    return hash.isEmpty() ? QString() : hash + QLatin1Char(kDigestSeparator) + BindingMac(keys, to, hash);
}

// The state is part of the MAC input, so ReadGuarded can tell held from not held by recomputing
// both.
QString PermissionGuard(const SecurityKeys& keys, const QString& userFile, const QString& permissionKey, bool allowed) {
    if (!keys.Valid()) return QString();
    return Base64(KeyedMac(keys.GuardKey(), {userFile, permissionKey, QLatin1String(allowed ? "allowed" : "forbidden")}));
}

QString MakeDailyCode(const SecurityKeys& keys, TDateTime day) {
    if (!keys.Valid()) return QString();
    const Mac mac = KeyedMac(keys.DailyKey(), {FormatDate(day, QLatin1String(kDayFormat))});
    QString code;
    // The low five bits pick the character: a byte of 42 gives 42 & 31 = 10, which is C.
    for (int i = 0; i < kCodeLength; ++i) code += QLatin1Char(kCodeAlphabet[mac[size_t(i)] & 31]);
    return code;
}

bool SameSecretText(const QString& a, const QString& b) {
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    // sodium_memcmp takes one length for both, so the sizes must agree first. Two empty texts
    // compare equal, so ReadGuarded rules out empty values beforehand.
    return left.size() == right.size() && sodium_memcmp(left.constData(), right.constData(), size_t(left.size())) == 0;
}

}  // namespace qor

QString MakePasswordDigest(const QString& userFile, const QString& password) {
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    // The temporary keys last until the end of the statement, when their destructor wipes them.
    return qor::MakePasswordDigest(qor::SecurityKeys(settings), settings.cost, userFile, password);
}

QString MakeDailyCode() {
    return qor::MakeDailyCode(qor::SecurityKeys(qor::ReadSecuritySettings()), Date());
}
