#include "CaseContractTable.h"
#include "CaseWriteUnit.h"
#include "platform/db/TField.h"

CaseContractTable::CaseContractTable(QObject* owner) : QORArContractTable(owner) {}

void CaseContractTable::SetTaxStep(TaxStep step, Undone undone) {
    taxStep_ = std::move(step);
    undone_ = std::move(undone);
}

// A new contract has no lines to tax yet, and a write that leaves the settings as they were
// leaves its tax lines right: so the editor's save works the tax out once, with the settings,
// and not again when it writes the contract number and date of sale in a post of their own.
int64_t CaseContractTable::InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    if (!taxStep_ || inserting || !TaxSettingsChanged()) return QORArContractTable::InternalPost(inserting, record, changed);
    int64_t rowId = 0;
    // The step writes the totals into the fields, and so into the record written here: the post
    // hands its own edit buffer to InternalPost.
    const auto steps = [&] {
        QString refusal = taxStep_();
        if (refusal.isEmpty()) rowId = QORArContractTable::InternalPost(inserting, record, changed);
        return refusal;
    };
    WriteAsOneUnit(ConnectedDb(), steps, QStringLiteral("The contract was not stored: "), undone_);
    return rowId;
}

bool CaseContractTable::TaxSettingsChanged() const {
    for (const char* name : {"TaxRate1", "TaxRate2", "TaxRate3", "TaxExempt", "TaxCap", "TaxState"})
        if (const TField* field = FindField(QLatin1String(name)); field && !(field->Value() == field->OldValue())) return true;
    return false;
}
