#pragma once
// Shared and exclusive use of the tables of one database file. Inside the process the uses
// are counted; between processes each use holds a lock on a small file per table in a hidden
// folder beside the database, so that an exclusive use can be broken neither by another cursor
// nor by another program. A crashed process leaves no lock behind: the system frees its locks.
#include "platform/db/TableUse.h"
#include <QHash>
#include <QString>
#include <memory>

namespace qor::db {

class TableLocks {
public:
    // lockFolder empty: uses are counted inside the process only (a read-only installation).
    explicit TableLocks(QString lockFolder);

    // Raises EADSDatabaseError (TableLocked) when another use stands in the way.
    std::unique_ptr<TableUse> Acquire(const QString& table, bool exclusive);
    // For a structure operation: an exclusive use, unless this process already holds the table
    // exclusively (the caller itself, as when a table reopened exclusively deletes an index);
    // then nullptr. Raises like Acquire.
    std::unique_ptr<TableUse> AcquireForStructureChange(const QString& table);
    bool HeldExclusivelyHere(const QString& table) const;
    // Whether any table is in use in this process.
    bool AnyInUse() const;

private:
    struct Counts {
        int shared = 0;
        int exclusive = 0;
        int fd = -1;  // the table's lock file, kept open between uses
    };
    // Kept alive by every use still held, so that its release always finds it.
    struct State {
        State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
        QString folder;
        QHash<QString, Counts> counts;  // by lower-case table name
        int openFiles = 0;
        void CloseFile(Counts& use);
    };
    // The table's lock file, opened when not open yet; -1 when it cannot be had.
    int LockFileOf(const QString& key, Counts& counts) const;
    std::shared_ptr<State> state_;
};

}  // namespace qor::db
