#pragma once
// Who besides its owner may use what the system makes. A data folder holds the installation's
// secret and people's data, so what is made for it is its owner's alone; a folder shared with a
// group on purpose (its group let in, everyone else shut out, as mode 2770 has it) shares what
// is made in it with that group as far as the folder itself does. Others get nothing either way.
//
// The rule is one mask, the process's umask, so that every file and folder made from then on
// keeps to it, whoever makes it: whole-file writes and copies, the database engine, logs, the
// folder helpers. A folder or file that is there already keeps its mode: an administrator may
// have given it to somebody on purpose.
#include <QString>
#include <sys/types.h>

namespace qor {

// The mask for what is made in a data folder of that mode: 077 for a folder its group may not
// enter or that others may enter (no group share, then), else 007 with the group's bits the
// folder does not give (2770 gives 007, 2750 gives 027).
mode_t CreationMaskFor(mode_t folderMode);

// Makes the mask for the data folder the process's, read from the folder's mode (a folder that
// is not there yet is made private); gives the mask back.
mode_t KeepCreationsToDataFolder(const QString& folder);

// The process's umask, read without changing it.
mode_t CreationMask();

}  // namespace qor
