#pragma once
// The file of one posting run: written to a temporary file of the run's own, hidden beside its
// target, it goes in place only once the outermost transaction that marks its lines has
// committed, whoever began that transaction; rolled back, it goes. A bookkeeper may import the
// target the moment it appears, so what is there is always a file whose lines are marked.
//
// A journal in this workstation's own state folder names the run (a random token), the database
// it ran against, the target, the file the run may replace there and the temporary file; the run
// holds it locked while it is under way. A run stopped at any moment (the program killed, a
// commit whose outcome is not known) is settled by the next run or start of this workstation
// from its journal alone: the database only answers whether the run's token was committed with
// its marks. A journal of another database, or one a run under way still holds, is left alone.
// Nothing the database holds names a file.
#include "platform/db/Database.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace qor {

class PostingExport {
public:
    // The moments after the commit at which a test may stop the run as a kill would.
    enum class Moment { Committed, InPlace };
    // Asked at each moment; false (or an exception) stops the run there: its journal and its
    // file stay for the next run to settle.
    using Checkpoint = std::function<bool(Moment moment)>;

    PostingExport();
    // Drops the temporary file and the journal unless they were handed to a transaction's end,
    // or an exception is leaving (a stopped run, settled by the next).
    ~PostingExport();
    PostingExport(const PostingExport&) = delete;
    PostingExport& operator=(const PostingExport&) = delete;

    // Starts a run of the table (its key in PostingRuns) into the target: the journal, then the
    // temporary file, empty. Notes the file the target holds now (or none): the run replaces
    // that file and no other. False, with Error(), when either cannot be made.
    bool Begin(db::Database& db, const QString& tableKey, const QString& target);
    QString TempFile() const;
    QString Token() const;
    QString Error() const { return error_; }

    // Whether the target still holds the file noted at the start, or none: false when another
    // run put a file there meanwhile.
    bool TargetAsNoted() const;
    // Why no file can take the target's place (a folder is there), or empty.
    QString TargetRefusal() const;

    // The file goes in place when db's outermost transaction commits, and goes when it is rolled
    // back; an outcome not known leaves it to the next run. False when no transaction is open.
    bool PlaceAtTheEndOf(db::Database& db, Checkpoint checkpoint);
    // Once that transaction has ended: whether the file is at its target or beside it under a
    // free name (another run's file took the target after the commit), and what to tell.
    bool Ended() const;
    bool Placed() const;
    QString Said() const;

    // Nothing of the run was marked: the temporary file and the journal go now.
    void Drop();

    // Every stopped run into this database that this workstation's journals name, settled: the
    // file in place when its marks were committed, else gone. The sentences for the log.
    static QStringList SettleStoppedRuns(db::Database& db);

    // The calls that give a new file its name without replacing one that is there by then.
    // Tests put in those of a folder that refuses hard links (FAT, exFAT, some shares).
    struct NewNameCalls {
        std::function<int(const char* from, const char* to)> renameNoReplace;  // 0, or -1 and errno
        std::function<int(const char* from, const char* to)> link;
    };
    static NewNameCalls SetNewNameCalls(NewNameCalls calls);

    struct Run;

private:
    std::shared_ptr<Run> run_;
    bool handedOver_ = false;
    QString error_;
};

}  // namespace qor
