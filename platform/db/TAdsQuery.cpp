#include "platform/db/TAdsQuery.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ResultColumnTypes.h"
#include "platform/db/SqlDialect.h"
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>

namespace {

constexpr const char* BaseIdColumn = "__qor_base";

using qor::db::QuoteSqlName;

// The one table a simple "select ... from t [alias] [where ...] [order by ...]" reads, with
// the name its columns are qualified by; empty when the statement joins, groups or merges rows.
struct SingleTable {
    QString table;
    QString qualifier;
};

std::optional<SingleTable> SingleTableOf(const QString& sql) {
    static const QRegularExpression shape(
        R"(^\s*select\s+(?:top\s+\d+\s+)?(.*?)\s+from\s+([\w$.]+)(?:\s+(?:as\s+)?(?!where\b|order\b)(\w+))?\s*(?:(?:where|order)\b.*)?;?\s*$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression merging(
        R"(\b(join|group\s+by|union|distinct|having)\b|\b(count|sum|min|max|avg)\s*\()",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(sql);
    if (!match.hasMatch() || merging.match(sql).hasMatch()) return std::nullopt;
    SingleTable single;
    single.table = match.captured(2);
    single.qualifier = match.captured(3).isEmpty() ? single.table : match.captured(3);
    return single;
}

// The statement with the row id of its table selected first, so that rows can be written back.
QString WithBaseId(const QString& sql, const SingleTable& single) {
    static const QRegularExpression head(R"(^\s*select\s+(top\s+\d+\s+)?)", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(sql);
    return sql.left(match.capturedEnd()) + single.qualifier + ".rowid AS " + BaseIdColumn + ", " +
           sql.mid(match.capturedEnd());
}

QStringList TablesNamedIn(const QString& sql) {
    static const QRegularExpression named(R"(\b(?:from|join)\s+([\w$.]+))", QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto it = named.globalMatch(sql); it.hasNext();) tables << it.next().captured(1);
    return tables;
}

// What the engine and the form of the statement tell about each result column.
class ColumnOrigins {
public:
    ColumnOrigins(qor::db::Database& db, const QString& select) : db_(db) {
        if (select.isEmpty()) return;
        sources_ = db.ResultColumnSources(select);
        shape_ = qor::db::ShapeOfSelect(select);
        if (shape_.items.size() != sources_.size()) shape_.items.clear();
    }

    // Whether column c shows the table's column unchanged; true when the engine cannot tell.
    bool Shows(int c, const QString& table, const QString& column) const {
        if (static_cast<size_t>(c) >= sources_.size()) return true;
        const qor::db::ResultColumnSource& source = sources_[c];
        return source.table.compare(table, Qt::CaseInsensitive) == 0 &&
               source.column.compare(column, Qt::CaseInsensitive) == 0;
    }

    // The field whose value column c shows, or the one its expression's form gives.
    std::optional<qor::db::FieldDef> FieldOf(int c) const {
        const size_t at = static_cast<size_t>(c);
        if (at < sources_.size() && !sources_[at].table.isEmpty()) {
            const auto def = db_.TableDefinition(sources_[at].table);
            if (const qor::db::FieldDef* field = def ? def->FindField(sources_[at].column) : nullptr) return *field;
        }
        if (at >= shape_.items.size()) return std::nullopt;
        return qor::db::FieldOfExpression(shape_.items[at], shape_,
                                          [this](const QString& table) { return db_.TableDefinition(table); });
    }

private:
    qor::db::Database& db_;
    std::vector<qor::db::ResultColumnSource> sources_;
    qor::db::SelectShape shape_;
};

int NextResultNumber() {
    static std::atomic<int> number{0};
    return ++number;
}

// The rows of a query's result table, which the statement reads from the tables it names (the
// data set's source type, which only the query may name, is given).
template <typename Source>
Source ResultSource(const QString& table, std::shared_ptr<const qor::db::TableDef> def, QStringList named) {
    Source source;
    source.sqlName = table;
    source.def = std::move(def);
    source.contextTables = std::move(named);
    return source;
}

}  // namespace

// The statement as it fills the result table: in the engine's dialect, with its columns.
struct TAdsQuery::Result {
    QString select;
    QStringList columns;
    bool live = false;
    std::shared_ptr<const qor::db::TableDef> baseDef;
    QStringList namedTables;
};

TAdsQuery::TAdsQuery(QObject* owner) : TAdsDataSet(owner) {}

TAdsQuery::~TAdsQuery() { CloseSilently(); }

void TAdsQuery::ExecSQL() {
    if (Active()) Close();
    rowsAffected_ = Db().Execute(sql_.Text());
}

// A statement that returns no rows (a procedure call) runs here and gives an empty result.
TAdsQuery::Result TAdsQuery::PlanStatement(const QString& text) {
    Result result;
    result.namedTables = TablesNamedIn(text);
    if (qor::db::ParseProcedureCall(text)) {
        Db().Execute(text);
        return result;
    }
    if (std::optional<SingleTable> single = SingleTableOf(text)) {
        result.baseDef = Db().TableDefinition(single->table);
        if (result.baseDef) {
            try {
                result.select = Db().AdaptSql(WithBaseId(text, *single));
                result.columns = Db().ResultColumns(result.select);
                result.live = !result.columns.isEmpty() &&
                              result.columns.front().compare(BaseIdColumn, Qt::CaseInsensitive) == 0;
            } catch (const EDatabaseError&) {
                result.live = false;  // the statement is taken as it was written
            }
        }
    }
    if (!result.live) {
        result.baseDef.reset();
        result.select = Db().AdaptSql(text);
        result.columns = Db().ResultColumns(result.select);
        if (result.columns.isEmpty()) {
            Db().Execute(text);
            result.select.clear();
        }
    }
    return result;
}

// Field types come from the dictionary: a column that shows a table's column unchanged, also
// under another name, has that column's type; a computed one the type its expression's form
// gives (count, sums, the earliest or latest of a column); else a column named as a field of a
// table the statement reads has that field's type. The others take no storage type and are
// typed by their values once the rows are in.
std::shared_ptr<qor::db::TableDef> TAdsQuery::ResultDefinition(const Result& result, std::vector<int>& untyped,
                                                               QStringList& baseColumns) {
    std::vector<std::shared_ptr<const qor::db::TableDef>> named;
    for (const QString& table : result.namedTables)
        if (auto def = Db().TableDefinition(table)) named.push_back(def);
    const ColumnOrigins origins(Db(), result.select);
    auto def = std::make_shared<qor::db::TableDef>();
    def->name = "qor_result_" + QString::number(NextResultNumber());
    const auto& columns = result.columns;
    QSet<QString> seen;
    for (int c = result.live ? 1 : 0; c < columns.size(); ++c) {
        qor::db::FieldDef field;
        field.name = columns[c];
        for (int n = 2; seen.contains(field.name.toLower()); ++n) field.name = columns[c] + "_" + QString::number(n);
        seen.insert(field.name.toLower());
        const qor::db::FieldDef* baseField = result.baseDef ? result.baseDef->FindField(columns[c]) : nullptr;
        if (baseField && !origins.Shows(c, result.baseDef->name, baseField->name)) baseField = nullptr;
        std::optional<qor::db::FieldDef> known = baseField ? std::optional(*baseField) : origins.FieldOf(c);
        for (size_t t = 0; !known && t < named.size(); ++t)
            if (const qor::db::FieldDef* byName = named[t]->FindField(columns[c])) known = *byName;
        if (known) {
            field.type = known->type == aftAutoInc ? aftInteger : known->type;
            field.length = known->length;
            field.decimals = known->decimals;
        } else {
            untyped.push_back(static_cast<int>(def->fields.size()));
        }
        baseColumns << (baseField ? QuoteSqlName(baseField->name) : QString());
        def->fields.push_back(field);
    }
    return def;
}

// The rows never pass through this process: one statement copies them inside the engine, into a
// temporary table, so the database file sees only a read. The query takes the new table only
// once it is complete; a failure leaves the one it had.
void TAdsQuery::FillResultTable(const Result& result) {
    std::vector<int> untyped;
    QStringList baseColumns;
    auto def = ResultDefinition(result, untyped, baseColumns);
    std::vector<bool> typed(def->fields.size(), true);
    for (int f : untyped) typed[f] = false;
    const int rows = Db().CreateResultTable(def->name, BaseIdColumn, result.live, def->fields, typed, result.select);
    const QString table = QuoteSqlName(def->name);
    try {
        for (int f : untyped) Db().TypeResultColumn(def->name, def->fields[f]);
    } catch (...) {
        DropResultTable(table);
        throw;
    }
    resultTable_ = table;
    resultDef_ = def;
    baseDef_ = result.live ? result.baseDef : nullptr;
    baseColumns_ = baseColumns;
    // Where every read is an exchange with a server, a result of known size that fits one
    // window of a walk is read whole at once: walking it from a short first read would take an
    // exchange per growing window. One row more than it holds tells the read that it reached
    // the end, so that a walk past the last row asks nothing more.
    constexpr int wholeResultAtMost = 1024;
    wholeOpening_ = Db().JoinsOrderedReads() && rows >= DefaultOpeningWindow && rows <= wholeResultAtMost ? rows + 1 : 0;
    UpdateOpeningWindow();
}

int TAdsQuery::OwnOpeningWindow() const { return wholeOpening_ > 0 ? wholeOpening_ : DefaultOpeningWindow; }

void TAdsQuery::DropResultTable(const QString& table) {
    try { Db().ExecuteTemporary("DROP TABLE IF EXISTS temp." + table); } catch (const EDatabaseError&) {}
}

TAdsDataSet::SourceTable TAdsQuery::PrepareSource() {
    const QString text = sql_.Text().trimmed();
    if (text.isEmpty()) throw EDatabaseError("No SQL statement available" + (Name().isEmpty() ? QString() : ": " + Name()));
    FillResultTable(PlanStatement(text));
    const QStringList named = TablesNamedIn(text);
    return ResultSource<SourceTable>(resultTable_, resultDef_, named);
}

void TAdsQuery::ReleaseSource() {
    if (resultTable_.isEmpty()) return;
    DropResultTable(resultTable_);
    resultTable_.clear();
    resultDef_.reset();
    baseDef_.reset();
    wholeOpening_ = 0;
    UpdateOpeningWindow();
}

QString TAdsQuery::LockName() const { return baseDef_ ? baseDef_->name : QString(); }

QString TAdsQuery::TableName() const {
    if (baseDef_) return baseDef_->name;
    return Table().contextTables.value(0);
}

void TAdsQuery::AddIndex(const QString& name, const QString& fields, TIndexOptions options) {
    IndexDefs().Add(name, fields, options);
}

int64_t TAdsQuery::BaseRowId(int64_t resultRowId) const {
    qor::db::ResultSet found = Db().QueryNative("SELECT " + QString(BaseIdColumn) + " FROM " + resultTable_ +
                                                " WHERE rowid = ?", {Variant(static_cast<int64_t>(resultRowId))});
    if (found.rows.empty() || found.rows.front().front().IsNull())
        throw EDatabaseError("The record is not part of the query's table");
    return found.rows.front().front().AsInt64();
}

// The result row takes the base row's values as the database holds them (defaults, the new
// auto-increment value, blanks removed).
void TAdsQuery::CopyBaseRow(int64_t baseRowId, int64_t resultRowId) {
    QStringList from;
    QStringList to;
    for (int c = 0; c < baseColumns_.size(); ++c) {
        if (baseColumns_[c].isEmpty()) continue;
        from << baseColumns_[c];
        to << QuoteSqlName(resultDef_->fields[c].name);
    }
    if (from.isEmpty()) return;
    qor::db::ResultSet base = Db().QueryNative("SELECT " + from.join(", ") + " FROM " + QuoteSqlName(baseDef_->name) +
                                               " WHERE rowid = ?", {Variant(static_cast<int64_t>(baseRowId))});
    if (base.rows.empty()) return;
    std::vector<Variant> params = base.rows.front();
    params.push_back(Variant(static_cast<int64_t>(resultRowId)));
    Db().ExecuteNative("UPDATE " + resultTable_ + " SET " + to.join(" = ?, ") + " = ? WHERE rowid = ?", params);
}

int64_t TAdsQuery::InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    QStringList baseColumns;
    std::vector<int> baseSlots;
    QStringList resultColumns;
    std::vector<int> resultSlots;
    for (int c = 0; c < baseColumns_.size(); ++c) {
        resultColumns << QuoteSqlName(resultDef_->fields[c].name);
        resultSlots.push_back(c);
        if (baseColumns_[c].isEmpty()) continue;
        baseColumns << baseColumns_[c];
        baseSlots.push_back(c);
    }
    const QString baseTable = QuoteSqlName(baseDef_->name);
    if (inserting) {
        const int64_t baseId = WriteRow(baseTable, baseColumns, true, 0, record, changed, baseSlots);
        const int64_t rowId = WriteRow(resultTable_, resultColumns, true, 0, record, changed, resultSlots);
        Db().ExecuteNative("UPDATE " + resultTable_ + " SET " + BaseIdColumn + " = ? WHERE rowid = ?",
                           {Variant(static_cast<int64_t>(baseId)), Variant(static_cast<int64_t>(rowId))});
        CopyBaseRow(baseId, rowId);
        return rowId;
    }
    const int64_t baseId = BaseRowId(record.rowId);
    WriteRow(baseTable, baseColumns, false, baseId, record, changed, baseSlots);
    WriteRow(resultTable_, resultColumns, false, record.rowId, record, changed, resultSlots);
    CopyBaseRow(baseId, record.rowId);
    return record.rowId;
}

void TAdsQuery::InternalDelete(const qor::db::Row& record) {
    const int64_t baseId = BaseRowId(record.rowId);
    Db().ExecuteNative("DELETE FROM " + QuoteSqlName(baseDef_->name) + " WHERE rowid = ?", {Variant(static_cast<int64_t>(baseId))});
    Db().ExecuteNative("DELETE FROM " + resultTable_ + " WHERE rowid = ?", {Variant(static_cast<int64_t>(record.rowId))});
}

void TAdsQuery::Refresh() {
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    int64_t baseId = 0;
    if (HasRecord() && Live()) baseId = BaseRowId(CurrentRow().rowId);
    const QString oldTable = resultTable_;
    const QString text = sql_.Text().trimmed();
    FillResultTable(PlanStatement(text));
    DropResultTable(oldTable);
    SetSourceTable(ResultSource<SourceTable>(resultTable_, resultDef_, TablesNamedIn(text)));
    Reconfigure(false);
    if (baseId != 0) {
        qor::db::ResultSet found = Db().QueryNative("SELECT rowid FROM " + resultTable_ + " WHERE " + BaseIdColumn + " = ?",
                                                    {Variant(static_cast<int64_t>(baseId))});
        if (!found.rows.empty() && GotoRowId(found.rows.front().front().AsInt64())) DataEvent(deDataSetChange);
    }
    DoAfterRefresh();
}
