/*
 * Records whether a table is open and exclusive, then opens or closes it if the mode asks. The
 * destructor does nothing when both settings still match; otherwise it closes the table and
 * rebuilds the recorded state.
 */
#include "data/SaveActive.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorsystem.h"

SaveActive::SaveActive(QORTable* table, QorOpenClose mode) : table_(table) {
    if (!table_) return;
    wasActive_ = table_->Active();
    wasExclusive_ = table_->Exclusive();
    if (mode == QorOpen && !table_->Active()) table_->Open();
    if (mode == QorClose && table_->Active()) table_->Close();
}

SaveActive::~SaveActive() {
    if (!table_) return;
    if (table_->Exclusive() == wasExclusive_ && table_->Active() == wasActive_) return;
    // A destructor must not raise: a table that cannot be put back is reported instead.
    try {
        // The table is closed even when only the exclusive setting differs, so that setting is
        // changed on a closed table; it reopens only if it was open at the start.
        table_->Close();
        table_->SetExclusive(wasExclusive_);
        if (wasActive_) table_->Open();
    } catch (...) {
        ShowLogMessage("Restoring " + table_->GetFullName() + ": " + ErrorText(std::current_exception()));
    }
}

bool SaveActive::Open(const QString& context) {
    if (!table_) return false;
    table_->Open();
    if (!table_->Active())
        ShowLogMessage(context + ": Unable to open " + OwnerName(table_) + "->" + table_->Name());
    return table_->Active();
}
