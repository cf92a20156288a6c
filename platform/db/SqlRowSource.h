#pragma once
// Rows of one SQLite table in the order of a key (an index's terms), read in keyset windows:
// every read is one or a few short statements that run to completion, ordered by the key
// terms and the row id, starting right after a known row. Opening a table of a million rows
// therefore reads one window, not the table.
#include "platform/db/RowSource.h"
#include <QString>
#include <QStringList>

namespace qor::db {

class Database;

class SqlRowSource : public RowSource {
public:
    // table and columns are SQL identifiers as they will be written (already quoted);
    // keyTerms are SQL expressions of the order (with their collation).
    SqlRowSource(Database& db, QString table, QStringList columns, QStringList keyTerms,
                 bool descending);

    // The condition every row must meet (SQL with ? parameters); empty = all rows.
    void SetConditions(const QString& where, const std::vector<Variant>& params);

    std::vector<Row> Fetch(const Row* from, bool forward, int limit,
                           const std::vector<Match>& extra = {}, bool inclusive = false) override;
    std::vector<Row> FetchAt(int offset, int limit) override;
    std::optional<Row> FetchRow(int64_t rowId, bool visibleOnly) override;
    int Count() override;
    int CountBefore(const Row& row) override;
    int KeyCount() const override { return static_cast<int>(keyTerms_.size()); }

private:
    struct Piece {
        QString sql;
        std::vector<Variant> params;
    };
    bool Ascending(bool forward) const { return descending_ ? !forward : forward; }
    QString SelectFrom() const;
    QString OrderBy(bool forward) const;
    std::vector<Piece> PiecesAfter(const Row& from, bool forward, bool inclusive) const;
    Piece Prefix(const Row& from, int count) const;
    void AddExtra(Piece& piece, const std::vector<Match>& extra) const;
    std::vector<Row> Run(const Piece& where, bool forward, int limit, int offset = 0);
    int CountWhere(const Piece& where);
    Row ToRow(std::vector<Variant>&& values) const;

    Database& db_;
    QString table_;
    QStringList columns_;
    QStringList keyTerms_;
    bool descending_ = false;
    QString where_;
    std::vector<Variant> params_;
};

}  // namespace qor::db
