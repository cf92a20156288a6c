/*
 * Puts the process-wide state of the tables back to fixed values: shared connections deleted,
 * debug switches off except DebugConnection, both checks on, and the two connection hooks cleared.
 * Nothing is saved first, so settings made before the call are lost.
 */
#include "TableState.h"
#include "data/AliasHooks.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "records/Qorpersontable.h"

namespace qor::test {

void ResetTableState() {
    delete QORTable::TrevalinConnection;
    delete QORTable::AdssysConnection;
    // Cleared so that the next call, such as the guard's second, deletes null instead of a dead
    // object.
    QORTable::TrevalinConnection = nullptr;
    QORTable::AdssysConnection = nullptr;
    QORTable::DebugTableLoaded = false;
    QORTable::DebugTableOpen = false;
    QORTable::DebugTableEdit = false;
    QORTable::DebugTablePost = false;
    QORTable::DebugTableCancel = false;
    QORTable::DebugTableClose = false;
    QORTable::DebugRecordMove = false;
    QORTable::DebugAlias = false;
    QORTable::DebugConstruction = false;
    QORTable::DebugPack = false;
    QORTable::DebugConnection = true;
    QORTable::ShowKeyViolations = true;
    QORTable::BadIDChecking = true;
    ThisName.clear();
    QORPersonTable::ResetEditStart();
    SetSharedConnectionsRestart(nullptr);
    SetAdminConnectionSource(nullptr);
}

}  // namespace qor::test
