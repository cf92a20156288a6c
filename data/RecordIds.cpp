#include "data/RecordIds.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/LinkLoss.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/SaveActive.h"
#include "foundation/Qorstatus.h"
#include "platform/db/AdsShowError.h"
#include "platform/db/Database.h"
#include "platform/db/EDBEngineError.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <QCoreApplication>
#include <iterator>
#include <memory>

namespace {

std::unique_ptr<QORTable> TemporaryTable(const QString& tableName) {
    auto table = std::make_unique<QORTable>(QCoreApplication::instance());
    table->SetTableName(tableName);
    return table;
}

// The start of the last run of digits and its length; -1 when the text has no digit.
std::pair<int, int> LastDigitRun(const QString& text) {
    int end = text.size() - 1;
    while (end >= 0 && !text[end].isDigit()) --end;
    if (end < 0) return {-1, 0};
    int start = end;
    while (start > 0 && text[start - 1].isDigit()) --start;
    return {start, end - start + 1};
}

// Decimal digits plus one, without a width limit: a run of nines grows by one digit.
QString IncrementDigits(QString digits) {
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// True when both are numbers of one series (same text before the last digit run) and the
// first is further on.
bool AheadInSeries(const QString& first, const QString& second) {
    const QString a = first.trimmed(), b = second.trimmed();
    const auto [startA, widthA] = LastDigitRun(a);
    const auto [startB, widthB] = LastDigitRun(b);
    if (startA < 0 || startB < 0 || a.left(startA) != b.left(startB)) return false;
    QString runA = a.mid(startA, widthA), runB = b.mid(startB, widthB);
    while (runA.size() > 1 && runA.startsWith('0')) runA.remove(0, 1);
    while (runB.size() > 1 && runB.startsWith('0')) runB.remove(0, 1);
    return runA.size() != runB.size() ? runA.size() > runB.size() : runA > runB;
}

// A table or field name as the dictionary spells it; empty when the dictionary lacks it.
QString DictionaryName(qor::db::Database& db, const QString& table, QString* field) {
    const auto def = db.TableDefinition(table);
    if (!def) return QString();
    if (field) {
        const auto* column = def->FindField(*field);
        if (!column) return QString();
        *field = column->name;
    }
    return def->name;
}

}  // namespace

namespace {

const QString DrawStep = QStringLiteral("Drawing a new record ID");

// Call inside a catch block only.
void ReportRefusedDraw() {
    try {
        throw;
    } catch (const EDBEngineError& error) {
        if (!qor::TellLinkLoss(error, DrawStep)) AdsShowError(error, DrawStep);
    } catch (...) {
        if (!qor::TellLinkLoss(DrawStep))
            ShowLogMessage("Unable to get a new record ID: " + ErrorText(std::current_exception()));
    }
}

}  // namespace

// The counter is drawn on the shared connection, inside the caller's transaction when one is open,
// in one step that leaves no row in the counter's table. A draw that is refused (the counter held
// by another workstation, or used up) or fails on the way (the link lost) is told once and hands
// out no ID: the caller's record is refused without losing what was typed.
int GetNewID() {
    auto anchor = TemporaryTable(AsDataFile("NextNumber"));  // gives the draw the shared connection
    try {
        anchor->CheckConnection();
        return static_cast<int>(anchor->ConnectedDb().DrawAutoIncrement(anchor->TableName()));
    } catch (...) {
        ReportRefusedDraw();
        return 0;
    }
}

QString QORTable::MakeContractIdString(long id) { return QStringLiteral("%1").arg(id, 12, 10, QChar('0')); }

int QORTable::HighestValue() {
    SaveActive guard(this, QorAsIs);
    Open();
    if (!Active() || IsEmpty()) return 0;
    Last();
    TField* field = FindFieldMsg(IndexName());
    return field ? field->AsInteger() : 0;
}

int FindHighValue(TAdsConnection* connection, const QString& tableName, const QString& indexName) {
    auto table = TemporaryTable(AsDataFile(tableName));
    table->SetAdsConnection(connection ? connection : CreateAdsConnection(table.get()));
    table->SetIndexName(indexName);
    return table->HighestValue();
}

// Counted as the counter counts the IDs it goes past: a row someone stored at the end of the range,
// which the counter keeps out of its way, is not taken as the highest ID in use, since a counter
// reset onto it would leave no ID for any case.
int GetHighestID(TAdsConnection* connection) {
    std::unique_ptr<QorAdsConnection> own;
    if (!connection) {
        own.reset(CreateAdsConnection(nullptr));
        connection = own.get();
    }
    if (!connection->IsConnected()) connection->SetConnected(true);
    return static_cast<int>(connection->Db().HighestServedId());
}

QString NextInSeries(const QString& text) {
    const QString trimmed = text.trimmed();
    const auto [start, width] = LastDigitRun(trimmed);
    if (start < 0) return trimmed;
    return trimmed.left(start) + IncrementDigits(trimmed.mid(start, width));
}

QString GetNewAutonumber(const QString& fieldName, const QString& prefix) {
    auto table = TemporaryTable("System");
    table->AutoCreateFields = false;
    if (!table->Open()) return QString();
    TField* field = table->FindFieldMsg(fieldName);
    if (!field) return QString();
    QString last = field->AsString();
    if (last.isEmpty()) last = prefix + FormatDateTime("yyyy", qor::ui().Now()) + "-0000";
    return NextInSeries(last);
}

namespace {

// Reads the stored number and writes the new one in one transaction, which keeps a slower
// workstation from putting the series back behind a number another one has saved. Raises what
// refuses the write; false (after the missing-field report) when the System table lacks the field.
bool StoreSeriesNumber(QORTable& table, TAdsConnection& connection, const QString& fieldName, const QString& value,
                       bool mayGoBack) {
    if (!connection.IsConnected()) connection.SetConnected(true);
    qor::db::Transaction transaction(connection.Db());
    connection.Db().LockSeries(fieldName);
    table.TAdsTable::Open();
    TField* field = table.FindFieldMsg(fieldName);
    if (!field) {
        ShowLogMessage("Didn't Find Field");
        return false;
    }
    if (!mayGoBack && AheadInSeries(field->AsString(), value)) {
        DebugNote("SaveNewAutonumber: " + fieldName + " already holds " + field->AsString() + ", not " + value);
    } else {
        table.TAdsTable::Edit();
        field->SetAsString(value);
        table.TAdsTable::Post();
    }
    transaction.Commit();
    return true;
}

void ReportSeriesRefusal(const QString& fieldName) {
    try {
        throw;
    } catch (const EDBEngineError& error) {
        if (!qor::TellLinkLoss(error, "Saving " + fieldName)) AdsShowError(error, "Saving " + fieldName);
    } catch (...) {
        ShowLogMessage("Saving " + fieldName + ": " + ErrorText(std::current_exception()));
    }
}

// Inside a transaction of the connection the write is one step of the caller's unit of work: a
// refusal goes to the caller unreported, so that it stops the whole unit, stores nothing of it and
// tells the user once. On its own the write reports a refusal here.
bool WriteSeriesNumber(const QString& fieldName, const QString& value, bool mayGoBack, TAdsConnection* connection) {
    auto table = TemporaryTable("System");
    table->AutoCreateFields = false;
    if (connection) table->SetAdsConnection(connection);
    table->CheckConnection();
    connection = table->AdsConnection();
    if (!connection) return false;
    const bool partOfCallersWork = connection->TransactionActive();
    try {
        return StoreSeriesNumber(*table, *connection, fieldName, value, mayGoBack);
    } catch (...) {
        if (partOfCallersWork) throw;
        ReportSeriesRefusal(fieldName);
        return false;
    }
}

}  // namespace

bool SaveNewAutonumber(const QString& fieldName, const QString& value, TAdsConnection* connection) {
    return WriteSeriesNumber(fieldName, value, false, connection);
}

bool RestartAutonumber(const QString& fieldName, const QString& value) {
    return WriteSeriesNumber(fieldName, value, true, nullptr);
}

int SqlIdInUse(const QString& tableName, const QString& fieldName, int id, int deceasedId) {
    int result = -1;
    try {
        QORTable anchor(QCoreApplication::instance());  // gives the query the shared connection
        anchor.CheckConnection();
        if (!QORTable::TrevalinConnection->IsConnected()) QORTable::TrevalinConnection->SetConnected(true);
        auto query = std::make_unique<TAdsQuery>(QCoreApplication::instance());
        query->SetAdsConnection(QORTable::TrevalinConnection);
        // Names reach the statement only as the dictionary spells them.
        QString field = fieldName;
        const QString table = DictionaryName(QORTable::TrevalinConnection->Db(), tableName, &field);
        if (table.isEmpty()) throw EDatabaseError("Unknown table or field: " + tableName + "." + fieldName);
        QString sql = "Select count(distinct DeceasedId) as Cases from " + table + " where " + field + " = " +
                      QString::number(id);
        if (deceasedId != 0) sql += " and DeceasedId <> " + QString::number(deceasedId);
        query->SQL().Add(sql);
        query->Open();
        result = query->FieldByName("cases")->AsInteger();
    } catch (...) {
        ShowLogMessage("Counting cases: \n" + ErrorText(std::current_exception()));
    }
    return result;
}

QString GetStatus(const TDataSource* source) {
    static const char* const names[] = {"dsInactive", "dsBrowse", "dsEdit", "dsInsert",
                                        "dsSetKey",   "dsCalcFields", "dsFilter"};
    if (!source) return QStringLiteral("null datasource");
    const int state = source->State();
    if (state >= 0 && state < static_cast<int>(std::size(names))) return QString::fromLatin1(names[state]);
    return QStringLiteral("unknown");
}
