/*
 * Reads and writes single ini values through a TIniFile that lives for one call. Numbers and
 * booleans are turned into text and go through the two string functions, so they share their
 * behaviour. Only writing catches errors and shows them; exceptions raised while reading or
 * erasing reach the caller.
 */
#include "foundation/Qorini.h"
#include "foundation/Flagtext.h"
#include "foundation/Qorpaths.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"

namespace {
QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

void IniWriteString(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    // Both handlers let the call end normally, so the caller gets no sign that the value was not
    // stored.
    try {
        TIniFile ini(file);
        ini.WriteString(section, key, value);
    } catch (const Exception& error) {
        // The key leads the message; the error says which file could not be written.
        qor::ui().ShowMessage(key + QStringLiteral("\n\n") + error.Message);
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(key + QStringLiteral("\n\n") + QString::fromUtf8(error.what()));
    }
}

QString IniReadString(const QString& file, const QString& section, const QString& key,
                      const QString& fallback) {
    return TIniFile(file).ReadString(section, key, fallback);
}

void IniEraseKey(const QString& file, const QString& section, const QString& key) {
    TIniFile ini(file);
    ini.DeleteKey(section, key);
}

void IniWriteFloat(const QString& file, const QString& section, const QString& key, float value) {
    IniWriteString(file, section, key, FloatToStr(double(value)));
}

float IniReadFloat(const QString& file, const QString& section, const QString& key,
                   float fallback) {
    // The fallback travels as text too and is parsed like a stored value, so a missing key takes
    // the same path as a present one.
    return float(StrToFloat(IniReadString(file, section, key, FloatToStr(double(fallback)))));
}

void IniWriteBool(const QString& file, const QString& section, const QString& key, bool value) {
    IniWriteString(file, section, key, BoolText(value));
}

bool IniReadBool(const QString& file, const QString& section, const QString& key, bool fallback) {
    // BoolText supplies the same words that IniWriteBool stores, so a missing key parses back to
    // the fallback.
    return ParseBool(IniReadString(file, section, key, BoolText(fallback)));
}

// The configuration file is read where it lies, under its own name; nothing is renamed or
// deleted, so a failed read can never lose it.
QString ReadAdsLocal(const QString& section, const QString& key) {
    // The empty fallback makes a missing key look the same as an empty entry.
    return IniReadString(InExeDir(QStringLiteral("AdsLocal.cfg")), section, key, QString());
}
