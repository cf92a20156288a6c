#pragma once
// Questions about aliases answered from the alias file without handling a QorAlias: names,
// paths and folders of aliases, setting an alias and forcing its folder, the tables of the main
// dictionary, and the folders of legacy data aliases. Each call reads ads.ini afresh.
//
// Legacy aliases: there is no legacy database engine here. Their folders are kept in the
// section "LegacyAliases" of ads.ini (alias=folder); an alias missing there is no legacy alias.
#include <QString>
#include <memory>

class QWidget;
class TStringList;

namespace qor {
// The section of ads.ini that lists the legacy aliases.
QString LegacyAliasSection();
// Whether a path was built on the "not found" of a missing alias ("not found" or a name in
// it). File operations refuse such a path rather than make a folder of that name.
bool NamesMissingAlias(const QString& path);
// The message that such a refusal shows.
QString MissingAliasMessage(const QString& path);
}  // namespace qor

// Alias names in ascending order without regard to case. Fills the given list, or a new one
// that the caller frees.
TStringList* GetAliasNames(TStringList* list);
std::unique_ptr<TStringList> GetAliasNames();
bool IsAlias(const QString& name);
bool IsAdvAlias(const QString& name);

bool IsBdeAlias(const QString& name);
// The legacy alias's folder, or empty. With showErrors, an alias missing from a section that
// exists is reported in a message box.
QString GetBdeAlias(const QString& name, bool showErrors);

// The alias's path without its suffix, or "not found".
QString GetAlias(const QString& name);
// The folder of an alias that names a dictionary file; the path itself otherwise.
QString GetAliasDirectory(const QString& name);

// Stores the path as the alias's path; restarts the shared connections when the main alias
// now names an existing dictionary.
void SetAlias(const QString& alias, const QString& path, QWidget* log);
bool SetAliasAndPath(const QString& alias, const QString& path, QWidget* log);
// True when the alias's folder exists, after creating it with its parents if needed. An alias
// that is not in the file has no folder to create.
bool ForceAliasDirectory(const QString& alias, QWidget* log);

// The table names of the main dictionary, through the shared administrator connection.
// Connection errors reach the caller.
TStringList* GetTableNames(TStringList* list);
std::unique_ptr<TStringList> GetTableNames();
