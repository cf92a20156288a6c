#pragma once
// The technician's tools on the data folders: the record-count report, opening the data sets
// behind a form's controls, copying the installation's files into the data folders, making a
// new main data folder, backing the main data folder up beside it, and deleting one table.
//
// Progress goes to the log control given (none writes nothing). Masks are folder-relative
// paths with "/" and match names without regard to case. A data folder's database is copied
// only through the table-file layer, never as a file of a live database. These tools check no
// permission of their own: the host calls them behind its permission component.
#include "data/Folderfill.h"
#include <QString>

class QLabel;
class QORDBRichEdit;
class QWidget;

// ---- Diagnostics ------------------------------------------------------------------------------
// Record counts of every table of the main dictionary and summary figures of the funerals and
// receivables, for the folder of the alias QOR (the folder argument is not consulted). A failing
// summary statement raises the data layer's error.
void RecordCounts(const QString& folder, QORDBRichEdit* log);
// Opens the closed data sets of the visible data-aware controls under the parent, walking into
// every control; allowHiddenTab lets a tab sheet whose tab is hidden be opened too.
void OpenMyFiles(QWidget* parent, bool allowHiddenTab);

// ---- Copies into the data folders ---------------------------------------------------------------
// Copies each file of the mask that the folder lacks or holds older; true only when every
// matching file was copied.
bool UpdateFiles(const QString& sourceMask, const QString& destination, QWidget* log, bool report);
// The letters, bills and obituary lists of a folder into the local data folder; qfoAsk asks.
void CopyMiscFrom(const QString& sourceFolder, QorFileOverwrite policy, QORDBRichEdit* log);
// Every file group of the installation into the local data folder, asking per stationery group.
void CopyMisc(QORDBRichEdit* log);
// The stationery setups of a folder into the main data folder; true only when every group that
// had files copied them all and at least one file was copied.
bool CopyVespraFiles(const QString& sourceFolder, QorFileOverwrite policy, QORDBRichEdit* log);

// ---- New main data folder -------------------------------------------------------------------------
// Creates a missing main data folder after asking, and fills it; false when it is still missing.
bool CreateAndFillDataDir(QORDBRichEdit* log);
// The empty tables into the main data folder.
bool FillDataDir(QorFileOverwrite policy, QWidget* log);
// Creates the main data folder and fills it without questions.
void MakeNewDataDir(QLabel* label);
void CopyDefaultFiles(const QString& folder, QorFileOverwrite policy, QORDBRichEdit* log);
void CopyDefaultDataFiles(QorFileOverwrite policy, QORDBRichEdit* log);

// ---- Backups ----------------------------------------------------------------------------------------
// Copies a data folder (its database as one consistent copy) and its docs sub-folder; true only
// when both copies succeeded.
bool CopyAllDataFiles(const QString& source, const QString& destination, QORDBRichEdit* log);
// Settles the backup folder beside the main data folder; name becomes its full path. Returns 0
// to stop, 1 to copy into it, 2 to go on with the copy already there.
int CreateBackupDir(QString& name, QORDBRichEdit* log);
// Backs the main data folder up; true when the caller may go on.
bool BackupDataFiles(QString& name, QORDBRichEdit* log);
namespace qor {
// The newest backup of the main data folder: of the folders beside it (where CreateBackupDir
// puts them) or beside the default data folder, and the one the alias QORBackup names, the one
// whose dictionary was written last; empty when none holds a dictionary. The data folders
// themselves and the empty data set are no backups.
QString NewestDataBackup();
}  // namespace qor

// ---- Files ---------------------------------------------------------------------------------------------
bool QorDeleteFile(const QString& path, QORDBRichEdit* log);
// Deletes a table's data, index and memo; true only when all three were there and went.
bool QorDeleteDbf(const QString& tableName, QORDBRichEdit* log);
// The text without punctuation and white space: "4.2 b" gives "42b".
QString ShortVersionNo(const QString& version);
