/*
 * Walks the ownership tree to find forms, components and fields, moves items in and out of lists,
 * and asks the system about its names, programs and settings. The searches share one depth-first
 * walk that a visitor can stop, and what they collect can feed further steps, as the list from
 * GetFields does for GetFieldTables. Starting a file first decides between program and document,
 * then reports a failure to the user. The only state kept here is the settings path, which
 * GetRegistryString looks up on each call.
 */
#include "foundation/Qorsystem.h"
#include "platform/component/TComponent.h"
#include "platform/component/TForm.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

// Empty means that the default location applies, so setting an empty path returns to it.
QString registryFilePath;

// Names longer than the callers have ever been given are cut to these lengths.
constexpr int kMaxComputerName = 99;
constexpr int kMaxUserName = 256;

QList<QObject*> OwnedBy(const QObject* root) {
    return root ? qor::OwnedComponents(root) : qor::ApplicationComponents();
}

// Depth first: each component, then the components it owns, before its next sibling.
template <class Visit>
bool WalkOwned(const QObject* root, const Visit& visit) {
    // The root itself is not visited. A visitor that returns true ends the whole walk, because the
    // result is passed up through every level of the recursion; one that returns false throughout
    // sees the entire tree.
    for (QObject* component : OwnedBy(root)) {
        if (visit(component)) return true;
        if (WalkOwned(component, visit)) return true;
    }
    return false;
}

QString RootKeyName(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG: return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    return QString();
}

// The program a file names: an executable file, or a program found on the PATH.
QString ExecutableOf(const QString& file) {
    const QFileInfo info(file);
    // A name with a slash is taken as a path and never looked up on the PATH. An empty result
    // tells ExecuteAndWait to treat the file as a document.
    if (file.contains(QLatin1Char('/'))) return info.isFile() && info.isExecutable() ? file : QString();
    // The absolute path makes sure that this very file is started; a bare name would be looked up
    // on the PATH by QProcess.
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    return QStandardPaths::findExecutable(file);
}

// Runs the program and waits; 0 when it ran, else the error code of the failed start.
int RunAndWait(const QString& program, const QString& parameters) {
    QProcess process;
    process.setProgram(program);
    // Blanks separate arguments and double quotes hold them together: -o "a b" becomes the two
    // arguments -o and a b.
    process.setArguments(QProcess::splitCommand(parameters));
    // The program's output goes straight to this process's own output channels and is not
    // collected here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) return ENOEXEC;
    // -1 waits without a time limit. With the default limit a long run would return early, and
    // destroying the QProcess would kill the program. The exit code is not looked at, so 0 says
    // only that the program started.
    process.waitForFinished(-1);
    return 0;
}

// Opens a document with the desktop's program for it; 0 when that program was started.
int OpenDocument(const QString& file) {
    // Checked first so that a missing file gets its own error code, distinct from a document that
    // no program would open.
    if (!QFileInfo::exists(file)) return ENOENT;
    // Made absolute because a relative path does not give a URL that locates the file by itself.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    return QDesktopServices::openUrl(url) ? 0 : ENOEXEC;
}

}  // namespace

namespace qor {

QList<QObject*> ApplicationComponents() {
    QList<QObject*> components;
    // Before the application object exists the list is empty.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        components = OwnedComponents(application);
        // Only a QApplication has windows. A window with an owner is left out because the walk
        // reaches it through that owner, and the contains test keeps a window from being listed
        // twice.
        if (qobject_cast<QApplication*>(application))
            for (QWidget* window : QApplication::topLevelWidgets())
                if (!OwnerOf(window) && !components.contains(window)) components.append(window);
    }
    return components;
}

QString RegistryFilePath() {
    if (!registryFilePath.isEmpty()) return registryFilePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/qor/registry.ini");
}

void SetRegistryFilePath(const QString& path) { registryFilePath = path; }

QString DistributionName() {
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    const QString prefix = QStringLiteral("PRETTY_NAME=");
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(prefix)) {
            QString value = line.mid(prefix.size());
            // The length test keeps a lone quote, which both starts and ends the value, from being
            // cut. Only double quotes are taken off.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QString();
}

}  // namespace qor

TForm* GetMyForm(const QObject* component) {
    // Begins with the component itself, so a form is its own result; otherwise the nearest form up
    // the owner chain is returned. A null component skips the loop.
    for (const QObject* object = component; object; object = qor::OwnerOf(object))
        if (auto* form = qobject_cast<const TForm*>(object)) return const_cast<TForm*>(form);
    return nullptr;
}

QWidget* GetActiveControl(const QObject* component) {
    TForm* form = GetMyForm(component);
    // focusWidget is the control that has the focus within this form, or would get it on
    // activation, so the form need not be the active window.
    return form ? form->focusWidget() : nullptr;
}

QObject* FindComponentGlobal(const QObject* root, const QString& name) {
    QObject* found = nullptr;
    // Names are compared case-sensitively, and when several components share a name the first in
    // depth-first order wins.
    WalkOwned(root, [&](QObject* component) {
        if (component->objectName() != name) return false;
        found = component;
        return true;
    });
    return found;
}

TStringList* LoadComponents(const QObject* root, const QString& className, TStringList* list) {
    if (!list) list = new TStringList;
    WalkOwned(root, [&](QObject* component) {
        // The component's own class name is compared, so objects of derived classes do not match,
        // unlike the cast in GetFields.
        const QString name = QString::fromLatin1(component->metaObject()->className());
        if (name.compare(className, Qt::CaseInsensitive) == 0)
            list->AddObject(component->objectName(), component);
        return false;
    });
    return list;
}

TStringList* GetFields(const QObject* root, TStringList* list) {
    if (!list) list = new TStringList;
    WalkOwned(root, [&](QObject* component) {
        // The cast accepts every class derived from TField as well.
        if (qobject_cast<TField*>(component)) list->AddObject(component->objectName(), component);
        return false;
    });
    return list;
}

TStringList* GetFieldTables(const TStringList* fieldList, TStringList* result) {
    if (!result) result = new TStringList;
    // Applied before anything is added, also to a list the caller passed in, which keeps these
    // settings afterwards. They are made even when there is no field list.
    result->SetDuplicates(dupIgnore);
    result->SetSorted(true);
    if (!fieldList) return result;
    for (int i = 0; i < fieldList->Count(); ++i) {
        // Entries without an object, or with one that is not a field, give null here and are
        // skipped.
        const auto* field = qobject_cast<const TField*>(fieldList->Objects(i));
        TDataSet* dataSet = field ? field->DataSet() : nullptr;
        // Several fields usually share a data set, so the object is looked up before it is added.
        if (dataSet && result->IndexOfObject(dataSet) < 0) result->AddObject(dataSet->Name(), dataSet);
    }
    return result;
}

QString OwnerName(const QObject* component) {
    const QObject* owner = qor::OwnerOf(component);
    // An owner without a name gives an empty text, which stays distinct from having no owner.
    return owner ? owner->objectName() : QStringLiteral("No Owner");
}

QString GetRadioGroupSelection(const QWidget* radioGroup) {
    if (!radioGroup) return QString();
    // findChildren searches all levels, so buttons inside nested containers count too, and the
    // first checked one is returned.
    for (const QRadioButton* item : radioGroup->findChildren<QRadioButton*>())
        if (item->isChecked()) return item->text();
    return QString();
}

QString GetEditText(const QLineEdit* edit) { return edit ? edit->text() : QString(); }

QString TimeStamp(const QString&) { return DateTimeToStr(qor::ui().Now()); }

TDateTime Today() { return qor::ui().Now(); }

int AddLine(TStringList& list, const TField* field) {
    // -1 stands for nothing added, whether the field is missing or its text is empty.
    if (!field) return -1;
    const QString text = field->DisplayText();
    return text.isEmpty() ? -1 : list.Add(text);
}

int AddNoDupe(TStringList& list, const QString& text) {
    // The test is containment regardless of case, and it works one way: "Ann" is refused when
    // "Joanna" is listed, but "Joanna" is still added after "Ann".
    const QString lower = text.toLower();
    // An empty text is contained in every line, so it is added only to an empty list.
    for (int index = 0; index < list.Count(); ++index)
        if (list.Strings(index).toLower().contains(lower)) return -1;
    return list.Add(text);
}

QString Extract(const QString& text, int start, int count) {
    // A negative count must stop here, since mid would take -1 as everything up to the end.
    if (count <= 0) return QString();
    // start counts from 1: start 3 and count 2 take "cd" from "abcdef". A start below 1 is raised
    // to 1 without shortening the count.
    return text.mid(std::max(start, 1) - 1, count);
}

QString GetString(QString& commaList) {
    int comma = commaList.indexOf(QLatin1Char(','));
    if (comma < 0) {
        // The added comma lets the last item take the same path as the others: "a,b" yields "a"
        // and leaves "b", then yields "b" and leaves nothing. An exhausted list keeps giving empty
        // items.
        commaList += QLatin1Char(',');
        comma = commaList.indexOf(QLatin1Char(','));
    }
    const QString item = commaList.left(comma);
    commaList.remove(0, comma + 1);
    return item;
}

// The item is taken off the list even when it is not a number and 0 is returned.
int GetInt(QString& commaList) { return StrToIntDef(GetString(commaList), 0); }

float GetDouble(QString& commaList) { return static_cast<float>(ToDouble(GetString(commaList))); }

double ToDouble(const QString& text) {
    const QString trimmed = text.trimmed();
    double value = 0;
    // 0 covers empty and unreadable text alike, so a caller cannot tell either from a real zero.
    if (trimmed.isEmpty() || !TryStrToFloat(trimmed, value)) return 0;
    return value;
}

QString GetString(TStringList& list, const QString& prefix) {
    for (int index = 0; index < list.Count(); ++index) {
        // Copied before the line is deleted, as the result is cut from it. Since the match is
        // removed, calling again with the same prefix returns the next one.
        const QString line = list.Strings(index);
        if (!line.startsWith(prefix, Qt::CaseSensitive)) continue;
        list.Delete(index);
        return line.mid(prefix.size());
    }
    return QString();
}

bool GetWindowsVer(int& major, int& minor) {
    utsname names{};
    if (uname(&names) != 0) return false;
    // The kernel release: "6.1.0-18-amd64".
    const QStringList parts = QString::fromLatin1(names.release).split(QLatin1Char('.'));
    if (parts.size() < 2) return false;
    bool majorOk = false;
    bool minorOk = false;
    const int majorValue = parts[0].toInt(&majorOk);
    // Drops trailing non-digits, so the release "5.10+" gives 5 and 10. What remains must still
    // convert as a whole.
    QString minorText = parts[1];
    while (!minorText.isEmpty() && !minorText.back().isDigit()) minorText.chop(1);
    const int minorValue = minorText.toInt(&minorOk);
    if (!majorOk || !minorOk) return false;
    // Written only after both numbers converted, so the caller's values survive a failure.
    major = majorValue;
    minor = minorValue;
    return true;
}

QString GetComputer() {
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("Unable to get computer name"));
        return QString();
    }
    return name.left(kMaxComputerName);
}

QString ThisUserName() {
    // Holds the strings that entry points into, so it must outlive the use of pw_name below.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A return of 0 with a null result means that no account matches the user id, so both are
    // tested before the name is read.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result
        && result->pw_name && *result->pw_name)
        return QString::fromLocal8Bit(result->pw_name).left(kMaxUserName);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QStringLiteral("unknown") : fromEnvironment.left(kMaxUserName);
}

bool ExecuteAndWait(const QString& file, const QString& parameters) {
    const QString program = ExecutableOf(file);
    // The parameters reach only a program; opening a document does not use them.
    const int error = program.isEmpty() ? OpenDocument(file) : RunAndWait(program, parameters);
    if (error != 0)
        qor::ui().ShowMessage(QStringLiteral("Cannot execute ") + file + QStringLiteral(": ")
                              + QString::number(static_cast<unsigned>(error)));
    // The wait blocks the event loop, so events queued meanwhile are handled before returning.
    qor::ui().ProcessMessages();
    return error == 0;
}

QString GetRegistryString(HKEY rootKey, const QString& keyPath, const QString& valueName) {
    // Made anew on each call, so a path set with SetRegistryFilePath applies from the next read.
    const TIniFile settings(qor::RegistryFilePath());
    return settings.ReadString(RootKeyName(rootKey) + QLatin1Char('\\') + keyPath, valueName,
                               QString());
}

QString GetLastVersion() { return QString(); }

void SaveVersionNumber(const QString&) {}
