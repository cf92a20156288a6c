/*
 * Records a table's state and whether it was open, then on destruction restores the open setting
 * first and the edit state second.
 */
#include "data/SaveTableState.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "foundation/Qorstatus.h"

SaveTableState::SaveTableState(QORTable* table) : table_(table) {
    if (!table_) return;
    state_ = table_->State();
    wasActive_ = table_->Active();
}

SaveTableState::~SaveTableState() {
    if (!table_) return;
    try {
        if (table_->Active() != wasActive_) {
            if (wasActive_) table_->Open(); else table_->Close();
        }
        // Read only after the open or close above, which can change the state. A table recorded in
        // dsInsert comes back through Edit, not as a new insert.
        const bool editingNow = table_->IsPostable();
        if (state_ == dsBrowse && editingNow) table_->Post();
        else if ((state_ == dsEdit || state_ == dsInsert) && table_->State() == dsBrowse) table_->Edit();
    } catch (...) {
        ShowLogMessage("Restoring " + table_->GetFullName() + ": " + ErrorText(std::current_exception()));
    }
}
