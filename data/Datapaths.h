#pragma once
// Full paths inside the system's data folders. Each function splices its folder and the name
// (which may be empty or hold sub-folders); an empty name gives the folder itself. Every call
// reads ads.ini and the environment afresh.
#include <QString>

// The folder of the alias QOR; "not found" as the folder when ads.ini lacks it.
QString InDataDir(const QString& name = QString());
// Where the main data set is kept: the folder of the alias QOR, or, for a remote or Internet
// alias, its server database as the administrator reaches it (the target text the table-file
// layer takes in place of a folder). A server's alias path is no folder to make or copy into.
QString MainDataLocation();
// The folder of the legacy alias QOR (errors shown).
QString InBdeDataDir(const QString& name = QString());
// The folder of the alias QorLocal, else DefaultLocalDataDir(). A folder with ".." is taken from
// the program folder and made current, when it exists.
QString InLocalDataDir(const QString& name = QString());
// The folder "Data" of the install root.
QString DefaultLocalDataDir();
QString InVespraDir(const QString& name = QString());
QString InClipartDir(const QString& name = QString());
QString InstalledDocsDir(const QString& name = QString());
// The documents as delivered, in the install root's "Docs".
QString UninstalledDocsDir(const QString& name = QString());
// The documents folder of the installation, "Documents" beside the program folder: every
// printout saved to a file starts there, never in the program folder. Made when missing, so
// that a dialog opened on it does not fall back to the current folder. Where others can write
// the installation folder, in the user's own folder there (UserTempFolder, which may throw).
QString InDocumentsDir(const QString& name = QString());
// The file a printout is proposed under in the documents folder: what and whose, "Contract
// 2026-0001", with ".pdf". A slash in a name taken from the data becomes a dash, so that the
// file stays in the folder.
QString DocumentsPdfFile(const QString& title);
// The per-user application data folder: $APPDATA (or $appdata) when set, else $XDG_DATA_HOME,
// else ~/.local/share.
QString InAppdataDir(const QString& name = QString());
// The temporary folder: $TEMP (or $temp) when set, else $TMPDIR, else /tmp; where others can
// write that folder (as /tmp), the user's own folder in it (UserTempFolder), so that a name of
// ours there is never one somebody else planted. Throws Exception when no such folder can be made.
QString InTempDir(const QString& name = QString());
