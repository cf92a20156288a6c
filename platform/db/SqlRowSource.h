#pragma once
// Rows of one SQLite table in the order of a key (an index's terms), read in keyset windows:
// every read is one or a few short statements that run to completion, ordered by the key
// terms and the row id, starting right after a known row. Opening a table of a million rows
// therefore reads one window, not the table.
#include "platform/db/RowSource.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace qor::db {

class Database;

// Limits on the first key terms: rows whose key tuple lies between low and high (both
// inclusive, stored form).
struct KeyBounds {
    std::vector<Variant> low;
    std::vector<Variant> high;
    bool operator==(const KeyBounds&) const = default;
};

class SqlRowSource : public RowSource {
public:
    // table and columns are SQL identifiers as they will be written (already quoted);
    // keyTerms are SQL expressions of the order (with their collation).
    SqlRowSource(Database& db, QString table, QStringList columns, QStringList keyTerms,
                 bool descending);

    // The condition every row must meet (SQL with ? parameters); empty = all rows.
    // fixedKeys: the values the condition holds the leading key terms to (stored form), so that
    // a walk need not look beyond them.
    void SetConditions(const QString& where, const std::vector<Variant>& params,
                       const std::vector<Variant>& fixedKeys = {});
    bool ReadsFrom(const Database& db) const { return &db_ == &db; }
    // Room each row keeps for the data set's calculated slots, so that making it the current
    // record does not move its values.
    void SetSpareSlots(int count) { spareSlots_ = count; }
    // Ranges on the key; every row must lie within each of them.
    void SetBounds(std::vector<KeyBounds> bounds);

    // Reads the first rows as Fetch(nullptr, true, limit) will ask for them next, in one read
    // with the database's check that the structure is the one the definitions describe; false
    // when it changed (nothing is kept). The rows serve that Fetch while nothing changed.
    bool PrimeFirstRows(int limit);

    // Whether the source's rows are those of the table as written (quoted as the source has it).
    bool ReadsTable(const QString& sqlTable) const { return table_ == sqlTable; }
    // An update of one row of the table (ending in its WHERE) run so that the engine hands the
    // row back as written, with whether it meets the conditions, where the engine can: the
    // next FetchRow of it with its visibility then costs no read. The rows it changed.
    int UpdateRow(const QString& updateSql, const std::vector<Variant>& params, int64_t rowId);
    // The same for an insert into the table; the new row's id.
    int64_t InsertRow(const QString& insertSql, const std::vector<Variant>& params);

    std::vector<Row> Fetch(const Row* from, bool forward, int limit,
                           const std::vector<Match>& extra = {}, bool inclusive = false) override;
    std::vector<Row> FetchAt(int offset, int limit) override;
    std::vector<Row> FetchUnread(const Row* from, bool forward, int limit) override;
    void Complete(Row& row) override;
    std::optional<Row> FetchRow(int64_t rowId, bool visibleOnly) override;
    std::optional<Row> FetchRow(int64_t rowId, bool* visible) override;
    int Count() override;
    void Scan(const std::function<bool(const RowReader& row)>& visit) override;
    void ScanColumns(const std::vector<bool>& wanted,
                     const std::function<bool(const RowReader& row)>& visit) override;
    void Recycle(std::vector<Row>&& rows) override;
    int CountBefore(const Row& row) override;
    int KeyCount() const override { return static_cast<int>(keyTerms_.size()); }
    uint64_t DataVersion() override;
    uint64_t SeenDataVersion() override;
    bool RequestsBringNews() const override;
    bool NewsOnlyWhenAsked() const override;
    uint64_t SeenOthersVersion() override;
    bool ReadsBringNews() const override;
    // The dictionary table whose rows these are, whose own versions the source's then are (see
    // Database::TableVersion); empty for rows of any other kind (a query's result).
    void SetNewsTable(const QString& table) { newsTable_ = table; }
    uint64_t ConditionsVersion() const override { return conditionsVersion_; }
    int WindowGrowth() const override;
    int LargestWindow() const override;

private:
    // The write with the RETURNING of the row and its visibility (kept for the next FetchRow of it
    // when it is rowId, or any row when rowId is 0); the rows it changed.
    int WriteReturning(const QString& writeSql, const std::vector<Variant>& params, int64_t rowId);
    struct Piece {
        QString sql;
        std::vector<Variant> params;
    };
    // Which side of the bounds the walk starts from; that side is checked but not used to seek.
    enum class Seek { Bounds, FromRowUp, FromRowDown };
    bool Ascending(bool forward) const { return descending_ ? !forward : forward; }
    QString OrderText(bool forward) const;
    int ColumnOfTerm(const QString& term) const;
    const QString& OrderBy(bool forward) const { return forward ? orderForward_ : orderBackward_; }
    std::vector<std::pair<int, int>> BoundsShape(const std::vector<KeyBounds>& bounds) const;
    int LimitedTerms(const KeyBounds& range) const;
    static int HeldTerms(const KeyBounds& range, int count);
    void ForgetTexts();
    std::vector<Piece> PiecesAfter(const Row& from, bool forward, bool inclusive) const;
    Piece Prefix(const Row& from, int count) const;
    void AddExtra(Piece& piece, const std::vector<Match>& extra) const;
    Variant FixedKey(int term) const;
    QString ScanSql(const std::vector<bool>* wanted);
    QString Condition(const Piece& where, Seek seek, std::vector<Variant>& params, bool wantText) const;
    QString BoundsSql(Seek seek, std::vector<Variant>& params, bool wantText) const;
    const QString& CachedSql(uint64_t key, const std::function<QString()>& build);
    QString RunSql(const Piece& where, bool forward, int limit, Seek seek, int offset, std::vector<Variant>& params);
    std::vector<Row> Run(const Piece& where, bool forward, int limit, Seek seek, int offset = 0);
    std::vector<Row> RunJoined(std::vector<Piece>& pieces, bool forward, int limit, Seek seek);
    int CountWhere(const Piece& where, Seek seek);
    Row SpareRow();
    std::function<void(const RowReader&)> Taker(std::vector<Row>& rows, std::vector<bool>* visible);
    void Fill(Row& row, const RowReader& reader) const;
    QString VisibilityColumn() const;
    std::vector<Row> ReadRows(const QString& sql, const std::vector<Variant>& params,
                              std::vector<bool>* visible = nullptr, int expected = 1,
                              bool* structureKept = nullptr);
    std::optional<std::vector<Row>> TakePrimed(const Row* from, bool forward, int limit,
                                               const std::vector<Match>& extra, bool inclusive);

    Database& db_;
    QString table_;
    QString newsTable_;
    QStringList columns_;
    QStringList keyTerms_;
    bool descending_ = false;
    int spareSlots_ = 0;
    QString where_;
    std::vector<Variant> params_;
    std::vector<Variant> fixedKeys_;
    std::vector<KeyBounds> bounds_;
    uint64_t conditionsVersion_ = 0;
    std::vector<int> keyColumns_;  // per key term, the column it reads, or -1 when it is selected itself
    int selectedKeys_ = 0;
    QString selectFrom_;  // the select list and table of every read
    QString orderForward_;   // the order of a forward walk, and of a backward one
    QString orderBackward_;
    QHash<uint64_t, QString> sql_;  // statement texts that depend on no row, for the current conditions
    // The way a walk on from a row reads (seek, direction, offset) and its own condition.
    using PieceShape = std::pair<int, QString>;
    QHash<PieceShape, QString> pieceSql_;  // statement texts of walks on from a row, by their shape
    QHash<QString, QString> scanSql_;   // texts of scans of some columns, by the columns read
    std::vector<Row> spare_;  // rows given back, whose lists keep their room for the next reads
    bool unread_ = false;     // the reads under way may leave their rows unread
    struct Primed {
        std::vector<Row> rows;
        int limit = 0;
        uint64_t conditions = 0;
        uint64_t dataVersion = 0;
    };
    std::optional<Primed> primed_;
    struct Written {
        Row row;
        bool visible = false;
        uint64_t conditions = 0;
        uint64_t dataVersion = 0;
    };
    std::optional<Written> written_;  // the row an update handed back
};

}  // namespace qor::db
