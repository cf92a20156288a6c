/*
 * Looks up, stores and lists aliases through an ini object that each operation gets anew from
 * MakeAliasIni, so a change saved by one call is seen by the next. A failed path lookup is no
 * exception: it travels on as the text "not found", which ForceAliasDirectory tests for before it
 * touches the disk. Table names come from a database connection instead, the shared one where it
 * exists.
 */
#include "data/Aliaslookup.h"
#include "data/AliasHooks.h"
#include "data/QorAlias.h"
#include "foundation/Flagtext.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TAdsConnection.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <QFileInfo>

namespace {
const QString kLookupNotFound = QStringLiteral("not found");
const QChar kLookupQuote = QLatin1Char('"');

QString Quoted(const QString& text) { return kLookupQuote + text + kLookupQuote; }
}  // namespace

namespace qor {

QString LegacyAliasSection() { return QStringLiteral("LegacyAliases"); }

// The slash is part of the test so that only whole names match: "not found" and "not found/x.adt"
// do, "not foundry" does not.
bool NamesMissingAlias(const QString& path) {
    return path == kLookupNotFound || path.startsWith(kLookupNotFound + QLatin1Char('/'));
}

QString MissingAliasMessage(const QString& path) {
    return QStringLiteral("Unable to use ") + path + QStringLiteral(": its alias is not in ads.ini");
}

}  // namespace qor

TStringList* GetAliasNames(TStringList* list) {
    // The other overload calls back with a list of its own, so this goes one level deep; release()
    // then hands that list to the caller.
    if (!list) return GetAliasNames().release();
    // Sorting stays off while entries are rewritten by index, and is switched on last so that the
    // order follows the bare names: "QOR=/srv/data" is sorted as "QOR".
    list->SetSorted(false);
    list->SetCaseSensitive(false);
    MakeAliasIni()->GetSectionValues(QStringLiteral("Databases"), list);
    for (int i = 0; i < list->Count(); ++i) list->SetStrings(i, GetBefore((*list)[i], QStringLiteral("=")));
    list->SetSorted(true);
    return list;
}

std::unique_ptr<TStringList> GetAliasNames() {
    auto list = std::make_unique<TStringList>();
    GetAliasNames(list.get());
    return list;
}

bool IsAlias(const QString& name) { return IsAdvAlias(name); }

// The list arrives sorted, so sorting is switched off before its entries are replaced; both sides
// are lowered, and "Qor" therefore finds "QOR".
bool IsAdvAlias(const QString& name) {
    const auto names = GetAliasNames();
    names->SetSorted(false);
    for (int i = 0; i < names->Count(); ++i)
        names->SetStrings(i, GetBefore((*names)[i], QStringLiteral("=")).toLower());
    return names->IndexOf(name.toLower()) >= 0;
}

bool IsBdeAlias(const QString& name) {
    return !name.isEmpty() && MakeAliasIni()->ValueExists(qor::LegacyAliasSection(), name);
}

// The section stands where the legacy engine's session stood: without it there is no legacy
// configuration to complain about.
QString GetBdeAlias(const QString& name, bool showErrors) {
    const auto ini = MakeAliasIni();
    if (!name.isEmpty() && ini->ValueExists(qor::LegacyAliasSection(), name))
        return ini->ReadString(qor::LegacyAliasSection(), name, QString());
    if (showErrors && ini->SectionExists(qor::LegacyAliasSection()))
        qor::ui().ShowMessage(QStringLiteral("Error searching for alias path.\n") +
                              QStringLiteral("Unknown legacy alias: ") + name);
    // An entry that holds no folder gives the same empty text as a missing one; IsBdeAlias tells
    // them apart.
    return QString();
}

QString GetAlias(const QString& name) {
    const auto alias = MakeAliasIni();
    return alias->ReadAlias(name, nullptr) ? alias->Path : kLookupNotFound;
}

QString GetAliasDirectory(const QString& name) { return RemoveDictionaryName(GetAlias(name)); }

// The shared connections follow the main alias whenever its new dictionary is there to open,
// whether the caller named the dictionary file or its folder.
void SetAlias(const QString& alias, const QString& path, QWidget* log) {
    const QString line = QStringLiteral("Setting Alias ") + Quoted(alias) + QStringLiteral(" to ") + Quoted(path);
    ShowText(log, line, 0);
    const auto entry = MakeAliasIni();
    // Loads what is stored, such as the server type tested below, before the path is replaced. The
    // result is ignored, so a name not yet in the file goes on to SaveAlias too.
    entry->ReadAlias(alias, nullptr);
    entry->Path = path;
    entry->SaveAlias(nullptr);
    if (alias.toLower() == QLatin1String("qor") && entry->ServerType == stADS_LOCAL &&
        QFileInfo(entry->Path).isFile())
        qor::RestartSharedConnections(log);
    ChangeLast(log, line + QStringLiteral(" - done"), 0);
}

// The order matters: ForceAliasDirectory looks the alias up again and so needs the path already
// saved.
bool SetAliasAndPath(const QString& alias, const QString& path, QWidget* log) {
    SetAlias(alias, path, log);
    return ForceAliasDirectory(alias, log);
}

bool ForceAliasDirectory(const QString& alias, QWidget* log) {
    const QString folder = GetAliasDirectory(alias);
    const bool missingAlias = qor::NamesMissingAlias(folder);
    // The result of mkpath is not used, because the isDir test after it decides: a folder that was
    // there, or was made just now, counts as existing.
    if (!missingAlias && !QFileInfo(folder).isDir()) QDir().mkpath(folder);
    const bool exists = !missingAlias && QFileInfo(folder).isDir();
    ShowText(log, QStringLiteral("Alias ") + Quoted(alias) + QStringLiteral(" at ") + Quoted(folder) +
                      QStringLiteral(" - ") + FormatBool(exists, QStringLiteral("Exists"), QStringLiteral("Failed")),
             0);
    return exists;
}

TStringList* GetTableNames(TStringList* list) {
    if (!list) return GetTableNames().release();
    // Names are gathered here first, so a connection error leaves the caller's list as it was.
    QStringList names;
    if (TAdsConnection* shared = qor::SharedAdminConnection()) {
        shared->Connect();
        names = shared->GetTableNames();
    } else {
        TAdsConnection own;
        own.SetAliasName(QStringLiteral("QOR"));
        own.SetUsername(QStringLiteral("ADSSYS"));
        own.Connect();
        names = own.GetTableNames();
    }
    // A list passed in is refilled, as every table listing of the connection does, never appended to.
    list->Clear();
    for (const QString& name : names) list->Add(name);
    return list;
}

std::unique_ptr<TStringList> GetTableNames() {
    auto list = std::make_unique<TStringList>();
    GetTableNames(list.get());
    return list;
}
