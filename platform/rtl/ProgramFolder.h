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
}  // namespace qor
