#pragma once
// Paths and files: text operations on paths, file information, deletion, and the install
// paths that locate files from the folder of the running program. Paths use "/"; a Linux path
// has no drive part, and the root "/" stands where a drive root would.
#include "platform/rtl/TDateTime.h"
#include <QString>
#include <cstdint>

// Path text; none of these touches the disk.
// One final "/" removed, unless the text is the root or ends with two slashes.
QString RemoveTrailingBackslash(const QString& path);
// folder + name, with one "/" put between them only when both are non-empty and neither
// side has one at the join.
QString PathSplice(const QString& folder, const QString& name);
// The folder of a path, without a trailing "/"; a path ending in "/" gives the parent.
QString QorExtractDir(const QString& path);
// The folder above the given one, ending with "/"; the root gives itself.
QString ParentDir(const QString& folder);
// The file name without folder and extension.
QString GetFileNameNoExt(const QString& path);
// The path with a new extension ("dbf" and ".dbf" alike); an empty extension removes it.
QString ChangeExt(const QString& path, const QString& extension);
// The file name of the path in another folder.
QString ChangePath(const QString& path, const QString& folder);

// File information and creation.
bool CheckDrive(const QString& path);
bool CheckPath(const QString& path);
TDateTime GetFileDateTime(const QString& path);             // 0 when there is no such file
// Gives the file the modification date; false when there is no such file or it cannot be set.
bool SetFileDateTime(const QString& path, TDateTime value);
int64_t GetFileSize(const QString& pathOrMask);             // -1 when no file is found
QString GetFileStats(const QString& path);
QString GetFileDateTimeStr(const QString& path, const QString& format);
// Whether the file exists; when not, shows before + path + after.
bool FileExistsMsg(const QString& before, const QString& path, const QString& after);
// Creates a missing file empty and leaves an existing one as it is; false when it cannot.
bool CreateEmptyFlatFile(const QString& path);

// Deletion of the normal files that match a mask, in name order; false (after a message)
// at the first file that cannot be deleted.
bool DeleteFiles(const QString& mask);
// Deletes the normal files directly in the folder, then the folder; true when it is gone.
bool DeleteDir(const QString& folder);

// Install paths: the program folder, the install root above it and the folders in it.
QString InExeDir(const QString& name = QString());   // empty name: the program folder + "/"
QString InInstallDir(const QString& name = QString());
QString InQorDir(const QString& name = QString());
QString InEmptyDataDir(const QString& name = QString());
QString DefaultDataDir();

namespace qor {
// The parts of a path.
QString ExtractFilePath(const QString& path);   // up to and including the last "/"
QString ExtractFileName(const QString& path);   // after the last "/"
QString ExtractFileExt(const QString& path);    // from the last "." of the name on, or empty
QString ExtractFileDrive(const QString& path);  // always empty on Linux
QString IncludeTrailingSlash(const QString& path);
// The folder spliced with a sub-folder of that name as it is spelt on disk, found without
// regard to case; spelt as given when the folder holds none (yet).
QString SubFolderAnyCase(const QString& folder, const QString& name);
// The folder spliced with a file of that name as it is spelt on disk, found without regard to
// case; spelt as given when the folder holds none.
QString FileAnyCase(const QString& folder, const QString& name);
// Whether the text holds the wildcards * or ?.
bool HasWildcards(const QString& text);
// A mask's pattern as a name filter: "*.*" stands for every file, as it does on Windows.
QString NameFilterOf(const QString& mask);
}  // namespace qor
