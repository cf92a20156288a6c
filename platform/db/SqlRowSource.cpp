#include "platform/db/SqlRowSource.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include <algorithm>

namespace qor::db {

namespace {

QString And(const QString& a, const QString& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + " AND " + b;
}

// Conditions change often (a detail follows its master); every change gets a number of its own
// in the process, so that a count kept for one source is never taken for another's.
uint64_t NextConditionsVersion() {
    static uint64_t version = 0;
    return ++version;
}

// Keys of the statement texts that do not depend on a row: a select of the first rows in
// either direction, with or without an offset, the count, and the reads of one row.
enum Shape : uint64_t { SelectUp = 1, SelectDown, SelectAt, CountAll, RowAlone, RowVisible, RowWithVisibility, ScanAll, UpdatedRow };

}  // namespace

SqlRowSource::SqlRowSource(Database& db, QString table, QStringList columns, QStringList keyTerms,
                           bool descending)
    : db_(db), table_(std::move(table)), columns_(std::move(columns)),
      keyTerms_(std::move(keyTerms)), descending_(descending), conditionsVersion_(NextConditionsVersion()) {
    selectFrom_ = "SELECT rowid";
    for (const QString& column : columns_) selectFrom_ += ", " + column;
    keyColumns_.reserve(keyTerms_.size());
    for (const QString& key : keyTerms_) {
        keyColumns_.push_back(ColumnOfTerm(key));
        if (keyColumns_.back() < 0) {
            selectFrom_ += ", " + key;
            ++selectedKeys_;
        }
    }
    selectFrom_ += " FROM " + table_;
    orderForward_ = OrderText(true);
    orderBackward_ = OrderText(false);
}

void SqlRowSource::SetConditions(const QString& where, const std::vector<Variant>& params,
                                 const std::vector<Variant>& fixedKeys) {
    if (where != where_) {
        ForgetTexts();
        where_ = where;
    }
    params_ = params;
    fixedKeys_ = fixedKeys;
    conditionsVersion_ = NextConditionsVersion();
}

// What the text of the bounds depends on: per range, how many terms it limits and how many of
// them both ends hold to one value. The values themselves are parameters, so that the lines of
// one contract after another's keep the statements.
std::vector<std::pair<int, int>> SqlRowSource::BoundsShape(const std::vector<KeyBounds>& bounds) const {
    std::vector<std::pair<int, int>> shape;
    for (const KeyBounds& range : bounds) {
        const int count = LimitedTerms(range);
        shape.emplace_back(count, HeldTerms(range, count));
    }
    return shape;
}

int SqlRowSource::LimitedTerms(const KeyBounds& range) const {
    return std::min<int>({static_cast<int>(range.low.size()), static_cast<int>(range.high.size()), KeyCount()});
}

// The leading terms of the range that both ends hold to one (non-null) value.
int SqlRowSource::HeldTerms(const KeyBounds& range, int count) {
    int equal = 0;
    while (equal < count && !range.low[equal].IsNull() && range.low[equal] == range.high[equal]) ++equal;
    return equal;
}

void SqlRowSource::ForgetTexts() {
    sql_.clear();
    pieceSql_.clear();
    scanSql_.clear();
}

void SqlRowSource::SetBounds(std::vector<KeyBounds> bounds) {
    if (BoundsShape(bounds) != BoundsShape(bounds_)) ForgetTexts();
    bounds_ = std::move(bounds);
    conditionsVersion_ = NextConditionsVersion();
}

// The column a key term reads as it stands (its collation changes how it compares, not its
// value); -1 for an expression.
int SqlRowSource::ColumnOfTerm(const QString& term) const {
    for (int i = 0; i < columns_.size(); ++i) {
        const QString& column = columns_[i];
        if (term == column) return i;
        if (term.size() > column.size() && term.startsWith(column) &&
            QStringView(term).mid(column.size()).startsWith(u" COLLATE ", Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

uint64_t SqlRowSource::DataVersion() { return newsTable_.isEmpty() ? db_.DataVersion() : db_.TableVersion(newsTable_); }
uint64_t SqlRowSource::SeenDataVersion() {
    return newsTable_.isEmpty() ? db_.SeenDataVersion() : db_.SeenTableVersion(newsTable_);
}
bool SqlRowSource::RequestsBringNews() const { return db_.RequestsBringNews(); }
bool SqlRowSource::NewsOnlyWhenAsked() const { return db_.NewsOnlyWhenAsked(); }
uint64_t SqlRowSource::SeenOthersVersion() {
    return newsTable_.isEmpty() ? db_.SeenOthersVersion() : db_.SeenOthersTableVersion(newsTable_);
}
bool SqlRowSource::ReadsBringNews() const { return db_.ReadsBringNews(); }

// An engine that joins reads pays for each in exchanges with its server rather than in work.
int SqlRowSource::WindowGrowth() const { return db_.JoinsOrderedReads() ? 4 : RowSource::WindowGrowth(); }
int SqlRowSource::LargestWindow() const { return db_.JoinsOrderedReads() ? 8192 : RowSource::LargestWindow(); }

QString SqlRowSource::OrderText(bool forward) const {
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

// The value a key term is held to by the conditions or the bounds; null when none.
Variant SqlRowSource::FixedKey(int term) const {
    if (term < static_cast<int>(fixedKeys_.size()) && !fixedKeys_[term].IsNull()) return fixedKeys_[term];
    for (const KeyBounds& bounds : bounds_) {
        if (term >= static_cast<int>(std::min(bounds.low.size(), bounds.high.size()))) continue;
        bool fixed = true;
        for (int i = 0; i <= term && fixed; ++i)
            fixed = !bounds.low[i].IsNull() && bounds.low[i] == bounds.high[i];
        if (fixed) return bounds.low[term];
    }
    return Variant();
}

// The rows after `from` split into disjoint conditions, nearest first: rows with the whole key
// equal and a later row id, then rows that share a shorter prefix and come later on the next
// term. Each piece is a plain range on the index, and nulls (the lowest values) get pieces of
// their own instead of ORs that would defeat the index. A term the conditions hold to the
// row's own value has no rows beyond it, so its pieces are left out. Inclusive, the rows with
// the prefix and those after its last term are one range ("term >= value"): a search for the
// nearest row is then one statement.
std::vector<SqlRowSource::Piece> SqlRowSource::PiecesAfter(const Row& from, bool forward,
                                                           bool inclusive) const {
    std::vector<Piece> pieces;
    const int given = std::min<int>(static_cast<int>(from.keys.size()), KeyCount());
    const bool ascending = Ascending(forward);
    int further = given - 1;  // the last term whose later values are still to be added
    if (inclusive) {
        const Variant* last = given > 0 ? &from.keys[given - 1] : nullptr;
        if (last && !last->IsNull() && !(*last == FixedKey(given - 1))) {
            const QString& term = keyTerms_[given - 1];
            Piece piece = Prefix(from, given - 1);
            piece.sql = And(piece.sql, term + (ascending ? " >= ?" : " <= ?"));
            piece.params.push_back(*last);
            pieces.push_back(piece);
            if (!ascending) {
                Piece nulls = Prefix(from, given - 1);
                nulls.sql = And(nulls.sql, term + " IS NULL");
                pieces.push_back(nulls);
            }
            further = given - 2;
        } else {
            pieces.push_back(Prefix(from, given));
        }
    } else if (given == KeyCount()) {
        Piece piece = Prefix(from, given);
        piece.sql = And(piece.sql, ascending ? "rowid > ?" : "rowid < ?");
        piece.params.push_back(Variant(static_cast<int64_t>(from.rowId)));
        pieces.push_back(piece);
    }
    for (int j = further; j >= 0; --j) {
        const Variant& value = from.keys[j];
        if (!value.IsNull() && value == FixedKey(j)) continue;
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
        // The collation goes on the column side, where either engine applies it to the comparison;
        // a key term that has it already is not given it twice.
        const QString collate = match.caseInsensitive ? " COLLATE NOCASE" : QString();
        const bool collated = target.endsWith(collate, Qt::CaseInsensitive);
        if (match.value.IsNull()) {
            piece.sql = And(piece.sql, target + " IS NULL");
        } else if (match.op == Match::StartsWith) {
            const QString text = match.value.AsString();
            piece.sql = And(piece.sql, "substr(" + target + ", 1, ?)" + collate + " = ?");
            piece.params.push_back(Variant(static_cast<int>(text.size())));
            piece.params.push_back(Variant(text));
        } else {
            piece.sql = And(piece.sql, target + (collated ? QString() : collate) + " = ?");
            piece.params.push_back(match.value);
        }
    }
}

// The bounds as SQL. Terms both ends hold to one value become equalities; the rest compare as
// tuples. A walk that goes on from a row must seek the index from that row, not from the
// bound behind it (which would make every window start over at the range's beginning): the
// bound on the side the walk comes from is kept as a check the index cannot use.
QString SqlRowSource::BoundsSql(Seek seek, std::vector<Variant>& params, bool wantText) const {
    QString sql;
    auto add = [&](const QString& condition) {
        if (wantText) sql = And(sql, condition);
    };
    for (const KeyBounds& bounds : bounds_) {
        const int count = LimitedTerms(bounds);
        const int equal = HeldTerms(bounds, count);
        for (int term = 0; term < equal; ++term) {
            add(keyTerms_[term] + " = ?");
            params.push_back(bounds.low[term]);
        }
        if (equal == count) continue;
        const QStringList terms = wantText ? keyTerms_.mid(equal, count - equal) : QStringList();
        const QString tuple = terms.size() == 1 ? terms[0] : "(" + terms.join(", ") + ")";
        const QString marks = terms.size() == 1 ? "?" : "(" + QStringList(terms.size(), "?").join(", ") + ")";
        auto side = [&](const char* op, const std::vector<Variant>& values, bool checkOnly) {
            if (wantText) {
                const QString condition = tuple + op + marks;
                add(checkOnly ? "(" + condition + ") IS TRUE" : condition);
            }
            params.insert(params.end(), values.begin() + equal, values.begin() + count);
        };
        side(" >= ", bounds.low, seek == Seek::FromRowUp);
        side(" <= ", bounds.high, seek == Seek::FromRowDown);
    }
    return sql;
}

// The whole condition of a statement and its parameters in order; without wantText only the
// parameters (for a statement whose text is kept).
QString SqlRowSource::Condition(const Piece& where, Seek seek, std::vector<Variant>& params, bool wantText) const {
    params = params_;
    QString condition = where_.isEmpty() || !wantText ? QString() : "(" + where_ + ")";
    condition = And(condition, BoundsSql(seek, params, wantText));
    condition = And(condition, where.sql);
    params.insert(params.end(), where.params.begin(), where.params.end());
    return condition;
}

const QString& SqlRowSource::CachedSql(uint64_t key, const std::function<QString()>& build) {
    auto found = sql_.find(key);
    if (found == sql_.end()) found = sql_.insert(key, build());
    return *found;
}

QString SqlRowSource::RunSql(const Piece& where, bool forward, int limit, Seek seek, int offset,
                            std::vector<Variant>& params) {
    auto build = [&] {
        std::vector<Variant> unused;
        const QString condition = Condition(where, seek, unused, true);
        QString sql = selectFrom_;
        if (!condition.isEmpty()) sql += " WHERE " + condition;
        sql += OrderBy(forward) + " LIMIT ?";
        if (offset > 0) sql += " OFFSET ?";
        return sql;
    };
    Condition(where, seek, params, false);
    params.push_back(Variant(limit));
    if (offset > 0) params.push_back(Variant(offset));
    QString text;
    if (where.sql.isEmpty() && seek == Seek::Bounds) {
        text = CachedSql(offset > 0 ? SelectAt : forward ? SelectUp : SelectDown, build);
    } else {
        // A walk on from a row asks the same few shapes over and over, with other values.
        const PieceShape shape{static_cast<int>(seek) * 4 + (forward ? 2 : 0) + (offset > 0 ? 1 : 0), where.sql};
        auto found = pieceSql_.find(shape);
        if (found == pieceSql_.end()) {
            constexpr int keptPieceTexts = 64;
            if (pieceSql_.size() >= keptPieceTexts) pieceSql_.clear();
            found = pieceSql_.insert(shape, build());
        }
        text = *found;
    }
    return text;
}

std::vector<Row> SqlRowSource::Run(const Piece& where, bool forward, int limit, Seek seek, int offset) {
    std::vector<Variant> params;
    const QString text = RunSql(where, forward, limit, seek, offset, params);
    return ReadRows(text, params, nullptr, limit);
}

// The pieces of a walk on from a row as one statement, nearest first: each piece is its own
// ordered, limited read, and the rows of the next are wanted only where the earlier ones fall
// short, which the outer limit gives. A read of one piece's shape stays a plain range on the
// index.
std::vector<Row> SqlRowSource::RunJoined(std::vector<Piece>& pieces, bool forward, int limit, Seek seek) {
    std::vector<Variant> params;
    QString text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::vector<Variant> own;
        const QString piece = RunSql(pieces[i], forward, limit, seek, 0, own);
        if (i > 0) text += " UNION ALL ";
        text += "SELECT * FROM (" + piece + ") AS piece" + QString::number(i);
        params.insert(params.end(), own.begin(), own.end());
    }
    text += " LIMIT ?";
    params.push_back(Variant(limit));
    return ReadRows(text, params, nullptr, limit);
}

bool SqlRowSource::PrimeFirstRows(int limit) {
    primed_.reset();
    std::vector<Variant> params;
    const QString text = RunSql(Piece{}, true, limit, Seek::Bounds, 0, params);
    bool structureKept = false;
    std::vector<Row> rows = ReadRows(text, params, nullptr, limit, &structureKept);
    if (!structureKept) return false;
    primed_ = Primed{std::move(rows), limit, conditionsVersion_, SeenDataVersion()};
    return true;
}

// The primed rows answer only the read they were made for, under the same conditions, with
// nothing changed since; the next read of rows drops them in any case.
std::optional<std::vector<Row>> SqlRowSource::TakePrimed(const Row* from, bool forward, int limit,
                                                         const std::vector<Match>& extra, bool inclusive) {
    std::optional<Primed> primed = std::exchange(primed_, std::nullopt);
    if (!primed || from || !forward || inclusive || !extra.empty() || limit != primed->limit ||
        primed->conditions != conditionsVersion_ || primed->dataVersion != SeenDataVersion())
        return std::nullopt;
    return std::move(primed->rows);
}

// A walk reads window after window of like rows: the lists of the window it left are reused.
// Their values go now, as they would with the rows.
void SqlRowSource::Recycle(std::vector<Row>&& rows) {
    if (rows.size() <= spare_.size()) return;
    for (Row& row : rows) {
        row.values.clear();
        row.keys.clear();
        row.unread.reset();
    }
    spare_ = std::move(rows);
}

Row SqlRowSource::SpareRow() {
    if (spare_.empty()) return Row();
    Row row = std::move(spare_.back());
    spare_.pop_back();
    return row;
}

// Each row is built as the statement stands on it: row id, columns, then the key terms that
// are not plain columns (and, for a read with its visibility, one more column, which the
// caller takes). A key term that is a column shares the column's value instead of being read
// and converted twice.
// expected: how many rows the read may give at most, so that the list does not grow step by step.
std::vector<Row> SqlRowSource::ReadRows(const QString& sql, const std::vector<Variant>& params,
                                        std::vector<bool>* visible, int expected, bool* structureKept) {
    written_.reset();
    std::vector<Row> rows;
    constexpr int reservedRowsAtMost = 1024;
    rows.reserve(static_cast<size_t>(std::clamp(expected, 1, reservedRowsAtMost)));
    const std::function<void(const RowReader&)> take = Taker(rows, visible);
    if (structureKept) *structureKept = db_.QueryNativeRowsEachIfStructureKept(sql, params, take);
    else db_.QueryNativeRowsEach(sql, params, take);
    return rows;
}

std::function<void(const RowReader&)> SqlRowSource::Taker(std::vector<Row>& rows, std::vector<bool>* visible) {
    const bool unread = unread_ && !visible;
    return [this, &rows, visible, unread](const RowReader& reader) {
        Row& row = rows.emplace_back(SpareRow());
        if (unread) {
            if (std::shared_ptr<const KeptRows> kept = reader.Keep()) {
                row.rowId = reader.Column(0).AsInt64();
                row.unread = std::move(kept);
                row.unreadRow = reader.Index();
                return;
            }
        }
        Fill(row, reader);
        if (visible) {
            const int columns = static_cast<int>(columns_.size());
            visible->push_back(reader.Column(1 + columns + selectedKeys_).AsInteger() != 0);
        }
    };
}

void SqlRowSource::Fill(Row& row, const RowReader& reader) const {
    const int columns = static_cast<int>(columns_.size());
    const int keys = KeyCount();
    row.rowId = reader.Column(0).AsInt64();
    row.values.reserve(columns + spareSlots_);
    for (int column = 1; column <= columns; ++column) row.values.push_back(reader.Column(column));
    row.keys.reserve(keys);
    int selected = 1 + columns;
    for (int key = 0; key < keys; ++key) {
        const int column = keyColumns_[key];
        row.keys.push_back(column >= 0 ? row.values[column] : reader.Column(selected++));
    }
}

// An unread row is converted from the read it kept, as Fill would have at the time.
void SqlRowSource::Complete(Row& row) {
    if (!row.unread) return;
    class KeptRow : public RowReader {
    public:
        KeptRow(const KeptRows& rows, int index, int count) : rows_(rows), index_(index), count_(count) {}
        int ColumnCount() const override { return count_; }
        Variant Column(int column) const override { return rows_.Column(index_, column); }

    private:
        const KeptRows& rows_;
        int index_;
        int count_;
    };
    const std::shared_ptr<const KeptRows> kept = std::move(row.unread);
    row.unread.reset();
    Fill(row, KeptRow(*kept, row.unreadRow, 1 + static_cast<int>(columns_.size()) + selectedKeys_));
}

// A walk's windows: the engine may keep the read and leave each row to be converted once the
// walk reaches it.
std::vector<Row> SqlRowSource::FetchUnread(const Row* from, bool forward, int limit) {
    const bool before = std::exchange(unread_, true);
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{unread_, before};
    return Fetch(from, forward, limit);
}

std::vector<Row> SqlRowSource::Fetch(const Row* from, bool forward, int limit,
                                     const std::vector<Match>& extra, bool inclusive) {
    if (limit <= 0) return {};
    if (primed_) {
        if (std::optional<std::vector<Row>> rows = TakePrimed(from, forward, limit, extra, inclusive)) return std::move(*rows);
    }
    if (!from) {
        Piece all;
        AddExtra(all, extra);
        return Run(all, forward, limit, Seek::Bounds);
    }
    const Seek seek = Ascending(forward) ? Seek::FromRowUp : Seek::FromRowDown;
    std::vector<Piece> pieces = PiecesAfter(*from, forward, inclusive);
    if (pieces.size() > 1 && db_.JoinsOrderedReads()) {
        for (Piece& piece : pieces) AddExtra(piece, extra);
        return RunJoined(pieces, forward, limit, seek);
    }
    std::vector<Row> rows;
    for (Piece& piece : pieces) {
        AddExtra(piece, extra);
        std::vector<Row> more = Run(piece, forward, limit - static_cast<int>(rows.size()), seek);
        if (rows.empty()) rows = std::move(more);
        else std::move(more.begin(), more.end(), std::back_inserter(rows));
        if (static_cast<int>(rows.size()) >= limit) break;
    }
    return rows;
}

std::vector<Row> SqlRowSource::FetchAt(int offset, int limit) {
    return Run(Piece{}, true, limit, Seek::Bounds, offset);
}

std::optional<Row> SqlRowSource::FetchRow(int64_t rowId, bool visibleOnly) {
    std::vector<Variant> params{Variant(static_cast<int64_t>(rowId))};
    if (visibleOnly) {
        std::vector<Variant> conditionParams;
        Condition(Piece{}, Seek::Bounds, conditionParams, false);
        params.insert(params.end(), conditionParams.begin(), conditionParams.end());
    }
    const QString& sql = CachedSql(visibleOnly ? RowVisible : RowAlone, [&] {
        std::vector<Variant> unused;
        const QString condition = visibleOnly ? Condition(Piece{}, Seek::Bounds, unused, true) : QString();
        return selectFrom_ + " WHERE rowid = ?" + (condition.isEmpty() ? QString() : " AND (" + condition + ")");
    });
    std::vector<Row> found = ReadRows(sql, params);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

// Whether a row meets the conditions, as a column read with it.
QString SqlRowSource::VisibilityColumn() const {
    std::vector<Variant> unused;
    const QString condition = Condition(Piece{}, Seek::Bounds, unused, true);
    return condition.isEmpty() ? QString("1") : "((" + condition + ") IS TRUE)";
}

int SqlRowSource::UpdateRow(const QString& updateSql, const std::vector<Variant>& params, int64_t rowId) {
    written_.reset();
    if (!db_.ReturnsWrittenRows()) return db_.ExecuteNative(updateSql, params);
    return WriteReturning(updateSql, params, rowId);
}

int64_t SqlRowSource::InsertRow(const QString& insertSql, const std::vector<Variant>& params) {
    written_.reset();
    if (!db_.ReturnsWrittenRows()) {
        db_.ExecuteNative(insertSql, params);
        return db_.LastInsertId();
    }
    const int inserted = WriteReturning(insertSql, params, 0);
    if (written_) return written_->row.rowId;
    // Stored where the link was lost before the row came back: the engine still tells its row id.
    if (inserted == 1 && db_.LastInsertId() > 0) return db_.LastInsertId();
    throw EDatabaseError("The database did not hand back the inserted row of " + table_);
}

int SqlRowSource::WriteReturning(const QString& writeSql, const std::vector<Variant>& params, int64_t rowId) {
    const qsizetype from = selectFrom_.lastIndexOf(" FROM ");
    const QString& sql = CachedSql(UpdatedRow, [&] {
        return " RETURNING " + selectFrom_.mid(7, from - 7) + ", " + VisibilityColumn();
    });
    std::vector<Variant> all;
    Condition(Piece{}, Seek::Bounds, all, false);
    all.insert(all.begin(), params.begin(), params.end());
    std::vector<Row> rows;
    std::vector<bool> visibility;
    const int updated = db_.ExecuteNativeReturning(writeSql + sql, all, Taker(rows, &visibility));
    if (rows.size() == 1 && (rowId == 0 || rows.front().rowId == rowId))
        written_ = Written{std::move(rows.front()), visibility.front(), conditionsVersion_, SeenDataVersion()};
    return updated;
}

// One read that tells both the row's values and whether it meets the conditions; none for the
// row an update just handed back while nothing changed since.
std::optional<Row> SqlRowSource::FetchRow(int64_t rowId, bool* visible) {
    if (std::optional<Written> written = std::exchange(written_, std::nullopt);
        written && written->row.rowId == rowId && written->conditions == conditionsVersion_ &&
        written->dataVersion == SeenDataVersion()) {
        *visible = written->visible;
        return std::move(written->row);
    }
    std::vector<Variant> params;
    Condition(Piece{}, Seek::Bounds, params, false);
    params.push_back(Variant(static_cast<int64_t>(rowId)));
    const QString& sql = CachedSql(RowWithVisibility, [&] {
        QString select = selectFrom_;
        select.insert(select.lastIndexOf(" FROM "), ", " + VisibilityColumn());
        return select + " WHERE rowid = ?";
    });
    std::vector<bool> visibility;
    std::vector<Row> found = ReadRows(sql, params, &visibility);
    if (found.empty()) return std::nullopt;
    *visible = visibility.front();
    return std::move(found.front());
}

int SqlRowSource::CountWhere(const Piece& where, Seek seek) {
    std::vector<Variant> params;
    auto build = [&] {
        std::vector<Variant> unused;
        const QString condition = Condition(where, seek, unused, true);
        return "SELECT count(*) FROM " + table_ + (condition.isEmpty() ? QString() : " WHERE " + condition);
    };
    Condition(where, seek, params, false);
    const QString text = where.sql.isEmpty() && seek == Seek::Bounds ? CachedSql(CountAll, build) : build();
    const std::vector<std::vector<Variant>> found = db_.QueryNativeRows(text, params);
    return found.empty() ? 0 : found.front().at(0).AsInteger();
}

int SqlRowSource::Count() { return CountWhere(Piece{}, Seek::Bounds); }

// In the table's own order, which needs neither the index nor a sort. wanted: the columns to
// read; nullptr for all.
QString SqlRowSource::ScanSql(const std::vector<bool>* wanted) {
    auto build = [&] {
        std::vector<Variant> unused;
        const QString condition = Condition(Piece{}, Seek::Bounds, unused, true);
        QString select = "SELECT rowid";
        for (int i = 0; i < columns_.size(); ++i)
            if (!wanted || (i < static_cast<int>(wanted->size()) && (*wanted)[i])) select += ", " + columns_[i];
        return select + " FROM " + table_ + (condition.isEmpty() ? QString() : " WHERE " + condition);
    };
    if (!wanted) return CachedSql(ScanAll, build);
    QString shape(columns_.size(), u'0');
    for (int i = 0; i < columns_.size() && i < static_cast<int>(wanted->size()); ++i)
        if ((*wanted)[i]) shape[i] = u'1';
    auto found = scanSql_.find(shape);
    if (found == scanSql_.end()) found = scanSql_.insert(shape, build());
    return *found;
}

void SqlRowSource::Scan(const std::function<bool(const RowReader& row)>& visit) {
    std::vector<Variant> params;
    Condition(Piece{}, Seek::Bounds, params, false);
    db_.QueryNativeEach(ScanSql(nullptr), params, visit);
}

void SqlRowSource::ScanColumns(const std::vector<bool>& wanted,
                               const std::function<bool(const RowReader& row)>& visit) {
    if (wanted.empty()) {
        Scan(visit);
        return;
    }
    // Where each column of the table is in the narrower result; -1 when it is not read.
    std::vector<int> place(columns_.size() + 1, -1);
    place[0] = 0;
    int next = 1;
    for (int i = 0; i < columns_.size(); ++i)
        if (i < static_cast<int>(wanted.size()) && wanted[i]) place[i + 1] = next++;
    class SomeColumns : public RowReader {
    public:
        explicit SomeColumns(const std::vector<int>& place) : place_(place) {}
        const RowReader* read = nullptr;
        int ColumnCount() const override { return static_cast<int>(place_.size()); }
        Variant Column(int column) const override {
            return HasColumn(column) ? read->Column(place_[column]) : Variant();
        }
        bool HasColumn(int column) const override {
            return column >= 0 && column < ColumnCount() && place_[column] >= 0;
        }

    private:
        const std::vector<int>& place_;
    };
    SomeColumns row(place);
    std::vector<Variant> params;
    Condition(Piece{}, Seek::Bounds, params, false);
    db_.QueryNativeEach(ScanSql(&wanted), params, [&](const RowReader& read) {
        row.read = &read;
        return visit(row);
    });
}

int SqlRowSource::CountBefore(const Row& row) {
    const Seek seek = Ascending(false) ? Seek::FromRowUp : Seek::FromRowDown;
    int count = 0;
    for (const Piece& piece : PiecesAfter(row, false, false)) count += CountWhere(piece, seek);
    return count;
}

}  // namespace qor::db
