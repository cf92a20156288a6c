#pragma once
// The secrets the access-code routines depend on: the technician password and the key shared
// by the code of the day and the password digest. They live in Security.ini in the program
// folder, a file of the installation that users cannot write, so that each installation can
// choose its own; every value missing from the file takes its built-in default. Codes of the
// day made outside the system must be made with the same key.
#include <QString>
#include <array>
#include <cstdint>

namespace qor {

using AccessCodeKey = std::array<uint16_t, 10>;

struct SecuritySettings {
    QString technicianPassword;
    AccessCodeKey codeKey{};
};

// Program folder + "/Security.ini".
QString SecuritySettingsPath();
// Read anew at every call, so that a changed file applies at once. A "CodeKey" value that is
// not ten numbers (decimal or 0x hexadecimal, separated by commas) is ignored.
SecuritySettings ReadSecuritySettings();
SecuritySettings DefaultSecuritySettings();

}  // namespace qor
