#pragma once
// The support desk's telephone number, which messages that send the user to technical support
// end with. The installation keeps it in RoderavAvud.ini, section "Support", key "Telephone".
#include <QString>

namespace qor {

// The stored number; "the support desk" when none is stored.
QString SupportTelephone();

}  // namespace qor
