/*
 * Carries out the steps of a start: logging on, looking for a data set that has gone, checking
 * aliases and folders, filling seed tables, settling stopped posting runs and listing the tables.
 * The steps do not call one another, so their order is the caller's to keep. They report into the
 * log control they are given, and most return a bool that tells the caller whether to go on. What
 * the checks made is found by comparing the same list of paths before and after them.
 */
#include "HostStartup.h"
#include "controls/BusyButton.h"
#include "controls/Logonform.h"
#include "controls/Qorfilecombo.h"
#include "controls/QorPasswordEdit.h"
#include "data/ConnectionChecks.h"
#include "data/Datafiles.h"
#include "data/Datapaths.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/QorAlias.h"
#include "data/QorAdsDictionary.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "maintenance/Dbfutils.h"
#include "platform/db/OneStep.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "records/PostingExport.h"
#include "records/QorPermissionComponent.h"
#include <QFileInfo>

namespace {

// The data folder, its dictionary and the local folders the checks make when they are missing.
QStringList CheckedPlaces() {
    // The closing line of the checks names what was made in this order.
    return {InDataDir(), InDataDir(QStringLiteral("qor.add")), InLocalDataDir(), InstalledDocsDir(), InClipartDir(),
            InVespraDir()};
}

QStringList MissingOf(const QStringList& places) {
    QStringList missing;
    for (const QString& place : places)
        if (!QFileInfo::exists(place)) missing << place;
    return missing;
}

// The checks look at the aliases and at the folders and dictionary they name; a server that the
// alias QOR names is not reached by them, but when its data set opens after them.
QString PassedText() {
    const auto alias = MakeAliasIni();
    // An alias that cannot be read counts as local; the server type is looked at only after a
    // successful read.
    const bool onServer = alias->ReadAlias(QStringLiteral("QOR"), nullptr) &&
                          (alias->ServerType == stADS_REMOTE || alias->ServerType == stADS_AIS);
    return onServer ? QStringLiteral("Start-up checks passed: the aliases and the local data folder were in place; the "
                                     "database server that the alias QOR names is reached next")
                    : QStringLiteral("Start-up checks passed: the aliases, the data folders and the data dictionary were "
                                     "in place");
}

QString RecordsText(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

// One table through QORTable: its record count, or -1 when it does not open.
int CountRecords(const QString& name, QWidget* owner) {
    // The count of what the opening read, where it read every row.
    const qor::db::OneStep listing;
    // Declared after the OneStep and so destroyed before it: the step spans the opening, the count
    // and the closing.
    QORTable table(owner);
    table.setObjectName(name + QStringLiteral("Table"));
    table.SetTableName(AsDataFile(name));
    // An empty table returns 0, so a failed opening needs a value that no count can have.
    if (!table.Open()) return -1;
    const int count = table.RecordCount();
    table.Close();
    return count;
}

}  // namespace

bool LogOnInteractively(QWidget* owner, const QString& userFile) {
    TLogon logon(owner);
    logon.FileCombo->SetText(userFile);
    // The user is filled in already, so typing can start with the password.
    logon.PasswordEdit->setFocus();
    return logon.ShowModal() == mrOk;
}

bool LogOnUnattended(QWidget* owner, const QString& userFile, const QString& password) {
    TLogon logon(owner);
    logon.FileCombo->SetText(userFile);
    logon.PasswordEdit->setText(password);
    // The click runs the form's handler before it returns, so the modal result can be read on the
    // next line although the form was never shown.
    logon.LogonButton->click();
    // An accepted form is not enough: the user now logged on must be the one asked for. The
    // comparison is exact, so userFile has to be the full file name, as in "Demo.user".
    return logon.ModalResult() == mrOk && QorPermissionComponent::GetUserLogonFile() == userFile;
}

QString MissingDataSet() {
    const QString missing = qor::MissingDataLocation();
    if (missing.isEmpty()) return QString();
    const QString backup = qor::NewestDataBackup();
    // The three texts go in with one call of arg, so a percent sign and digit inside a path is not
    // taken for a place marker.
    return QStringLiteral("the data set that %1 names is missing: %2 not found; %3; nothing was made in its place")
        .arg(PathSplice(GetAdsIniPath(), QStringLiteral("ads.ini")), missing,
             backup.isEmpty() ? QStringLiteral("no backup of it was found")
                              : QStringLiteral("the newest backup to restore is ") + backup);
}

bool RunStartupChecks(QORDBRichEdit* log) {
    // Has to be taken before the first check, since the checks may create these very places.
    const QStringList missingBefore = MissingOf(CheckedPlaces());
    ShowTextBold(log, QStringLiteral("Start-up checks"), 0);
    // An empty file where the database should be is what a full disk or an interrupted copy
    // leaves; the checks would only say that it is no dictionary.
    const QFileInfo dictionary(InDataDir(QStringLiteral("qor.add")));
    // A dictionary that is absent does not stop here; it goes on to the checks, which can offer to
    // make one.
    if (dictionary.isFile() && dictionary.size() == 0) {
        ShowText(log, QColor(Qt::red),
                 QStringLiteral("The database %1 is empty: restore it from a backup, or delete it to start a new demo")
                     .arg(dictionary.filePath()),
                 0);
        return false;
    }
    // Each check stands to the left of "&& passed", so it runs and writes its findings even after
    // an earlier one failed. With passed on the left, the first failure would skip the rest.
    bool passed = CheckAdvDataAlias(QorPrompt, log);
    passed = CheckAdvDataDirectory(QorPrompt, log) && passed;
    passed = CheckAdvDataDictionary(QorPrompt, log) && passed;
    passed = CheckAdvLocalAlias(QorPrompt, log) && passed;
    passed = CheckAdvLocalDirectory(QorPrompt, log) && passed;
    passed = CheckAdvLocalDictionary(QorPrompt, log) && passed;
    // Made means missing before and there now: with three places missing at the start and two of
    // them there afterwards, two are named. They are named after a failure too, because the
    // folders stay on the disk.
    QStringList made;
    for (const QString& place : missingBefore)
        if (QFileInfo::exists(place)) made << place;
    const QString madeText = made.isEmpty() ? QString() : QStringLiteral("; made or copied: ") + made.join(QStringLiteral(", "));
    if (!passed)
        ShowText(log, QColor(Qt::red), QStringLiteral("Start-up checks failed") + madeText, 0);
    else if (made.isEmpty())
        ShowText(log, PassedText(), 0);
    else
        ShowText(log, QStringLiteral("Start-up checks passed") + madeText, 0);
    return passed;
}

namespace {

bool FillSeedTables(QORDBRichEdit* log, QWidget* owner, QorAdsDictionary::KnownTables known) {
    QorAdsDictionary dictionary(owner);
    // Nothing is created unless the dictionary started; either failure gives false.
    return dictionary.Start(QStringLiteral("QOR"), log) && dictionary.CreateMissingTables(nullptr, log, known);
}

}  // namespace

bool FillSeedTables(QORDBRichEdit* log, QWidget* owner) {
    return FillSeedTables(log, owner, QorAdsDictionary::KnownTables::Opened);
}

bool FillSeedTablesBeforeListing(QORDBRichEdit* log, QWidget* owner) {
    return FillSeedTables(log, owner, QorAdsDictionary::KnownTables::TakenAsThere);
}

void SettleStoppedPostingRuns(QORDBRichEdit* log) {
    QorAdsConnection* connection = QorAdsConnection::GroupConnection();
    // Without a group connection there is no database to settle against, and the step ends without
    // a word.
    if (!connection) return;
    try {
        if (!connection->IsConnected()) connection->SetConnected(true);
        for (const QString& said : qor::PostingExport::SettleStoppedRuns(connection->Db())) ShowText(log, said, 0);
    } catch (...) {
        ShowText(log, QColor(Qt::red),
                 QStringLiteral("Unable to settle the posting runs that stopped: ") + ErrorText(std::current_exception()), 0);
    }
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
    // An empty dictionary would pass the loop below with nothing refused, so it is made a failure
    // here.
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
        // One table that does not open makes the result false, but the loop goes on so that the
        // log shows each table.
        allOpened = allOpened && count >= 0;
    }
    return allOpened;
}
