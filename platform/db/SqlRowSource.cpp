#include "platform/db/SqlRowSource.h"
#include "platform/db/Database.h"

namespace qor::db {

namespace {

QString And(const QString& a, const QString& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + " AND " + b;
}

}  // namespace

SqlRowSource::SqlRowSource(Database& db, QString table, QStringList columns, QStringList keyTerms,
                           bool descending)
    : db_(db), table_(std::move(table)), columns_(std::move(columns)),
      keyTerms_(std::move(keyTerms)), descending_(descending) {}

void SqlRowSource::SetConditions(const QString& where, const std::vector<Variant>& params) {
    where_ = where;
    params_ = params;
}

QString SqlRowSource::SelectFrom() const {
    QString sql = "SELECT rowid";
    for (const QString& column : columns_) sql += ", " + column;
    for (const QString& key : keyTerms_) sql += ", " + key;
    return sql + " FROM " + table_;
}

QString SqlRowSource::OrderBy(bool forward) const {
    const QString direction = Ascending(forward) ? " ASC" : " DESC";
    QString sql = " ORDER BY ";
    for (const QString& key : keyTerms_) sql += key + direction + ", ";
    return sql + "rowid" + direction;
}

SqlRowSource::Piece SqlRowSource::Prefix(const Row& from, int count) const {
    Piece piece;
    for (int i = 0; i < count; ++i) {
        if (from.keys[i].IsNull()) {
            piece.sql = And(piece.sql, keyTerms_[i] + " IS NULL");
        } else {
            piece.sql = And(piece.sql, keyTerms_[i] + " = ?");
            piece.params.push_back(from.keys[i]);
        }
    }
    return piece;
}

// The rows after `from` split into disjoint conditions, nearest first: rows with the whole key
// equal and a later row id, then rows that share a shorter prefix and come later on the next
// term. Each piece is a plain range on the index, and nulls (the lowest values) get pieces of
// their own instead of ORs that would defeat the index.
std::vector<SqlRowSource::Piece> SqlRowSource::PiecesAfter(const Row& from, bool forward,
                                                           bool inclusive) const {
    std::vector<Piece> pieces;
    const int given = std::min<int>(static_cast<int>(from.keys.size()), KeyCount());
    const bool ascending = Ascending(forward);
    if (inclusive) {
        pieces.push_back(Prefix(from, given));
    } else if (given == KeyCount()) {
        Piece piece = Prefix(from, given);
        piece.sql = And(piece.sql, ascending ? "rowid > ?" : "rowid < ?");
        piece.params.push_back(Variant(static_cast<int64_t>(from.rowId)));
        pieces.push_back(piece);
    }
    for (int j = given - 1; j >= 0; --j) {
        const Variant& value = from.keys[j];
        const QString& term = keyTerms_[j];
        auto add = [&](const QString& condition, bool bind) {
            Piece piece = Prefix(from, j);
            piece.sql = And(piece.sql, condition);
            if (bind) piece.params.push_back(value);
            pieces.push_back(piece);
        };
        if (ascending) {
            if (value.IsNull()) add(term + " IS NOT NULL", false);
            else add(term + " > ?", true);
        } else if (!value.IsNull()) {
            add(term + " < ?", true);
            add(term + " IS NULL", false);
        }
    }
    return pieces;
}

void SqlRowSource::AddExtra(Piece& piece, const std::vector<Match>& extra) const {
    for (const Match& match : extra) {
        const QString target = match.target == Match::Key ? keyTerms_.value(match.index)
                                                          : columns_.value(match.index);
        const QString collate = match.caseInsensitive ? " COLLATE NOCASE" : QString();
        if (match.value.IsNull()) {
            piece.sql = And(piece.sql, target + " IS NULL");
        } else if (match.op == Match::StartsWith) {
            const QString text = match.value.AsString();
            piece.sql = And(piece.sql, "substr(" + target + ", 1, ?) = ?" + collate);
            piece.params.push_back(Variant(static_cast<int>(text.size())));
            piece.params.push_back(Variant(text));
        } else {
            piece.sql = And(piece.sql, target + " = ?" + collate);
            piece.params.push_back(match.value);
        }
    }
}

std::vector<Row> SqlRowSource::Run(const Piece& where, bool forward, int limit, int offset) {
    QString sql = SelectFrom();
    const QString condition = And(where_.isEmpty() ? QString() : "(" + where_ + ")", where.sql);
    std::vector<Variant> params = params_;
    params.insert(params.end(), where.params.begin(), where.params.end());
    if (!condition.isEmpty()) sql += " WHERE " + condition;
    sql += OrderBy(forward) + " LIMIT ?";
    params.push_back(Variant(limit));
    if (offset > 0) {
        sql += " OFFSET ?";
        params.push_back(Variant(offset));
    }
    ResultSet result = db_.QueryNative(sql, params);
    std::vector<Row> rows;
    rows.reserve(result.rows.size());
    for (auto& values : result.rows) rows.push_back(ToRow(std::move(values)));
    return rows;
}

Row SqlRowSource::ToRow(std::vector<Variant>&& values) const {
    Row row;
    row.rowId = values.at(0).AsInt64();
    const auto firstKey = values.begin() + 1 + columns_.size();
    row.keys.assign(std::make_move_iterator(firstKey), std::make_move_iterator(values.end()));
    values.erase(firstKey, values.end());
    values.erase(values.begin());
    row.values = std::move(values);
    return row;
}

std::vector<Row> SqlRowSource::Fetch(const Row* from, bool forward, int limit,
                                     const std::vector<Match>& extra, bool inclusive) {
    if (limit <= 0) return {};
    if (!from) {
        Piece all;
        AddExtra(all, extra);
        return Run(all, forward, limit);
    }
    std::vector<Row> rows;
    for (Piece& piece : PiecesAfter(*from, forward, inclusive)) {
        AddExtra(piece, extra);
        std::vector<Row> more = Run(piece, forward, limit - static_cast<int>(rows.size()));
        std::move(more.begin(), more.end(), std::back_inserter(rows));
        if (static_cast<int>(rows.size()) >= limit) break;
    }
    return rows;
}

std::vector<Row> SqlRowSource::FetchAt(int offset, int limit) {
    return Run(Piece{}, true, limit, offset);
}

std::optional<Row> SqlRowSource::FetchRow(int64_t rowId, bool visibleOnly) {
    QString sql = SelectFrom() + " WHERE rowid = ?";
    std::vector<Variant> params{Variant(static_cast<int64_t>(rowId))};
    if (visibleOnly && !where_.isEmpty()) {
        sql += " AND (" + where_ + ")";
        params.insert(params.end(), params_.begin(), params_.end());
    }
    ResultSet result = db_.QueryNative(sql, params);
    if (result.rows.empty()) return std::nullopt;
    return ToRow(std::move(result.rows.front()));
}

int SqlRowSource::CountWhere(const Piece& where) {
    QString sql = "SELECT count(*) FROM " + table_;
    const QString condition = And(where_.isEmpty() ? QString() : "(" + where_ + ")", where.sql);
    std::vector<Variant> params = params_;
    params.insert(params.end(), where.params.begin(), where.params.end());
    if (!condition.isEmpty()) sql += " WHERE " + condition;
    ResultSet result = db_.QueryNative(sql, params);
    return result.rows.empty() ? 0 : result.rows.front().at(0).AsInteger();
}

int SqlRowSource::Count() { return CountWhere(Piece{}); }

int SqlRowSource::CountBefore(const Row& row) {
    int count = 0;
    for (const Piece& piece : PiecesAfter(row, false, false)) count += CountWhere(piece);
    return count;
}

}  // namespace qor::db
