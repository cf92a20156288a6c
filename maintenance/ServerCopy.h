#pragma once
// Moving a data set onto a database server and back: an installation whose workstations shared
// one data folder goes onto a server they all reach, or a server's data set comes back into a
// folder. The server is named by an alias of ads.ini (a remote or Internet alias) or by its
// address, "host", "host:port" or "host:port/database" (reached as a remote alias is: the LAN
// port 6262 and the database "qor" unless given). The copy is the data-folder copy
// (CopyAllDataFiles) as the administrator role, whose password comes from the installation's
// settings, and it goes only where there is no data set yet: it never replaces one.
//
// Progress goes to the log control given (none writes nothing); each refusal is a red line there
// that says why, and nothing is changed then.
#include <QString>

class QORDBRichEdit;

// The folder whose data set goes onto a server, or where a server's comes back: the folder of the
// alias QOR while that is a local alias, else the installation's default data folder.
QString DataSetFolder();

// The target text of the server's database, connected as the administrator role; empty with
// error set when aliasOrAddress is neither a remote or Internet alias nor a server's address.
QString ServerCopyTarget(const QString& aliasOrAddress, QString* error);

// The data set of the folder onto the server's database, which must be empty and where the
// administrator role must be allowed to create tables. The folder's other files and its
// documents stay in the folder, and the log names them.
bool CopyDataSetToServer(const QString& folder, const QString& aliasOrAddress, QORDBRichEdit* log);

// The server's data set into the folder (made when missing), which must hold none.
bool CopyDataSetFromServer(const QString& aliasOrAddress, const QString& folder, QORDBRichEdit* log);
