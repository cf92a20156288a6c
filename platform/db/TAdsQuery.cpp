#include "platform/db/TAdsQuery.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include <QRegularExpression>
#include <QSet>
#include <atomic>

namespace {

constexpr const char* BaseIdColumn = "__qor_base";

QString Quoted(const QString& name) {
    QString doubled = name;
    doubled.replace('"', "\"\"");
    return '"' + doubled + '"';
}

QString StorageType(TAdsFieldType type) {
    switch (type) {
    case aftLogical: case aftInteger: case aftAutoInc: return "INTEGER";
    case aftDouble: case aftMoney: return "REAL";
    case aftBinary: return "BLOB";
    case aftCiCharacter: return "TEXT COLLATE NOCASE";
    default: return "TEXT";
    }
}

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

TAdsFieldType TypeOfValue(const Variant& value) {
    switch (value.kind()) {
    case Variant::Bool: return aftLogical;
    case Variant::Integer: case Variant::Int64: return aftInteger;
    case Variant::Double: return aftDouble;
    case Variant::Money: return aftMoney;
    case Variant::DateTime: return aftTimestamp;
    default: return aftCharacter;
    }
}

int NextResultNumber() {
    static std::atomic<int> number{0};
    return ++number;
}

}  // namespace

struct TAdsQuery::Result {
    qor::db::ResultSet rows;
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

TAdsQuery::Result TAdsQuery::RunStatement(const QString& text) {
    Result result;
    result.namedTables = TablesNamedIn(text);
    if (std::optional<SingleTable> single = SingleTableOf(text)) {
        result.baseDef = Db().TableDefinition(single->table);
        if (result.baseDef) {
            try {
                result.rows = Db().Query(WithBaseId(text, *single));
                result.live = !result.rows.columns.isEmpty() &&
                              result.rows.columns.front().compare(BaseIdColumn, Qt::CaseInsensitive) == 0;
            } catch (const EDatabaseError&) {
                result.live = false;  // the statement is run again as it was written
            }
        }
    }
    if (!result.live) {
        result.baseDef.reset();
        result.rows = Db().Query(text);
    }
    return result;
}

// Field types come from the dictionary where a column has the name of a field of a table the
// statement reads; other columns take the type of their values.
void TAdsQuery::FillResultTable(const Result& result) {
    std::vector<std::shared_ptr<const qor::db::TableDef>> named;
    for (const QString& table : result.namedTables)
        if (auto def = Db().TableDefinition(table)) named.push_back(def);
    auto def = std::make_shared<qor::db::TableDef>();
    def->name = "qor_result_" + QString::number(NextResultNumber());
    const int first = result.live ? 1 : 0;
    const auto& columns = result.rows.columns;
    QSet<QString> seen;
    baseColumns_.clear();
    for (int c = first; c < columns.size(); ++c) {
        qor::db::FieldDef field;
        field.name = columns[c];
        for (int n = 2; seen.contains(field.name.toLower()); ++n) field.name = columns[c] + "_" + QString::number(n);
        seen.insert(field.name.toLower());
        const qor::db::FieldDef* known = result.baseDef ? result.baseDef->FindField(columns[c]) : nullptr;
        for (size_t t = 0; !known && t < named.size(); ++t) known = named[t]->FindField(columns[c]);
        if (known) {
            field.type = known->type == aftAutoInc ? aftInteger : known->type;
            field.length = known->length;
            field.decimals = known->decimals;
        } else {
            field.type = aftCharacter;
            for (const auto& row : result.rows.rows)
                if (!row[c].IsNull()) { field.type = TypeOfValue(row[c]); break; }
            if (field.type == aftCharacter) {
                for (const auto& row : result.rows.rows) field.length = std::max<int>(field.length, row[c].AsString().size());
                field.length = std::max(field.length, 1);
            }
        }
        const qor::db::FieldDef* baseField = result.baseDef ? result.baseDef->FindField(columns[c]) : nullptr;
        baseColumns_ << (baseField ? Quoted(baseField->name) : QString());
        def->fields.push_back(field);
    }
    QStringList ddl{Quoted(BaseIdColumn) + " INTEGER"};
    for (const auto& field : def->fields) ddl << Quoted(field.name) + " " + StorageType(field.type);
    resultTable_ = Quoted(def->name);
    Db().ExecuteNative("CREATE TEMP TABLE " + resultTable_ + " (" + ddl.join(", ") + ")");
    resultDef_ = def;

    const int width = static_cast<int>(def->fields.size()) + 1;
    const int rowsPerStatement = std::max(1, 500 / width);
    const QString oneRow = "(" + QStringList(width, "?").join(", ") + ")";
    const auto& rows = result.rows.rows;
    for (size_t start = 0; start < rows.size(); start += rowsPerStatement) {
        const size_t end = std::min(rows.size(), start + rowsPerStatement);
        std::vector<Variant> params;
        for (size_t r = start; r < end; ++r) {
            params.push_back(result.live ? rows[r][0] : Variant());
            params.insert(params.end(), rows[r].begin() + first, rows[r].end());
        }
        Db().ExecuteNative("INSERT INTO " + resultTable_ + " VALUES " +
                           QStringList(static_cast<int>(end - start), oneRow).join(", "), params);
    }
}

TAdsDataSet::SourceTable TAdsQuery::PrepareSource() {
    const QString text = sql_.Text().trimmed();
    if (text.isEmpty()) throw EDatabaseError("No SQL statement available" + (Name().isEmpty() ? QString() : ": " + Name()));
    Result result = RunStatement(text);
    baseDef_ = result.live ? result.baseDef : nullptr;
    FillResultTable(result);
    QStringList context = result.namedTables;
    return SourceTable{resultTable_, resultDef_, context};
}

void TAdsQuery::ReleaseSource() {
    if (resultTable_.isEmpty()) return;
    try { Db().ExecuteNative("DROP TABLE IF EXISTS " + resultTable_); } catch (const EDatabaseError&) {}
    resultTable_.clear();
    resultDef_.reset();
    baseDef_.reset();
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
        to << Quoted(resultDef_->fields[c].name);
    }
    if (from.isEmpty()) return;
    qor::db::ResultSet base = Db().QueryNative("SELECT " + from.join(", ") + " FROM " + Quoted(baseDef_->name) +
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
        resultColumns << Quoted(resultDef_->fields[c].name);
        resultSlots.push_back(c);
        if (baseColumns_[c].isEmpty()) continue;
        baseColumns << baseColumns_[c];
        baseSlots.push_back(c);
    }
    const QString baseTable = Quoted(baseDef_->name);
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
    Db().ExecuteNative("DELETE FROM " + Quoted(baseDef_->name) + " WHERE rowid = ?", {Variant(static_cast<int64_t>(baseId))});
    Db().ExecuteNative("DELETE FROM " + resultTable_ + " WHERE rowid = ?", {Variant(static_cast<int64_t>(record.rowId))});
}

void TAdsQuery::Refresh() {
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    int64_t baseId = 0;
    if (HasRecord() && Live()) baseId = BaseRowId(CurrentRow().rowId);
    const QString oldTable = resultTable_;
    Result result = RunStatement(sql_.Text().trimmed());
    baseDef_ = result.live ? result.baseDef : nullptr;
    FillResultTable(result);
    try { Db().ExecuteNative("DROP TABLE IF EXISTS " + oldTable); } catch (const EDatabaseError&) {}
    SetSourceTable(SourceTable{resultTable_, resultDef_, result.namedTables});
    Reconfigure(false);
    if (baseId != 0) {
        qor::db::ResultSet found = Db().QueryNative("SELECT rowid FROM " + resultTable_ + " WHERE " + BaseIdColumn + " = ?",
                                                    {Variant(static_cast<int64_t>(baseId))});
        if (!found.rows.empty() && GotoRowId(found.rows.front().front().AsInt64())) DataEvent(deDataSetChange);
    }
    DoAfterRefresh();
}
