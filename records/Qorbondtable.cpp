/*
 * Narrows a table to the rows of one bond and writes that bond into rows being posted. SetBond
 * stores the text and has MakeFilter build the condition; DoAfterOpen finds the Bond field anew
 * and switches the filter on or off; DoBeforePost fills the field before the base class continues.
 */
#include "records/Qorbondtable.h"
#include "foundation/Qorsqlfilters.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"

const QString QORBondTable::SpouseFilter = QStringLiteral(
    "Relationship = 'Wife' or Relationship = 'wife' or Relationship = 'WIFE' or "
    "Relationship = 'Husband' or Relationship = 'husband' or Relationship = 'HUSBAND' or "
    "Relationship = 'Spouse' or Relationship = 'spouse' or Relationship = 'SPOUSE'");

namespace {

bool IsAllBonds(const QString& bond) { return bond.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0; }
bool IsSpouseBond(const QString& bond) { return bond.compare(QLatin1String("spouse"), Qt::CaseInsensitive) == 0; }

void RegisterBondTable() { qor::RegisterComponents<QORBondTable>(qor::palette::Tables); }

}  // namespace

QOR_REGISTER_UNIT(RegisterBondTable);

QORBondTable::QORBondTable(QObject* owner) : QORTable(owner) {}

void QORBondTable::SetBond(const QString& bond) {
    bond_ = bond;
    MakeFilter();
}

TField* QORBondTable::GetBondField() {
    // The QPointer turns null when the field object is destroyed, so the next call looks it up
    // again.
    if (!bondField_) bondField_ = FindFieldMsg(QStringLiteral("Bond"));
    return bondField_;
}

QString QORBondTable::MakeBondFilter(const QString& bond) {
    if (bond.isEmpty() || IsAllBonds(bond)) return QString();
    return SqlBondCondition(bond);
}

void QORBondTable::MakeFilter() {
    QString filter = MakeBondFilter(bond_);
    // The parentheses hold the "or" chain of SpouseFilter together. Without them "and" would bind
    // to its first term alone, and a row of another bond with Relationship 'Husband' would pass.
    if (IsSpouseBond(bond_)) filter = Splice(filter, QStringLiteral(" and "), Parens(SpouseFilter));
    ApplyFilter(filter.trimmed());
}

// Only the switch follows the bond here: the filter text was built when the bond was set.
// Unlike the filter text, the test for "All" respects case.
void QORBondTable::DoAfterOpen() {
    bondField_ = FindField(QStringLiteral("Bond"));
    const bool wanted = !bond_.isEmpty() && bond_ != QLatin1String("All");
    if (Filtered() != wanted) SetFiltered(wanted);
    QORTable::DoAfterOpen();
}

void QORBondTable::DoBeforePost() {
    if (IsPostable() && !bond_.trimmed().isEmpty())
        if (TField* field = GetBondField()) field->SetAsString(bond_);
    QORTable::DoBeforePost();
}
