/*
 * Connects a data dictionary by alias and lists its table names. Start reports a failed connect to
 * the user and returns the connected state, while the listing functions let the exception reach
 * the caller. They come in pairs: one fills the list it is given, the other makes a list and calls
 * the first.
 */
#include "data/QorAdsDictionary.h"
#include "data/Aliaslookup.h"
#include "data/ErrorText.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/SwapCursor.h"
#include "platform/component/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <exception>

namespace {

const TAdsServerTypes DictionaryServerTypes{stADS_REMOTE, stADS_LOCAL, stADS_AIS};

// The current folder belongs to the whole process and is not put back, so relative paths used
// later elsewhere resolve from the program folder too.
void MoveToProgramFolderForDictionary() { QDir::setCurrent(InExeDir()); }

}  // namespace

namespace Qoradsdictionary {
void Register() { qor::RegisterComponents<QorAdsDictionary>(qor::palette::Tables); }
}  // namespace Qoradsdictionary
QOR_REGISTER_UNIT(Qoradsdictionary::Register);

QorAdsDictionary::QorAdsDictionary(QObject* owner) : TAdsDictionary(owner) {
    if (IsAlias(QStringLiteral("QOR"))) SetAliasName(QStringLiteral("QOR"));
    SetAdsServerTypes(DictionaryServerTypes);
    SetLoginPrompt(false);  // nobody may be there to answer one
    // A server takes the role from the connection alone: the workstation's, unless the
    // administrator's tools ask for theirs.
    SetUsername(QStringLiteral("Trevalin"));
}

// Streaming follows the constructor and can overwrite the server types set there, so they are set
// again before the base class finishes loading.
void QorAdsDictionary::Loaded() {
    SetAdsServerTypes(DictionaryServerTypes);
    TAdsDictionary::Loaded();
}

bool QorAdsDictionary::Start(const QString& alias, QWidget* log) {
    const QColor navy(Qt::darkBlue);
    const QString line = QStringLiteral("Connecting Dictionary: ") + alias;
    ShowText(log, navy, line, 0);
    try {
        // An open connection is dropped before the alias changes; inside the try, a failure here
        // is reported like a failed connect.
        Disconnect();
        SetAliasName(alias);
        SwapCursor hourglass(crHourGlass);
        MoveToProgramFolderForDictionary();
        Connect();
        ChangeLast(log, navy, line + QStringLiteral(" - ok"), 0);
    } catch (...) {
        const QString text = QStringLiteral("Failed to connect to Dictionary: ") + alias + QStringLiteral(" - ") +
                             ErrorText(std::current_exception());
        ShowText(log, QColor(Qt::red), text, 0);
        qor::ui().ShowMessage(text);
    }
    ShowText(log, QString(), 250);
    return IsConnected();
}

TStringList* QorAdsDictionary::GetTableList(TStringList* list) {
    // A null list goes to the overload without arguments, which calls back here with a list of its
    // own; release hands that list to the caller.
    if (!list) return GetTableList().release();
    const bool wasConnected = IsConnected();
    SwapCursor hourglass(crHourGlass);
    MoveToProgramFolderForDictionary();
    Connect();
    // The names are fetched before the list is cleared, so a failed connect or read leaves the
    // caller's entries as they were.
    const QStringList names = GetTableNames();
    list->Clear();
    for (const QString& name : names) list->Add(name);
    SetConnected(wasConnected);
    return list;
}

std::unique_ptr<TStringList> QorAdsDictionary::GetTableList() {
    auto list = std::make_unique<TStringList>();
    GetTableList(list.get());
    return list;
}

TStringList* GetTableList(const QString& alias, TStringList* list) {
    if (!list) return GetTableList(alias).release();
    SwapCursor hourglass(crHourGlass);
    MoveToProgramFolderForDictionary();
    // Made for this call and gone with it, also when the connect raises.
    QorAdsDictionary dictionary;
    dictionary.SetAliasName(alias);
    MoveToProgramFolderForDictionary();
    dictionary.Connect();
    // The dictionary is already connected, so the member function leaves it connected; the
    // connection ends with the local object.
    return dictionary.GetTableList(list);
}

std::unique_ptr<TStringList> GetTableList(const QString& alias) {
    auto list = std::make_unique<TStringList>();
    GetTableList(alias, list.get());
    return list;
}

QorAdsDictionary* CreateDictionary(const QString& connectPath) {
    auto* dictionary = new QorAdsDictionary(QCoreApplication::instance());
    dictionary->SetConnectPath(connectPath);
    return dictionary;
}
