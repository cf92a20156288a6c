#pragma once
// The tables of a session's own (a query's result), which live and die with the session, and the
// statements kept that read them. A new session has none of them: a statement that reads one of
// the lost session's is the lost link, not a table the server never had. A statement kept for one
// is of no use once it is dropped, as its name is never used again: it goes with the table, so
// that the session's kept statements do not pile up with every query opened.
#include <QByteArray>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <vector>

namespace qor::db::postgres {

class PgSessionTables {
public:
    // name: as the server holds it (folded to lower case).
    void Made(const QByteArray& name);
    // The texts of the kept statements that read the table, to be let go with it; the session holds
    // the table no more. Where it went with a lost session, nothing stands to be dropped (false).
    struct Dropped {
        bool onServer = false;
        std::vector<QByteArray> statements;
    };
    Dropped Drop(const QByteArray& name);
    // A statement kept under its text, noted for each table of the session's own it reads.
    void Kept(const QByteArray& text);
    // Every table made so far went with the old session, and every statement with it. loss: the
    // loss that took them (EADSDatabaseError::LinkLoss).
    void SessionLost(uint64_t loss);
    // The loss that took a table the statement reads; 0 where it reads none that was lost.
    uint64_t LossRead(const QByteArray& sql) const;
    bool AnyLive() const { return !live_.isEmpty(); }

private:
    QHash<QByteArray, std::vector<QByteArray>> live_;  // by table: the texts of its kept statements
    QHash<QByteArray, uint64_t> lost_;                   // by table: the loss that took it
};

// Whether the text names the table (lower case) as a whole name.
bool NamesTable(const QByteArray& lowerText, const QByteArray& name);

}  // namespace qor::db::postgres
