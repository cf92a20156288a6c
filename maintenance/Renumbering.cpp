#include "maintenance/Renumbering.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorstatus.h"
#include "maintenance/DictionaryIdentifiers.h"
#include "maintenance/MaintenanceToolRun.h"
#include "platform/db/Database.h"
#include "platform/ui/UiServices.h"
#include <QColor>
#include <array>
#include <optional>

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

QString RenumberLine(const QString& table, const QString& column) { return "Renumbering " + column + " in " + table; }

// The column's number shifted by the offset, as digits.
QString ShiftedDigits(const QString& column, qint64 offset) {
    return "convert(convert(" + column + ", SQL_INTEGER)+" + QString::number(offset) + ", SQL_CHAR)";
}

// The digits with zeros in front, cut to the stored value's width.
QString PaddedToStoredWidth(const QString& digits, const QString& column, int columnLength) {
    const QString zeros = "'" + QString(std::max(columnLength, 1), QChar('0')) + "'";
    return "right(concat(" + zeros + ", " + digits + "), length(" + column + "))";
}

// The same where a number may have grown wider than its stored value: then it keeps all its
// digits.
QString PaddedOrWider(const QString& digits, const QString& column, int columnLength) {
    return "CASE WHEN length(" + digits + ") < length(" + column + ") THEN " +
           PaddedToStoredWidth(digits, column, columnLength) + " ELSE " + digits + " END";
}

// An empty text holds no number and stays empty. Where every shifted number fits the width of
// every stored value, padding alone keeps the widths.
QString ShiftSql(const qor::DictionaryColumn& target, RenumberKind kind, qint64 offset, bool fitsWidths) {
    const QString update = "Update " + target.table + " set " + target.column + " = ";
    if (kind == RenumberKind::Integer) return update + target.column + " + " + QString::number(offset);
    const QString digits = ShiftedDigits(target.column, offset);
    return update +
           (fitsWidths ? PaddedToStoredWidth(digits, target.column, target.length)
                       : PaddedOrWider(digits, target.column, target.length)) +
           " where " + target.column + " <> ''";
}

// What a column holds before its shift: the values that are not all digits (they would come
// back as some other number) and the range of the numbers.
struct ColumnSurvey {
    int nonNumbers = 0;
    std::optional<qint64> lowest;
    std::optional<qint64> highest;
    int narrowest = 0;  // the width of the shortest stored text
};

ColumnSurvey SurveyColumn(const qor::DictionaryColumn& target, RenumberKind kind) {
    QString sql = "select 0, min(" + target.column + "), max(" + target.column + "), 0 from " + target.table;
    if (kind == RenumberKind::Text) {
        const QString number = "convert(" + target.column + ", SQL_INTEGER)";
        sql = "select sum(CASE WHEN " + target.column + " <> " +
              PaddedToStoredWidth(ShiftedDigits(target.column, 0), target.column, target.length) +
              " THEN 1 ELSE 0 END), min(" + number + "), max(" + number + "), min(length(" + target.column +
              ")) from " + target.table + " where " + target.column + " <> ''";
    }
    const auto result = QORTable::AdssysConnection->Db().Query(sql);
    ColumnSurvey survey;
    if (result.rows.empty()) return survey;
    const auto& row = result.rows.front();
    survey.nonNumbers = row[0].AsInteger();
    if (!row[1].IsNull()) survey.lowest = row[1].AsInt64();
    if (!row[2].IsNull()) survey.highest = row[2].AsInt64();
    survey.narrowest = row[3].AsInteger();
    return survey;
}

// A unique column checks each row as it changes, so a shift by less than the column's spread
// would meet values not shifted yet. Such a shift goes through a range clear of every value:
// the distance to add first and take off after; 0 when the shift is clear on its own.
qint64 CollisionFreeDetour(const ColumnSurvey& survey, int offset) {
    if (!survey.lowest || !survey.highest) return 0;
    const qint64 spread = *survey.highest - *survey.lowest;
    const qint64 distance = offset < 0 ? -static_cast<qint64>(offset) : offset;
    return distance > spread ? 0 : spread + distance + 1;
}

// How a column is shifted: through a clear range first (0: directly), and whether every shifted
// number fits the width of every stored value.
struct ShiftPlan {
    qint64 detour = 0;
    bool fitsWidths = false;
};

// The reason the column cannot be shifted, empty when it can; the plan is set on the way.
QString ShiftRefusal(const qor::DictionaryColumn& target, RenumberKind kind, int offset, ShiftPlan& plan) {
    plan = ShiftPlan();
    if (kind == RenumberKind::Integer && !target.unique) return QString();
    const ColumnSurvey survey = SurveyColumn(target, kind);
    if (survey.nonNumbers > 0) return QString::number(survey.nonNumbers) + " values are not whole numbers";
    if (target.unique) plan.detour = CollisionFreeDetour(survey, offset);
    const qint64 widest = survey.highest.value_or(0) + std::max<qint64>(offset, 0) + plan.detour;
    const qint64 lowest = survey.lowest.value_or(0) + std::min<qint64>(offset, 0);
    plan.fitsWidths = lowest >= 0 && QString::number(widest).size() <= survey.narrowest;
    // Through a wider range and back, a number would come back padded to the wider width.
    if (kind == RenumberKind::Text && plan.detour > 0 && !plan.fitsWidths)
        return "the values cannot be moved past each other without changing their widths";
    return QString();
}

// The shift's statements in one transaction (a savepoint within the caller's): the rows
// shifted, or -1 with nothing changed.
int ExecuteShift(const qor::DictionaryColumn& target, RenumberKind kind, int offset, const ShiftPlan& plan) {
    qor::AdminTransaction transaction("Renumbering " + target.column + " in " + target.table);
    int rows = transaction.Execute(ShiftSql(target, kind, offset + plan.detour, plan.fitsWidths));
    if (plan.detour > 0) rows = transaction.Execute(ShiftSql(target, kind, -plan.detour, plan.fitsWidths));
    return transaction.Commit() ? rows : -1;
}

void ShowShiftFailed(QWidget* log, const QString& line, const QString& error) {
    ChangeLast(log, QColor(Qt::red), line + " - failed: " + error);
}

// One shift: its line, the statements, and the line's outcome.
int RunShift(const QString& table, const QString& column, int offset, RenumberKind kind, QWidget* log) {
    const QString line = RenumberLine(table, column);
    ShowText(log, line);
    const auto target = qor::DictionaryColumnIdentifiers(table, column);
    if (!target) {
        ChangeLast(log, line + " - not found, skipped");
        return -1;
    }
    ShiftPlan plan;
    QString refusal;
    try {
        refusal = ShiftRefusal(*target, kind, offset, plan);
    } catch (...) {
        refusal = ErrorText(std::current_exception());
    }
    if (!refusal.isEmpty()) {
        ShowShiftFailed(log, line, refusal);
        ShowLogMessage(line + " failed: " + refusal + ". Nothing was renumbered.");
        return -1;
    }
    const int rows = ExecuteShift(*target, kind, offset, plan);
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
    const qor::MaintenanceToolRun run("Renumbering");
    if (run.Refused()) return false;
    ShowText(log, QString());
    ShowText(log, "** Renumbering **");
    ShowText(log, connection ? connection->AliasName() : QString());
    ShowText(log, connection ? connection->GetConnectString() : QString());
    ShowText(log, QString());
    // Looked up before anything changes, so that a missing table is a skip, not a failure; a
    // structure another session changed since this one last heard from the server counts.
    if (connection && connection->IsConnected()) connection->Db().DataVersion();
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
