#include "records/QorSecuritySettings.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TIniFile.h"
#include <QStringList>
#include <optional>

namespace qor {

namespace {

const char kSection[] = "Security";

std::optional<AccessCodeKey> ParseKey(const QString& text) {
    const QStringList words = text.split(QLatin1Char(','));
    if (words.size() != 10) return std::nullopt;
    AccessCodeKey key{};
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        const uint value = words[i].trimmed().toUInt(&ok, 0);
        if (!ok || value > 0xFFFF) return std::nullopt;
        key[size_t(i)] = uint16_t(value);
    }
    return key;
}

}  // namespace

QString SecuritySettingsPath() { return PathSplice(ProgramFolder(), QStringLiteral("Security.ini")); }

SecuritySettings DefaultSecuritySettings() {
    SecuritySettings settings;
    settings.technicianPassword = QStringLiteral("gondolavex");
    settings.codeKey = {0x1B35, 0x0E6A, 0x15D3, 0x09A7, 0x1C4E, 0x0B19, 0x1672, 0x0DC5, 0x1398, 0x0A2F};
    return settings;
}

SecuritySettings ReadSecuritySettings() {
    SecuritySettings settings = DefaultSecuritySettings();
    const TIniFile ini(SecuritySettingsPath());
    settings.technicianPassword = ini.ReadString(QLatin1String(kSection),
                                                 QStringLiteral("TechnicianPassword"),
                                                 settings.technicianPassword);
    const QString keyText = ini.ReadString(QLatin1String(kSection), QStringLiteral("CodeKey"), QString());
    if (keyText.isEmpty()) return settings;
    if (const auto key = ParseKey(keyText))
        settings.codeKey = *key;
    else
        DebugNote(QStringLiteral("Security.ini: CodeKey is not ten numbers; the default key is used"));
    return settings;
}

}  // namespace qor
