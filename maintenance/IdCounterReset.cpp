#include "maintenance/IdCounterReset.h"
#include "data/AdminTransaction.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/RecordIds.h"
#include "data/TableDiagnostics.h"
#include "foundation/Qorstatus.h"
#include "foundation/SupportTelephone.h"
#include "foundation/TQueryBox.h"
#include "platform/db/AdsShowError.h"
#include "platform/db/ClientEngine.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <optional>

namespace {

const QString kCounterTable = QStringLiteral("NextNumber");

std::unique_ptr<QORTable> CounterTable() {
    auto table = std::make_unique<QORTable>(QCoreApplication::instance());
    table->SetTableName(AsDataFile(kCounterTable));
    return table;
}

void ShowResetHeading(QWidget* log, const QString& heading) {
    ShowText(log, QString());
    ShowText(log, heading);
    ShowText(log, QString());
}

// The counter value of a record appended and posted now; raises when the post was refused.
int AppendCounterRecord(QORTable& table, TField& counter) {
    table.Insert();
    table.Post();
    if (table.PostFailed()) {
        table.Cancel();
        throw Exception("No record could be added to " + table.GetFullName() + ".");
    }
    return counter.AsInteger();
}

// The technician's answer, or nothing when the box was cancelled.
std::optional<QString> AskNextId(int target) {
    TQueryBox box;
    box.SetCaption("Resetting Next ID");
    box.Label->setText("Set Next ID To What Number?");
    box.EditBox->setText(QString::number(target));
    if (box.ShowModal() != mrOk) return std::nullopt;
    return box.EditBox->text();
}

// Moves the counter in one step so that the record appended next holds the target, and
// appends it in place of the current one.
void MoveCounterTo(QORTable& table, TField& counter, int target, QWidget* log) {
    table.Db().SetAutoIncrementAtLeast(table.TableName(), target);
    table.Delete();
    const int value = AppendCounterRecord(table, counter);
    ChangeLast(log, "Next ID is: " + QString::number(value + 1));
}

}  // namespace

int ResetNextNumber(QorUsePrompt prompt, QWidget* log) {
    ShowResetHeading(log, "Resetting the autoincrement --------------------------");
    int target = 0;
    auto table = CounterTable();
    try {
        table->TAdsTable::Open();
        TField* counter = table->FindFieldMsg(kCounterTable);
        if (counter) {
            ShowText(log, "Highest ID: " + QString::number(GetHighestID(table->AdsConnection())));
            const int appended = AppendCounterRecord(*table, *counter);
            ShowText(log, "Next ID was: " + QString::number(appended + 1));
            const std::optional<QString> answer = AskNextId(target);
            if (prompt != QorNoPrompt && answer) target = StrToIntDef(answer->trimmed(), 0);
            ShowText(log, QString());
            if (answer && appended < target) MoveCounterTo(*table, *counter, target, log);
            table->DeleteAll(nullptr);
        }
    } catch (...) {
        qor::ui().ShowMessage("Reautoinc error:\n" + ErrorText(std::current_exception()));
    }
    table.reset();
    ShowText(log, "** End Of Process **");
    return target;
}

namespace {

QString SupportLine(const QString& text) { return text + " Call Tech support @ " + qor::SupportTelephone(); }

// The engine's last error under the title, as the client library shows it.
void ShowClientEngineError(int code, const QString& title) {
    AdsShowError(EADSDatabaseError(qor::db::clientEngine().LastError(), code), title);
}

// Appends the record that carries the highest ID and writes it while auto-increment is off;
// false after the failing step has been reported.
bool WriteHighestRecord(QORTable& table, int highest) {
    qor::db::ClientEngine& engine = qor::db::clientEngine();
    if (const int code = engine.AppendRecord(table); code != 0) {
        ShowClientEngineError(code, "Failed to Append Record:" + QString::number(code));
        return false;
    }
    if (const int code = engine.SetLong(table, kCounterTable, highest); code != 0) {
        ShowClientEngineError(code, "Failed to Set Long:" + QString::number(code));
        return false;
    }
    if (const int code = engine.WriteRecord(table); code != 0) {
        ShowClientEngineError(code, "Failed to Write Record:" + QString::number(code));
        return false;
    }
    return true;
}

// After a reset the next ID must lie above every ID in use; a counter that does not is reported.
void VerifyNextId(int highest) {
    const int64_t next = QORTable::AdssysConnection->Db().NextAutoIncrement(kCounterTable);
    if (next > highest) return;
    ShowLogMessage(SupportLine("The next ID (" + QString::number(next) + ") is not above the highest ID in use (" +
                               QString::number(highest) + ")."));
}

}  // namespace

int ResetNextNumberFast(QorUsePrompt, QWidget* log) {
    ShowResetHeading(log, "Resetting the autoincrement (fast) --------------------------");
    qor::AdminTransaction transaction("Resetting the autoincrement");
    // Every write goes through the connection that holds the transaction: on a server the
    // administrator's connection is a session of its own, whose writes would stay when the reset fails.
    QorAdsConnection& connection = QorAdsConnection::StatementConnection();
    auto table = CounterTable();
    table->SetAdsConnection(&connection);
    table->SetExclusive(true);
    table->TAdsTable::Open();  // a table another user holds open refuses, and the caller hears why
    TField* counter = table->FindFieldMsg(kCounterTable);
    if (!counter) return 0;
    int appended = 0;
    try {
        appended = AppendCounterRecord(*table, *counter);
    } catch (...) {
        ShowLogMessage(ErrorText(std::current_exception()));
        return 0;
    }
    const int highest = GetHighestID(table->AdsConnection());
    ShowText(log, "Highest ID: " + QString::number(highest));
    ShowText(log, "Next ID was: " + QString::number(appended + 1));
    qor::db::ClientEngine& engine = qor::db::clientEngine();
    if (const int code = engine.DisableAutoInc(connection); code != 0) {
        ShowClientEngineError(code, SupportLine("Disenable autoinc failed."));
        return 0;
    }
    if (!WriteHighestRecord(*table, highest)) transaction.Fail();
    table->DeleteAll(nullptr);
    table.reset();
    if (const int code = engine.EnableAutoInc(connection); code != 0) {
        ShowClientEngineError(code, SupportLine("Re-enable autoinc failed."));
        transaction.Fail();
    }
    if (!transaction.Commit()) {
        ShowText(log, QColor(Qt::red), "** Reset Failed: the ID counter was not changed **");
        return 0;
    }
    SqlPackFile(kCounterTable, nullptr);
    VerifyNextId(highest);
    ShowText(log, "** End Of Process **");
    return highest;
}
