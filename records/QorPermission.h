#pragma once
// The permissions a user file grants and the kinds of password a check accepts, with the
// texts that describe a set of each. Forms store the sets as lists of enumerator names
// ("[PermitBooks]"), so the names and their order are part of the stored form format.
#include "platform/component/EnumSet.h"
#include <QObject>
#include <QString>

class QorPermissionEnums {
    Q_GADGET
public:
    enum QorPermission {
        PermitSecurity, PermitAr, PermitPn, PermitLedger, PermitVespra, PermitFormSetup,
        PermitUtilities, PermitArReports, PermitPnReports, PermitLedgerReports, PermitVerseBook,
        PermitVespraAdvanced, PermitSalesCodes, PermitInterest, PermitMdse, PermitBooks, PermitStd
    };
    Q_ENUM(QorPermission)
    enum QorPasswordType { QorUserPassword, QorTechnicianPassword };
    Q_ENUM(QorPasswordType)
};
using QorPermission = QorPermissionEnums::QorPermission;
using QorPasswordType = QorPermissionEnums::QorPasswordType;
using enum QorPermissionEnums::QorPermission;
using enum QorPermissionEnums::QorPasswordType;

using QorPermissionSet = qor::EnumSet<QorPermission>;
using QorPasswordTypeSet = qor::EnumSet<QorPasswordType>;

inline constexpr int QorPermissionCount = PermitStd + 1;

// True when the set is empty.
bool AllFalse(QorPermissionSet permissions);
// One "Allow <name>: True/False" line per permission, joined by line feeds, none at the end.
QString PermissionDescription(QorPermissionSet permissions);
QString PasswordTypeDescription(QorPasswordTypeSet kinds);

namespace qor {
// The key of a permission in the section "Permissions" of a user file.
QString PermissionKey(QorPermission permission);
}  // namespace qor
