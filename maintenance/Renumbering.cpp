#include "maintenance/Renumbering.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorstatus.h"
#include "maintenance/DictionaryIdentifiers.h"
#include "maintenance/RunningTool.h"
#include "platform/db/Database.h"
#include "platform/ui/UiServices.h"
#include <QColor>
#include <array>

namespace {

enum class RenumberKind { Integer, Text };

struct RenumberEntry {
    const char* table;
    const char* column;
    RenumberKind kind;
};

constexpr std::array<RenumberEntry, 23> kRenumberList{{
    {"Details", "DeceasedId", RenumberKind::Integer},     {"Disposition", "DeceasedId", RenumberKind::Integer},
    {"Service", "DeceasedId", RenumberKind::Integer},     {"Funeral", "DeceasedId", RenumberKind::Integer},
    {"Military", "DeceasedId", RenumberKind::Integer},    {"Payor", "PayorId", RenumberKind::Integer},
    {"Payor", "PersonId", RenumberKind::Integer},         {"Person", "PersonId", RenumberKind::Integer},
    {"PersonEr", "DeceasedId", RenumberKind::Integer},    {"PersonEr", "PersonId", RenumberKind::Integer},
    {"Places", "Id", RenumberKind::Integer},              {"Professional", "Id", RenumberKind::Integer},
    {"Vespra", "PersonId", RenumberKind::Integer},        {"RB", "PersonId", RenumberKind::Integer},
    {"Pictures", "DeceasedId", RenumberKind::Integer},    {"Atneed", "DeceasedId", RenumberKind::Integer},
    {"Atneed", "Id", RenumberKind::Text},                 {"Preneed", "DeceasedId", RenumberKind::Integer},
    {"Preneed", "PreneedID", RenumberKind::Text},         {"AnXactions", "DeceasedId", RenumberKind::Integer},
    {"AnXactions", "Id", RenumberKind::Text},             {"PnXactions", "DeceasedId", RenumberKind::Integer},
    {"PnXactions", "Id", RenumberKind::Text},
}};

bool renumberAllRunning = false;

QString RenumberLine(const QString& table, const QString& column) { return "Renumbering " + column + " in " + table; }

// The column's number shifted by the offset, as digits.
QString ShiftedDigits(const QString& column, int offset) {
    return "convert(convert(" + column + ", SQL_INTEGER)+" + QString::number(offset) + ", SQL_CHAR)";
}

// Zeros in front of the digits up to the stored value's width; a number that has grown wider
// keeps all its digits.
QString PaddedToStoredWidth(const QString& digits, const QString& column, int columnLength) {
    const QString zeros = "'" + QString(std::max(columnLength, 1), QChar('0')) + "'";
    return "CASE WHEN length(" + digits + ") < length(" + column + ") THEN right(concat(" + zeros + ", " + digits +
           "), length(" + column + ")) ELSE " + digits + " END";
}

QString IntegerShiftSql(const qor::DictionaryColumn& target, int offset) {
    return "Update " + target.table + " set " + target.column + " = " + target.column + " + " + QString::number(offset);
}

// An empty text holds no number and stays empty.
QString TextShiftSql(const qor::DictionaryColumn& target, int offset) {
    return "Update " + target.table + " set " + target.column + " = " +
           PaddedToStoredWidth(ShiftedDigits(target.column, offset), target.column, target.length) + " where " +
           target.column + " <> ''";
}

// The values that are not all digits: they would come back as some other number.
int CountNonNumbers(const qor::DictionaryColumn& target) {
    const QString sql = "select count(*) from " + target.table + " where " + target.column + " <> " +
                        PaddedToStoredWidth(ShiftedDigits(target.column, 0), target.column, target.length) + " and " +
                        target.column + " <> ''";
    const auto result = QORTable::AdssysConnection->Db().Query(sql);
    return result.rows.empty() ? 0 : result.rows.front().front().AsInteger();
}

void ShowShiftFailed(QWidget* log, const QString& line, const QString& error) {
    ChangeLast(log, QColor(Qt::red), line + " - failed: " + error);
}

// One shift: its line, the statement, and the line's outcome.
int RunShift(const QString& table, const QString& column, int offset, RenumberKind kind, QWidget* log) {
    const QString line = RenumberLine(table, column);
    ShowText(log, line);
    const auto target = qor::DictionaryColumnIdentifiers(table, column);
    if (!target) {
        ChangeLast(log, line + " - not found, skipped");
        return -1;
    }
    if (kind == RenumberKind::Text) {
        try {
            if (const int bad = CountNonNumbers(*target); bad > 0) {
                const QString error = QString::number(bad) + " values are not whole numbers";
                ShowShiftFailed(log, line, error);
                ShowLogMessage(line + " failed: " + error + ". Nothing was renumbered.");
                return -1;
            }
        } catch (...) {
            const QString error = ErrorText(std::current_exception());
            ShowShiftFailed(log, line, error);
            ShowLogMessage(line + " failed: " + error);
            return -1;
        }
    }
    const QString sql = kind == RenumberKind::Text ? TextShiftSql(*target, offset) : IntegerShiftSql(*target, offset);
    const int rows = QorAdsConnection::TryExecute(sql, nullptr);
    if (rows < 0) ShowShiftFailed(log, line, QorAdsConnection::LastExecuteError());
    else ChangeLast(log, line + " - done");
    qor::ui().ProcessMessages();
    return rows;
}

}  // namespace

int SqlRenumberInteger(QorAdsConnection*, const QString& table, const QString& column, int offset, QWidget* log) {
    return RunShift(table, column, offset, RenumberKind::Integer, log);
}

int SqlRenumberString(QorAdsConnection*, const QString& table, const QString& column, int offset, QWidget* log) {
    return RunShift(table, column, offset, RenumberKind::Text, log);
}

bool SqlRenumberAll(QorAdsConnection* connection, int offset, QWidget* log) {
    qor::RunningTool run("Renumbering", renumberAllRunning);
    if (run.Refused()) return false;
    ShowText(log, QString());
    ShowText(log, "** Renumbering **");
    ShowText(log, connection ? connection->AliasName() : QString());
    ShowText(log, connection ? connection->GetConnectString() : QString());
    ShowText(log, QString());
    // Looked up before anything changes, so that a missing table is a skip, not a failure.
    std::array<bool, kRenumberList.size()> present{};
    for (size_t i = 0; i < kRenumberList.size(); ++i)
        present[i] = qor::DictionaryColumnIdentifiers(kRenumberList[i].table, kRenumberList[i].column).has_value();
    bool kept = false;
    {
        qor::AdminTransaction transaction("Renumbering");
        for (size_t i = 0; i < kRenumberList.size() && !transaction.Failed(); ++i) {
            const RenumberEntry& entry = kRenumberList[i];
            if (!present[i]) {
                ShowText(log, RenumberLine(entry.table, entry.column) + " - not found, skipped");
                continue;
            }
            if (RunShift(entry.table, entry.column, offset, entry.kind, log) < 0) transaction.Fail();
        }
        kept = transaction.Commit();
    }
    ShowText(log, QString());
    if (kept) ShowText(log, "** Renumbering Finished **");
    else ShowText(log, QColor(Qt::red), "** Renumbering Failed **");
    ShowText(log, QString());
    return kept;
}

int SqlIdRenumber(const QString& table, const QString& column, int newValue, int id) {
    const auto target = qor::DictionaryColumnIdentifiers(table, column);
    const auto key = qor::DictionaryColumnIdentifiers(table, "Id");
    if (!target || !key) {
        ShowLogMessage(table + "." + column + " is not in the data dictionary. Nothing was changed.");
        return -1;
    }
    return QorAdsConnection::TryExecute("Update " + target->table + " set " + target->column + " = " +
                                            QString::number(newValue) + " where " + key->column + " = " +
                                            QString::number(id),
                                        nullptr);
}
