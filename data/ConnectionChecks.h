#pragma once
// The checks the host runs before the first table opens: the aliases QOR and QorLocal in
// ads.ini, the main data folder, the dictionaries, and the document, clip-art and stationery
// folders of the local data folder. Each writes a line per step into the status control it is
// given (a log control, a label, a status bar, or none), creates what is missing (asking first
// where the prompting mode says so) and reads ads.ini afresh, so they may run in any order.
//
// A check is true only when what it checks is there afterwards: a missing alias, a folder or a
// dictionary that is still missing, or one the user declined to create, fails it.
#include "data/QorAlias.h"
#include <QString>

class QWidget;
class QORDBRichEdit;

// The alias QOR; a missing one gets the default data folder and is shown in the alias editor.
bool CheckAdvDataAlias(QorUsePrompt prompt, QWidget* log);
// The folder of the alias QOR, created when missing; a server alias has none to check.
bool CheckAdvDataDirectory(QorUsePrompt prompt, QWidget* log);
// The dictionary of the alias QOR, copied from the installation's empty data set when missing.
bool CheckAdvDataDictionary(QorUsePrompt prompt, QWidget* log);
// The dictionary of any alias; an alias that names a folder has none and passes.
bool CheckAdvDictionary(const QString& aliasName, QorUsePrompt prompt, QWidget* log);
// The alias QorLocal; a missing one gets the default local folder and is shown in the alias
// editor, where its connection stays local.
bool CheckAdvLocalAlias(QorUsePrompt prompt, QWidget* log);
// Fills the local data folder from the installation without asking: its Docs, Clipart and
// Vespra folders when they are missing, and the letters and lists every time (keeping files
// that are there).
bool CheckAdvLocalDirectory(QorUsePrompt prompt, QWidget* log);
bool CheckAdvLocalDictionary(QorUsePrompt prompt, QWidget* log);
// Copies nothing: always false.
bool CopyAdvLocalData(QorUsePrompt prompt, QWidget* log);
// One alias completely: the alias (shown in the editor when missing), then its folder, then
// its dictionary.
bool CheckAlias(const QString& aliasName, QorUsePrompt prompt, QORDBRichEdit* log);

namespace qor {
// What of the data set that the local alias QOR names is not there: its folder, or else its
// dictionary; empty when both are, or when QOR is missing or names a server.
QString MissingDataLocation();
}  // namespace qor
