#pragma once
// Files of fixed names (the form's print and preview files, the designer's cut file, the XML
// filler's output) in a temporary folder that other users can write: anyone could plant a link
// or a file of their own under such a name before us. They go into a folder of the user's own
// there instead, which nobody else can enter or fill.
#include <QString>

namespace qor {

// Whether someone besides the user (and the superuser) may add, rename or replace entries in the
// folder: it is writable by all or sticky (as /tmp), or it is another user's.
bool FolderOthersCanWrite(const QString& folder);

// The folder for files of fixed names in the temporary folder given: that folder itself when it
// does not exist or only the user can write it; else "qor-<user id>" in it, made with mode 0700,
// which is used only while it is a folder (not a link) of the user's with no rights for others.
// When something else stands under that name, a new folder of the user's own ("qor-<user
// id>-XXXXXX") takes its place for the rest of the run: nobody can stop the user's work by
// planting a name. A folder the run made goes when the program exits, when it is empty then.
// Throws Exception when no such folder can be made.
QString UserTempFolder(const QString& temp);

}  // namespace qor
