#pragma once
// Keeps a table's data-set state and Active setting for one scope: a record the scope left in
// edit is posted at the end, and a table that was editing is put back into edit.
#include "platform/db/DataSetTypes.h"

class QORTable;

class SaveTableState {
public:
    explicit SaveTableState(QORTable* table);
    ~SaveTableState();
    SaveTableState(const SaveTableState&) = delete;
    SaveTableState& operator=(const SaveTableState&) = delete;

private:
    TDataSetState state_ = dsInactive;
    bool wasActive_ = false;
    QORTable* table_ = nullptr;
};
