/*
 * Stores three callbacks that other code installs and runs them on request, with a fallback for
 * each when it is empty.
 */
#include "data/AliasHooks.h"
#include "foundation/Qorstatus.h"

namespace qor {
namespace {
// A static inside a function is built on first use, so a hook can be installed during static
// initialization of another file.
SharedConnectionsRestart& RestartHook() {
    static SharedConnectionsRestart hook;
    return hook;
}
AdminConnectionSource& AdminHook() {
    static AdminConnectionSource hook;
    return hook;
}
AliasEditor& EditorHook() {
    static AliasEditor hook;
    return hook;
}
}  // namespace

void SetSharedConnectionsRestart(SharedConnectionsRestart restart) { RestartHook() = std::move(restart); }

bool RestartSharedConnections(QWidget* log) {
    if (!RestartHook()) return false;
    RestartHook()(log);
    return true;
}

void SetAdminConnectionSource(AdminConnectionSource source) { AdminHook() = std::move(source); }

// The source is asked on each call and its answer is not kept.
TAdsConnection* SharedAdminConnection() { return AdminHook() ? AdminHook()() : nullptr; }

void SetAliasEditor(AliasEditor editor) { EditorHook() = std::move(editor); }

int EditAliasFields(AliasEditFields& fields) {
    if (!EditorHook()) {
        DebugNote(QStringLiteral("No alias editor is installed; alias ") + fields.aliasName +
                  QStringLiteral(" left unchanged"));
        return 2;
    }
    return EditorHook()(fields);
}

}  // namespace qor
