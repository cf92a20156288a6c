#include "data/ConnectionChecks.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace {

const QColor Navy(Qt::darkBlue);
const QColor Black(Qt::black);
const QColor kCheckRed(Qt::red);
const QString Caption = QStringLiteral("Trevalin");
const QString kCheckTab = QStringLiteral("\t");

QColor ResultColor(bool ok) { return ok ? Black : kCheckRed; }

// An empty folder name would stand for the current folder, which is no data folder.
bool FolderExists(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

bool MakeCheckedFolder(const QString& folder) { return !folder.isEmpty() && QDir().mkpath(folder); }

// Making a data folder or copying the empty dictionary is never the answer nobody gave: over a
// data set that went missing it would start an empty one in its place.
bool Allowed(QorUsePrompt prompt, const QString& question) {
    return prompt == QorNoPrompt || YesNoBoxDefaultNo(question, Caption);
}

QString CreateQuestion(const QString& folder) {
    return QStringLiteral("Data Directory - ") + folder + QStringLiteral(": not found. Create it?");
}

bool IsServer(TAdsServerType type) { return type == stADS_REMOTE || type == stADS_AIS; }

QString ServerEnding(TAdsServerType type) {
    return type == stADS_AIS ? QStringLiteral(" - Internet") : QStringLiteral(" - Remote");
}

// A missing alias gets its default folder and goes to the editor; the read after it decides.
bool ReadOrEditAlias(QorAlias& alias, const QString& name, const QString& defaultFolder, bool allowTypeChange) {
    alias.SetConnection(stADS_LOCAL, defaultFolder, QString());
    if (alias.FormEdit(allowTypeChange) == mrOk) alias.SaveAlias(nullptr);
    return alias.ReadAlias(name, nullptr);
}

// Why the file that is there cannot serve as the dictionary (empty, another program's file), or
// nothing when it can. It is opened as every later connection opens it, and never changed.
QString DictionaryFileProblem(const QString& file) {
    try {
        qor::db::Database::Open(file, false);
        return QString();
    } catch (const Exception& error) {
        return error.Message;
    }
}

}  // namespace

// ---- The checks of one alias -----------------------------------------------------------------

bool QorAlias::CheckDictionary(QorUsePrompt prompt, QWidget* log) {
    Status = QStringLiteral("Checking ") + AliasName + QStringLiteral(" Data Dictionary");
    ShowText(log, Black, Status, 250);
    const bool found = ReadAlias(AliasName, log);
    bool result = false;
    QString problem;
    if (!found) {
        // Looked at before the dictionary flag: a missing alias is never a folder alias that
        // passes, whatever an earlier read left in the flag.
        Status = kCheckTab + AliasName + QStringLiteral(" - Alias Not Found");
    } else if (!IsDictionary) {
        return true;  // the alias names a folder: there is no dictionary to check
    } else if (IsServer(ServerType)) {
        Status = kCheckTab + AliasName + QStringLiteral(" Data Dictionary - ") + Path + ServerEnding(ServerType);
        result = true;
    } else if (QFileInfo(Path).isFile()) {
        // A file that is there but is no dictionary fails the check and is kept as it is: copying
        // the empty dictionary over it could lose what it holds.
        problem = DictionaryFileProblem(Path);
        result = problem.isEmpty();
        if (result) {
            Status = kCheckTab + QStringLiteral("Checking") + AliasName + QStringLiteral(" Data Dictionary - ") + Path +
                     QStringLiteral(" - Found");
            ChangeLast(log, Black, Status, 250);
        }
    } else {
        ShowText(log, kCheckRed, Status + QStringLiteral(" Not Found"), 250);
        if (Allowed(prompt, QStringLiteral("Dictionary: ") + Path + QStringLiteral(" not found. Copy?"))) {
            const QString mask = InEmptyDataDir(GetFileNameNoExt(Path) + QStringLiteral(".a*"));
            CopyFiles(mask, RemoveDictionaryName(Path), qfoReplace, log, true);
            result = QFileInfo(Path).isFile();
        }
    }
    if (found && !IsServer(ServerType))
        Status = kCheckTab + AliasName + QStringLiteral(" Data Dictionary - ") + Path +
                 (result ? QStringLiteral(" - Passed") : QStringLiteral(" - Failed"));
    ChangeLast(log, ResultColor(result), Status, 250);
    if (!problem.isEmpty()) ShowText(log, kCheckRed, kCheckTab + problem, 0);
    return result;
}

bool QorAlias::CheckDirectory(QorUsePrompt prompt, QWidget* log) {
    Status = QStringLiteral("Checking ") + AliasName + QStringLiteral(" Data Directory");
    ShowText(log, Black, Status, 250);
    bool result = false;
    if (!ReadAlias(AliasName, nullptr)) {
        Status = kCheckTab + AliasName + QStringLiteral(" - Alias Not Found");
    } else if (IsServer(ServerType)) {
        Status = kCheckTab + AliasName + QStringLiteral(" Data Dictionary - ") + Path + ServerEnding(ServerType);
        result = true;
    } else {
        const QString folder = RemoveDictionaryName(Path);
        Status = QStringLiteral("Checking ") + AliasName + QStringLiteral(" Data Directory: ") + folder;
        ShowText(log, Black, Status, 0);
        if (!FolderExists(folder) && Allowed(prompt, CreateQuestion(folder))) {
            Status = kCheckTab + folder + (MakeCheckedFolder(folder) ? QStringLiteral(" created") : QStringLiteral(" not created"));
            ShowText(log, Navy, Status, 250);
        }
        result = FolderExists(folder);
        Status = kCheckTab + AliasName + QStringLiteral(" Data Directory - ") + folder +
                 (result ? QStringLiteral(" - Passed") : QStringLiteral(" - Failed"));
    }
    ChangeLast(log, ResultColor(result), Status, 250);
    return result;
}

// ---- The free checks ------------------------------------------------------------------------

bool CheckAdvDataAlias(QorUsePrompt, QWidget* log) {
    ShowText(log, Navy, QStringLiteral("Checking Main Data Alias : ") + DefaultDataDir(), 0);
    const auto alias = MakeAliasIni();
    bool present = alias->ReadAlias(QStringLiteral("Qor"), nullptr);
    if (!present) {
        ShowText(log, Navy, QStringLiteral("Setting Data Alias : ") + DefaultDataDir(), 0);
        present = ReadOrEditAlias(*alias, QStringLiteral("Qor"), DefaultDataDir(), true);
    } else {
        // Shown as stored: on this system a path in other letters would be another folder.
        ChangeLast(log, QStringLiteral("Data path: ") + alias->Path, 100);
    }
    ChangeLast(log, QStringLiteral("Alias: ") + (present ? QStringLiteral(" present") : QStringLiteral(" missing")), 0);
    return present;
}

bool CheckAdvDataDirectory(QorUsePrompt prompt, QWidget* log) {
    ShowText(log, Navy, QStringLiteral("Checking Main Data Directory"), 0);
    const auto alias = MakeAliasIni();
    bool result = alias->ReadAlias(QStringLiteral("Qor"), nullptr);
    const QString folder = RemoveDictionaryName(alias->Path);
    if (result && !IsServer(alias->ServerType) && !FolderExists(folder)) {
        // Declining leaves the folder missing, and the check says so.
        result = Allowed(prompt, CreateQuestion(folder)) && MakeCheckedFolder(folder);
        ShowText(log, folder + (result ? QStringLiteral(" created") : QStringLiteral(" not created")), 0);
    }
    ShowText(log, QStringLiteral("Main Data Directory") + (result ? QStringLiteral(" passed") : QStringLiteral(" failed")),
             250);
    return result;
}

bool CheckAdvDictionary(const QString& aliasName, QorUsePrompt prompt, QWidget* log) {
    ShowText(log, Navy, QStringLiteral("Checking ") + aliasName + QStringLiteral(" Data Dictionary"), 0);
    const auto alias = MakeAliasIni();
    alias->ReadAlias(aliasName, nullptr);
    ShowText(log, Black,
             kCheckTab + QStringLiteral("Checking ") + aliasName + QStringLiteral(" Data Dictionary - ") + alias->Status, 250);
    return alias->CheckDictionary(prompt, log);
}

bool CheckAdvDataDictionary(QorUsePrompt prompt, QWidget* log) {
    return CheckAdvDictionary(QStringLiteral("Qor"), prompt, log);
}

bool CheckAdvLocalDictionary(QorUsePrompt prompt, QWidget* log) {
    return CheckAdvDictionary(QStringLiteral("QorLocal"), prompt, log);
}

bool CheckAdvLocalAlias(QorUsePrompt, QWidget* log) {
    ShowText(log, Navy, QStringLiteral("Checking Local Data Alias"), 0);
    const auto alias = MakeAliasIni();
    bool present = alias->ReadAlias(QStringLiteral("QorLocal"), nullptr);
    if (!present) {
        ShowText(log, Navy, QStringLiteral("Setting Local Data Alias To Default: ") + DefaultLocalDataDir(), 0);
        present = ReadOrEditAlias(*alias, QStringLiteral("QorLocal"), DefaultLocalDataDir(), false);
    }
    if (present) {
        ShowText(log, Navy, QStringLiteral("Local Data Alias Set To : ") + alias->Path, 0);
    } else {
        const QString text = QStringLiteral("Failed to initialize local alias");
        ShowText(log, Navy, text, 0);
        qor::ui().ShowMessage(text);
    }
    return present;
}

bool CheckAdvLocalDirectory(QorUsePrompt, QWidget* log) {
    ShowText(log, Navy, QStringLiteral("Checking Local Data Directories"), 0);
    const auto alias = MakeAliasIni();
    const bool present = alias->ReadAlias(QStringLiteral("QorLocal"), nullptr);
    bool result = present;
    if (present) {
        auto* fillLog = qobject_cast<QORDBRichEdit*>(log);
        if (!FolderExists(InstalledDocsDir())) FillDocsDir(qfoKeep, fillLog);
        if (!FolderExists(InClipartDir())) FillClipartDir(qfoKeep, fillLog);
        if (!FolderExists(InVespraDir())) FillVespraDir(qfoKeep, fillLog);
        FillMiscDir(qfoKeep, fillLog);
        // The fill results count files kept as well as copied; what matters is that every
        // folder is there now.
        for (const QString& folder : {InLocalDataDir(), InstalledDocsDir(), InClipartDir(), InVespraDir()})
            result = result && FolderExists(folder);
    }
    ShowText(log, QStringLiteral("Local Data: ") + alias->Path + (result ? QStringLiteral(" ok") : QStringLiteral(" not ok")),
             0);
    return result;
}

bool CopyAdvLocalData(QorUsePrompt, QWidget*) { return false; }

QString qor::MissingDataLocation() {
    const auto alias = MakeAliasIni();
    if (!alias->ReadAlias(QStringLiteral("Qor"), nullptr) || IsServer(alias->ServerType)) return QString();
    const QString folder = RemoveDictionaryName(alias->Path);
    if (!FolderExists(folder)) return folder;
    return alias->IsDictionary && !QFileInfo(alias->Path).isFile() ? alias->Path : QString();
}

bool CheckAlias(const QString& aliasName, QorUsePrompt prompt, QORDBRichEdit* log) {
    const auto alias = MakeAliasIni();
    if (!alias->ReadAlias(aliasName, nullptr)) {
        const QString lower = aliasName.toLower();
        alias->Path = lower == QLatin1String("qor")        ? DefaultDataDir()
                      : lower == QLatin1String("qorlocal") ? DefaultLocalDataDir()
                                                           : QString();
        alias->FormEdit(true);
        alias->ReadAlias(aliasName, nullptr);
    }
    return alias->CheckDirectory(prompt, log) && alias->CheckDictionary(prompt, log);
}
