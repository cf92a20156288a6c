#pragma once
// What the host does at start-up, in its order: the logon, the connection start-up checks
// writing into the log control, then every table of the dictionary opened through QORTable and
// listed with its record count.
#include <QString>

class QORDBRichEdit;
class QWidget;

// Shows the logon form, on the given user, until the user logs on or cancels; true when someone
// logged on.
bool LogOnInteractively(QWidget* owner, const QString& userFile);
// Logs the user on through the logon form without showing it: the user is chosen, the
// password typed and "Log On" pressed, so the form's own password check decides.
bool LogOnUnattended(QWidget* owner, const QString& userFile, const QString& password);

// When the data set that ads.ini names has gone (its folder or its dictionary is missing), the
// one line that says which, and the newest backup to restore; empty when it is there. A run
// must not make an empty data set in its place unasked.
QString MissingDataSet();
// Runs the six checks, asking before it creates anything (No being the answer of Enter and of a
// batch run); true when all passed. The last line names what they made or copied.
bool RunStartupChecks(QORDBRichEdit* log);
// Makes the tables the dictionary lists and the data folder lacks, and fills the seed tables
// (the verse books, the sale codes) that hold no rows from the program folder's seed tables;
// true when every table opened.
bool FillSeedTables(QORDBRichEdit* log, QWidget* owner);
// The same before ListTables, which opens every table and says which did not open: a table the
// catalogue shows there is not opened here as well.
bool FillSeedTablesBeforeListing(QORDBRichEdit* log, QWidget* owner);
// Settles the posting runs of this workstation into the connected database that stopped before
// their files were settled (the program killed, a commit whose outcome was not known): each file
// in place when its lines were marked posted, else gone. Says what it settled.
void SettleStoppedPostingRuns(QORDBRichEdit* log);
// Opens every table of the main dictionary and lists it with its record count; true when the
// dictionary has tables and every one opened.
bool ListTables(QORDBRichEdit* log, QWidget* owner);
