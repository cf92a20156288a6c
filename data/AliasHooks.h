#pragma once
// What the alias functions need from layers built above them: the shared connections of the
// table framework, and the alias editor dialog. Those layers install their part at start-up;
// until they do, the alias functions work without it (see each hook).
#include <QString>
#include <functional>

class QWidget;
class TAdsConnection;

namespace qor {

// Restarts the two shared connections, the administrator connection first and then the main
// one, reporting into the log control. Called when the main alias is moved to another
// dictionary; without a hook there are no shared connections to restart.
using SharedConnectionsRestart = std::function<void(QWidget* log)>;
void SetSharedConnectionsRestart(SharedConnectionsRestart restart);
// Runs the installed hook; false when none is installed.
bool RestartSharedConnections(QWidget* log);

// The shared administrator connection, which lists the tables of the main dictionary. Without
// a hook a connection of its own on the main alias serves.
using AdminConnectionSource = std::function<TAdsConnection*()>;
void SetAdminConnectionSource(AdminConnectionSource source);
TAdsConnection* SharedAdminConnection();  // null when none is installed

// The alias editor: shows the fields, lets the user change them and returns the modal result
// (1 for OK). The connection type may be changed only when typeChangeAllowed is set.
struct AliasEditFields {
    QString aliasName;
    QString connection;  // "Local", "Remote" or "Internet"
    QString path;
    QString ipAddress;
    QString port;
    bool typeChangeAllowed = false;
};
using AliasEditor = std::function<int(AliasEditFields& fields)>;
void SetAliasEditor(AliasEditor editor);
// Runs the installed editor; without one nothing is shown and the answer is Cancel (2).
int EditAliasFields(AliasEditFields& fields);

}  // namespace qor
