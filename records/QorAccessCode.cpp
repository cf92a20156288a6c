#include "records/QorAccessCode.h"
#include "foundation/Qordates.h"
#include "platform/rtl/TDateTime.h"
#include <cstring>

const char QorCodeAlphabet[65] = "Q7mZk2Rb9XfT4pLw_ChN8sJd3GvY6nAe-0uKr5HcMx1BtWqFoEjOygDiPVlSzUaI";

namespace {

constexpr int kTextLength = 50;
constexpr int kCodeLength = 10;
constexpr int kShift = 3;
// "yyyymmdd": the date part of the code of the day; it must never change.
const char kDailyDateFormat[] = "yyyymmdd";

// The weight of a buffer position: a fixed odd multiplier, so that every position counts
// differently and the sum fills all 32 bits.
uint32_t Weight(int position) { return uint32_t(position + 1) * 2654435761u; }

}  // namespace

void getCode(const char* text, const uint16_t* key, char* out, const char* alphabet) {
    unsigned char buffer[kTextLength] = {};
    for (int i = 0; i < kTextLength && text[i] != '\0'; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
    for (int word = 0; word < 10; ++word)
        for (int bit = 0; bit < 5; ++bit)
            if (key[word] & (1u << bit)) buffer[5 * word + bit] |= 0x80;
    // Unsigned arithmetic wraps like the 32-bit signed sum it stands for.
    uint32_t sum = 0;
    for (int i = 0; i < kTextLength; ++i)
        sum += uint32_t(int32_t(static_cast<signed char>(buffer[i]))) * Weight(i);
    int32_t value = static_cast<int32_t>(sum);
    for (int i = 0; i < kCodeLength; ++i) {
        out[i] = alphabet[value & 63];
        value >>= kShift;  // arithmetic shift: the sign is kept
    }
}

namespace qor {

QByteArray CodeText(const QString& text) { return text.left(kTextLength).toLatin1(); }

QString GetCode(const QString& text, const AccessCodeKey& key) {
    char out[kCodeLength + 1] = {};
    getCode(CodeText(text).constData(), key.data(), out, QorCodeAlphabet);
    return QString::fromLatin1(out, kCodeLength);
}

QString MakeDailyCode(const QString& base, const AccessCodeKey& key) {
    const QString text = FormatDate(Date(), QLatin1String(kDailyDateFormat)) + base;
    return GetCode(text, key).left(6).toUpper();
}

QString MakePasswordDigest(const QString& password, const AccessCodeKey& key) {
    return GetCode(password, key).toUpper();
}

}  // namespace qor

QString MakeDailyCode(const QString& base) {
    return qor::MakeDailyCode(base, qor::ReadSecuritySettings().codeKey);
}

QString MakePasswordDigest(const QString& password) {
    return qor::MakePasswordDigest(password, qor::ReadSecuritySettings().codeKey);
}
