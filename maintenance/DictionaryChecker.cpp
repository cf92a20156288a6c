// The checks of the dictionary that the host's maintenance screen runs: open every table, make
// the missing ones, look at the System table, reconnect as the administrator, list the tables of
// another dictionary, and add a table file.
#include "maintenance/DictionaryChecker.h"
#include "data/Aliaslookup.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/QorAdsDictionary.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/SupportTelephone.h"
#include "foundation/SwapCursor.h"
#include "maintenance/MaintenanceToolRun.h"
#include "platform/db/AdsErrors.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/dbcontrols/RichEditLines.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTextCursor>
#include <memory>

namespace {

const QColor CheckerNavy(0, 0, 128);
const QColor CheckerGreen(0, 128, 0);
const QColor CheckerPurple(128, 0, 128);
const QColor CheckerRed(255, 0, 0);

// The checks resolve relative names in the program folder, as the host expects of them.
void MoveToProgramFolderForChecks() { QDir::setCurrent(InExeDir()); }

void RemoveCheckerLogLine(QORDBRichEdit& log, int index) {
    const int start = qor::RichLineStart(log, index);
    const int next = qor::RichLineStart(log, index + 1);
    if (start < 0 || next < 0) return;
    QTextCursor cursor(log.document());
    cursor.setPosition(start);
    cursor.setPosition(next, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QString CheckerCountLine(const QString& name, QORTable& table) {
    return "\t" + name + ": " + QString::number(table.RecordCount()) + " records";
}

void ReportCheckerError(const QString& name, QLabel* label, QORDBRichEdit* log) {
    const std::exception_ptr error = std::current_exception();
    const QString text = qor::DictionaryErrorPrefix(error) + name + " - " + ErrorText(error);
    ShowText(label, CheckerRed, text);
    ShowText(log, CheckerRed, {fsBold}, "\t" + text);
}

// The flag is the dictionary's: on a server only the administrator may write it, and a data
// role's refusal is reported as the table's error rather than ending the check.
bool SwitchAutoCreateOn(QorAdsDictionary& dictionary, const QString& name, QLabel* label, QORDBRichEdit* log) {
    try {
        if (dictionary.GetTableProperty(name, QorAdsDictionary::TableAutoCreate) == 0)
            dictionary.SetTableProperty(name, QorAdsDictionary::TableAutoCreate, 1);
        return true;
    } catch (const std::exception&) {
        ReportCheckerError(name, label, log);
        return false;
    }
}

// Opens one table of the check; a failure is reported and answers false.
bool OpenCheckedTable(QORTable& table, const QString& name, QLabel* label, QORDBRichEdit* log) {
    try {
        table.TAdsTable::Open();
        ShowText(log, CheckerGreen, {fsBold}, CheckerCountLine(name, table));
        return true;
    } catch (const std::exception&) {
        ReportCheckerError(name, label, log);
        return false;
    }
}

void ShowCheckerErrorSummary(QORDBRichEdit* log) {
    ShowText(log, CheckerRed, {fsBold}, "One or more errors were detected.");
    ShowText(log, CheckerRed, {fsBold}, "Contact QOR Tech Support at " + qor::SupportTelephone());
    ShowText(log, CheckerRed, {fsBold}, "Keep these messages on the screen to assist tech support.");
    ShowText(log, QString());
}

// A seed table that holds no rows is filled from the table of the same name in the program
// folder's database.
void RefillSeedTable(QORTable& table, const QString& name, QORDBRichEdit* log) {
    if (!qor::IsSeedTable(name) || !table.Open()) return;
    if (table.NoRecords()) table.CopyAllRecordsFrom(name, qor::ProgramFolder(), log);
    table.Close();
}

// A table the session's catalogue shows there is found without opening it (on a server each
// opening waits on the link), with the line its opening would have shown; false where it is not
// known there, and the opening that makes a missing table is needed.
bool FoundWithoutOpening(QORTable& table, QLabel* label, QORDBRichEdit* log) {
    try {
        if (!table.TableExists()) return false;
    } catch (...) {
        return false;
    }
    const QString line = table.TableName() + "File Ok";
    ShowTextBold(log, "\t" + line);
    ShowTextBold(label, line);
    return true;
}

}  // namespace

namespace qor {

bool IsSeedTable(const QString& table) {
    static const QStringList seedTables{"verses", "prayerverse", "ackverses", "salecodes"};
    return seedTables.contains(table.toLower());
}

QString DictionaryErrorPrefix(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EADSDatabaseError&) {
        return "ADS Database Error. ";
    } catch (const Adsset::AdsError&) {
        return "Adsset Error. ";
    } catch (const Adscnnct::AdsError&) {
        return "Adscnnct Error. ";
    } catch (...) {
        return "Exception. ";
    }
}

}  // namespace qor

bool QorAdsDictionary::VerifyTableExistances(QLabel* label, QORDBRichEdit* log) {
    if (!IsAlias("QOR")) {
        ShowText(log, "Checking tables - QOR Alias not found");
        return false;
    }
    const qor::MaintenanceToolRun run("Checking tables");
    if (run.Refused()) return false;
    bool result = true;
    const bool wasConnected = IsConnected();
    {
        SwapCursor hourglass(crHourGlass);
        MoveToProgramFolderForChecks();
        Connect();
        const std::unique_ptr<TStringList> tables = GetTableList();
        auto table = std::make_unique<QORTable>(this);
        ShowText(label, CheckerNavy, "Checking tables");
        ShowTextBold(log, "Checking tables");
        const int progress = ShowText(log, QString());
        for (const QString& name : tables->ToQStringList()) {
            table->Close();
            table->SetTableName(name);
            ShowText(label, CheckerNavy, name);
            ChangeLine(log, progress, "\t" + name);
            if (!SwitchAutoCreateOn(*this, name, label, log)) result = false;
            else if (!OpenCheckedTable(*table, name, label, log)) result = false;
            if (table->Active() && table->TableExists()) {
                const QString line = CheckerCountLine(name, *table);
                ShowText(label, CheckerPurple, line);
                ChangeLine(log, progress, line);
            }
            if (log) log->repaint();
        }
        if (log) {
            RemoveCheckerLogLine(*log, progress);
            ShowTextBold(log, "\tFinished");
        }
        ChangeLast(log, "\tFinished checking tables");
    }
    ShowText(log, QString());
    if (!result) ShowCheckerErrorSummary(log);
    SetConnected(wasConnected);
    return result;
}

bool QorAdsDictionary::CreateAllTables(QLabel*, QORDBRichEdit*) { return true; }

bool QorAdsDictionary::CreateMissingTables(QLabel* label, QORDBRichEdit* log, KnownTables known) {
    const qor::MaintenanceToolRun run("Creating needed data files");
    if (run.Refused()) return false;
    ShowTextBold(log, "Creating Needed Data Files ---------");
    const bool wasConnected = IsConnected();
    bool everyTableOpened = true;
    {
        SwapCursor hourglass(crHourGlass);
        Connect();
        const std::unique_ptr<TStringList> tables = GetTableList();
        auto table = std::make_unique<QORTable>(this);
        table->SetAdsConnection(CreateAdsConnection(table.get()));
        // A missing table is made by whoever the dictionary is connected as: on a server only
        // the administrator may make tables, not the data role of the working connection.
        if (!Username().trimmed().isEmpty()) table->AdsConnection()->SetUsername(Username());
        for (const QString& name : tables->ToQStringList()) {
            table->Close();
            table->SetTableName(name);
            if ((known == KnownTables::TakenAsThere && FoundWithoutOpening(*table, label, log)) ||
                table->CreateMissingTable(label, log))
                RefillSeedTable(*table, name, log);
            else
                everyTableOpened = false;
        }
    }
    ShowText(log, "\tFinished");
    ShowText(log, QString());
    SetConnected(wasConnected);
    return everyTableOpened;
}

bool QorAdsDictionary::CheckSystemTable(QLabel* label, QORDBRichEdit* log) {
    SwapCursor hourglass(crHourGlass);
    ShowTextBold(log, "Checking System File");
    const bool wasConnected = IsConnected();
    MoveToProgramFolderForChecks();
    Connect();
    ShowText(log, "\tFinished");
    ShowText(log, QString());
    SetConnected(wasConnected);
    auto table = std::make_unique<QORTable>(this);
    table->SetAdsConnection(CreateAdsConnection(table.get()));
    table->SetTableName("System");
    const bool opened = table->CreateMissingTable(label, log);
    // A table that did not open has been reported by the creation step already.
    if (!opened) return false;
    table->TAdsTable::Open();
    if (table->NoRecords())
        qor::ui().ShowMessage(
            "The System table holds no record. If you have just upgraded to this version from an earlier "
            "version, then you may need to upgrade data before you see your existing data. Please call "
            "QOR Tech Support at " + qor::SupportTelephone() + ".");
    return opened;
}

bool QorAdsDictionary::Reattach(const QString&, QLabel*, QORDBRichEdit*) {
    MoveToProgramFolderForChecks();
    Disconnect();
    SetUsername("ADSSYS");
    SwapCursor hourglass(crHourGlass);
    Connect();
    return IsConnected();
}

std::unique_ptr<TStringList> QorAdsDictionary::GetNewTables(const QString& connectPath, QORDBRichEdit* log) {
    auto result = std::make_unique<TStringList>();
    TStringList own;
    {
        // Lives only for this call, also when its connect raises.
        QorAdsDictionary other(this);
        other.SetConnectPath(connectPath);
        SwapCursor hourglass(crHourGlass);
        MoveToProgramFolderForChecks();
        other.Connect();
        GetTableList(&own);
        other.GetTableList(result.get());
    }
    for (int i = 0; i < result->Count(); ++i) ShowText(log, result->Strings(i));
    for (TStringList* list : {&own, result.get()}) {
        for (int i = 0; i < list->Count(); ++i) list->SetStrings(i, list->Strings(i).toLower());
        list->Sort();
    }
    result->SetSorted(true);
    for (int i = 0; i < own.Count(); ++i) {
        const int found = result->IndexOf(own.Strings(i));
        if (found >= 0) result->Delete(found);
    }
    ShowText(log, "new tables:");
    for (int i = 0; i < result->Count(); ++i) ShowText(log, result->Strings(i));
    return result;
}

bool QorAdsDictionary::QorAddTable() {
    return QorAddTable(DoOpenDialog("*.adt", "*.adt", QDir::currentPath(), QString()));
}

bool QorAdsDictionary::QorAddTable(const QString& path) {
    if (path.isEmpty()) return false;
    try {
        AddTable(GetFileNameNoExt(path), path, QString(), QString(), AdtTableType, 0);
        return true;
    } catch (const std::exception&) {
        qor::ui().ShowMessage("Error trying to add " + path + " to data dictionary:\n" +
                              ErrorText(std::current_exception()));
        return false;
    }
}

void SetTableAutoCreate(const QString& table) {
    SwapCursor hourglass(crHourGlass);
    const std::unique_ptr<QorAdsDictionary> dictionary(new QorAdsDictionary(QCoreApplication::instance()));
    dictionary->SetAliasName("qor");
    dictionary->SetUsername("Adssys");
    MoveToProgramFolderForChecks();
    dictionary->Connect();
    QString wanted = table;
    if (wanted.endsWith(".adt", Qt::CaseInsensitive)) wanted.chop(4);
    const std::unique_ptr<TStringList> tables = dictionary->GetTableList();
    for (const QString& name : tables->ToQStringList()) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0) continue;
        if (dictionary->GetTableProperty(name, QorAdsDictionary::TableAutoCreate) == 0)
            dictionary->SetTableProperty(name, QorAdsDictionary::TableAutoCreate, 1);
        return;
    }
}
