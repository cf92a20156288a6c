#include "HostStartup.h"
#include "controls/BusyButton.h"
#include "controls/Logonform.h"
#include "controls/Qorfilecombo.h"
#include "controls/QorPasswordEdit.h"
#include "data/ConnectionChecks.h"
#include "data/Datafiles.h"
#include "data/Datapaths.h"
#include "data/QORTable.h"
#include "data/QorAdsDictionary.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "records/QorPermissionComponent.h"
#include <QFileInfo>

namespace {

// Whether the data folder, its dictionary and the local folders are all there already.
bool EverythingInPlace() {
    const QString data = InDataDir();
    return QFileInfo(data).isDir() && QFileInfo(InDataDir(QStringLiteral("qor.add"))).isFile() &&
           QFileInfo(InstalledDocsDir()).isDir() && QFileInfo(InClipartDir()).isDir() &&
           QFileInfo(InVespraDir()).isDir();
}

QString RecordsText(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

// One table through QORTable: its record count, or -1 when it does not open.
int CountRecords(const QString& name, QWidget* owner) {
    QORTable table(owner);
    table.setObjectName(name + QStringLiteral("Table"));
    table.SetTableName(AsDataFile(name));
    if (!table.Open()) return -1;
    const int count = table.RecordCount();
    table.Close();
    return count;
}

}  // namespace

bool LogOnInteractively(QWidget* owner, const QString& userFile) {
    TLogon logon(owner);
    logon.FileCombo->SetText(userFile);
    logon.PasswordEdit->setFocus();
    return logon.ShowModal() == mrOk;
}

bool LogOnUnattended(QWidget* owner, const QString& userFile, const QString& password) {
    TLogon logon(owner);
    logon.FileCombo->SetText(userFile);
    logon.PasswordEdit->setText(password);
    logon.LogonButton->click();
    return logon.ModalResult() == mrOk && QorPermissionComponent::GetUserLogonFile() == userFile;
}

bool RunStartupChecks(QORDBRichEdit* log) {
    const bool inPlace = EverythingInPlace();
    ShowTextBold(log, QStringLiteral("Start-up checks"), 0);
    // An empty file where the database should be is what a full disk or an interrupted copy
    // leaves; the checks would only say that it is no dictionary.
    const QFileInfo dictionary(InDataDir(QStringLiteral("qor.add")));
    if (dictionary.isFile() && dictionary.size() == 0) {
        ShowText(log, QColor(Qt::red),
                 QStringLiteral("The database %1 is empty: restore it from a backup, or delete it to start a new demo")
                     .arg(dictionary.filePath()),
                 0);
        return false;
    }
    bool passed = CheckAdvDataAlias(QorPrompt, log);
    passed = CheckAdvDataDirectory(QorPrompt, log) && passed;
    passed = CheckAdvDataDictionary(QorPrompt, log) && passed;
    passed = CheckAdvLocalAlias(QorPrompt, log) && passed;
    passed = CheckAdvLocalDirectory(QorPrompt, log) && passed;
    passed = CheckAdvLocalDictionary(QorPrompt, log) && passed;
    if (!passed)
        ShowText(log, QColor(Qt::red), QStringLiteral("Start-up checks failed"), 0);
    else if (inPlace)
        ShowText(log, QStringLiteral("Start-up checks passed: everything was in place"), 0);
    else
        ShowText(log, QStringLiteral("Start-up checks passed: what was missing has been made"), 0);
    return passed;
}

bool FillSeedTables(QORDBRichEdit* log, QWidget* owner) {
    QorAdsDictionary dictionary(owner);
    return dictionary.Start(QStringLiteral("QOR"), log) && dictionary.CreateMissingTables(nullptr, log);
}

bool ListTables(QORDBRichEdit* log, QWidget* owner) {
    QorAdsDictionary dictionary(owner);
    if (!dictionary.Start(QStringLiteral("QOR"), log)) return false;
    std::unique_ptr<TStringList> names;
    try {
        names = dictionary.GetTableList();
    } catch (const Exception& error) {
        ShowText(log, QColor(Qt::red), QStringLiteral("Unable to list the tables: ") + error.Message, 0);
        return false;
    }
    ShowTextBold(log, QStringLiteral("Tables of the dictionary: ") + QString::number(names->Count()), 0);
    if (names->Count() == 0) {
        ShowText(log, QColor(Qt::red),
                 QStringLiteral("The dictionary ") + dictionary.GetConnectionWithDDPath() + QStringLiteral(" has no tables"), 0);
        return false;
    }
    bool allOpened = true;
    for (const QString& name : names->ToQStringList()) {
        const int count = CountRecords(name, owner);
        if (count < 0)
            ShowText(log, QColor(Qt::red), QStringLiteral("\t") + name + QStringLiteral(": not opened"), 0);
        else
            ShowText(log, QStringLiteral("\t") + name + QStringLiteral(": ") + RecordsText(count), 0);
        allOpened = allOpened && count >= 0;
    }
    return allOpened;
}
