/*
 * Describes permission and password-kind sets as True/False lines by testing each member against
 * the set, and maps a permission to the key it is stored under.
 */
#include "records/QorPermission.h"
#include "foundation/Flagtext.h"
#include <QStringList>

namespace {

// Indexed by enumerator value, so it must follow the order of QorPermission: PermitFormSetup is 5
// and gives "Forms". The key also goes into the guard MAC, so renaming one voids its stored
// values.
const char* const kKeys[QorPermissionCount] = {
    "Security", "Ar", "Pn", "Ledger", "Vespra", "Forms", "Utilities", "ArReport", "PnReport",
    "LedgerReport", "Verses", "Advanced", "SalesCodes", "Interest", "Mdse", "Books", "Std"};

// The order of the description lines differs from the ordinal order; the permissions editor
// shows them grouped by module.
const QorPermission kDescriptionOrder[QorPermissionCount] = {
    PermitSecurity, PermitAr, PermitPn, PermitLedger, PermitVespra, PermitArReports,
    PermitPnReports, PermitLedgerReports, PermitInterest, PermitMdse, PermitBooks,
    PermitSalesCodes, PermitFormSetup, PermitUtilities, PermitVespraAdvanced, PermitVerseBook,
    PermitStd};

QString TrueFalse(bool flag) { return FormatBool(flag, QStringLiteral("True"), QStringLiteral("False")); }

}  // namespace

bool AllFalse(QorPermissionSet permissions) { return permissions.IsEmpty(); }

QString PermissionDescription(QorPermissionSet permissions) {
    const QMetaEnum names = QMetaEnum::fromType<QorPermission>();
    QStringList lines;
    // A new permission needs a place in kDescriptionOrder too: an entry left unfilled is zero,
    // which would list PermitSecurity a second time.
    for (QorPermission permission : kDescriptionOrder)
        lines << QStringLiteral("Allow ") + QLatin1String(names.valueToKey(permission))
                     + QStringLiteral(": ") + TrueFalse(permissions.Contains(permission));
    return lines.join(QLatin1Char('\n'));
}

QString PasswordTypeDescription(QorPasswordTypeSet kinds) {
    return QStringLiteral("Allow User: ") + TrueFalse(kinds.Contains(QorUserPassword))
           + QStringLiteral("\nAllow Tech: ") + TrueFalse(kinds.Contains(QorTechnicianPassword));
}

namespace qor {
QString PermissionKey(QorPermission permission) { return QLatin1String(kKeys[permission]); }
}  // namespace qor
