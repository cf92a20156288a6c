#pragma once
// Where shipped files are read and where files "of the program folder" are written.
#include <QString>

namespace qor {
// The folder of the running executable (absolute, no trailing slash) unless set.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// The folder that receives the files written beside the program (logs, FormState.ini,
// Report.ini, ...): the program folder when it is writable, else a per-user folder under
// $XDG_STATE_HOME. Tests set it.
QString ProgramWriteFolder();
void SetProgramWriteFolder(const QString& folder);
// ProgramWriteFolder() joined with a file name.
QString InProgramWriteFolder(const QString& fileName);

// This workstation's own folder for the user's state ($XDG_STATE_HOME/qor, else
// ~/.local/state/qor), made when missing: never the program folder, which a network install
// shares with every workstation. Tests set it, one per workstation they stand for.
QString UserStateFolder();
void SetUserStateFolder(const QString& folder);
}  // namespace qor
