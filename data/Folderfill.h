#pragma once
// Copying between the installation and the data folders with progress lines in a log control,
// filling the workstation's local data folder, empty table files from the installation's empty
// data set, and picking a clip-art picture.
//
// A folder that holds a data dictionary (qor.add) is copied through the table-file layer: a mask
// such as "books.*", "qor.a*" or "*.*" names its tables and its database, and copying a table
// replaces that one table. The database itself is copied only into a folder that has none; into
// a folder that has one, the replace policy adds the tables it lacks and keeps every table it
// has. Other folders are copied file by file.
#include <QString>

class QWidget;
class QORDBRichEdit;

// The overwrite policy of the copy operations; any other value acts as qfoKeep. qfoAsk is
// resolved by the caller into qfoReplace or qfoKeep before a copy sees it.
enum QorFileOverwrite : int { qfoReplace = 0, qfoKeep = 1, qfoAsk = 2, qfoSkip = 3 };

// True when every file that matches the mask (folder and pattern) was copied into the folder.
bool CopyFiles(const QString& mask, const QString& destination, QorFileOverwrite policy, QWidget* log,
               bool reportSkipped);
// CopyFiles after creating the destination with its parents.
bool ForceCopy(const QString& mask, const QString& destination, QorFileOverwrite policy, QWidget* log,
               bool reportSkipped);

// Filling the local data folder from the installation.
bool FillDocsDir(QorFileOverwrite policy, QWidget* log);  // creates the folder only; false
bool FillVespraDir(QorFileOverwrite policy, QWidget* log);
bool FillClipartDir(QorFileOverwrite policy, QWidget* log);
bool FillMiscDir(QorFileOverwrite policy, QWidget* log);

// Empty tables of the installation's empty data set into the main data folder.
bool CopyEmptyData(const QString& mask, QorFileOverwrite policy, QORDBRichEdit* log);
// Empties the stationery tables, and the pictures table, after asking.
void ClearVespra(QORDBRichEdit* log);
// Deletes what matches the mask in the main data folder and in the empty data set.
void Exterminate(const QString& mask);

// A picture chosen in the local clip-art folder; empty when cancelled.
QString GetClipArtFileName();
