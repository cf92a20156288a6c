#include "records/PostingExport.h"
#include "foundation/Qorstatus.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ProgramFolder.h"
#include "records/BookkeepingHeld.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

namespace {

const QString kJournalSuffix = QStringLiteral(".posting");

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString JournalFolder() { return QDir(UserStateFolder()).filePath(QStringLiteral("posting-runs")); }

struct FileId {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const QString& path) {
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino};
}

PostingExport::NewNameCalls& Calls() {
    static PostingExport::NewNameCalls calls{
        [](const char* from, const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
        [](const char* from, const char* to) { return ::link(from, to); }};
    return calls;
}

bool Unsupported(int code) { return code == EINVAL || code == ENOSYS || code == ENOTSUP || code == EOPNOTSUPP; }

// Gives the file the new name only where none is: 0, EEXIST when a file is there, else the
// system's reason. In one step where the file system can; else by a second name, which fails
// when a file is there; in a folder without hard links, by a look and a rename.
int NewName(const QByteArray& from, const QByteArray& to) {
    if (Calls().renameNoReplace(from.constData(), to.constData()) == 0) return 0;
    if (!Unsupported(errno)) return errno;
    if (Calls().link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && !Unsupported(errno)) return errno;
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

void SyncFolderOf(const QString& path) {
    const int folder = ::open(Native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

bool WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += written;
    }
    return ::fsync(fd) == 0;
}

QByteArray ReadAll(int fd) {
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t read = ::read(fd, chunk, sizeof chunk);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return bytes;
        bytes.append(chunk, read);
    }
}

// Whether the run's token was committed with its marks; raises when the database cannot say.
bool MarksCommitted(db::Database& db, const QString& table, const QString& token) {
    if (!db.TableExists(held::kRunsTable)) return false;
    const auto rows = db.QueryNativeRows(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE XactionTable = ? AND Token = ?").arg(held::kRunsTable),
        {Variant(table), Variant(token)});
    return !rows.empty() && rows.front().front().AsInt64() > 0;
}

}  // namespace

struct PostingExport::Run {
    QString token;
    QString database;
    QString table;
    QString target;
    QString temp;
    QString journal;
    FileId noted;  // the file the run may replace, or none
    int lock = -1;  // the journal, locked while the run is under way
    // Once the outermost transaction has ended:
    bool ended = false;
    bool placed = false;      // at the target
    bool placedBeside = false;  // under a free name beside it
    QString said;
    bool tellLater = false;  // the run has returned: what there is to say goes to the log

    ~Run() { Unlock(); }

    void Unlock() {
        if (lock >= 0) ::close(lock);
        lock = -1;
    }

    QByteArray Journal() const {
        QJsonObject json{{"token", token}, {"database", database}, {"table", table},
                         {"target", target}, {"temp", temp}, {"replaces", noted.exists}};
        if (noted.exists) {
            json.insert("device", QString::number(quint64(noted.device)));
            json.insert("inode", QString::number(quint64(noted.inode)));
        }
        return QJsonDocument(json).toJson(QJsonDocument::Compact);
    }

    bool ReadJournal(const QByteArray& bytes) {
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        token = json.value("token").toString();
        database = json.value("database").toString();
        table = json.value("table").toString();
        target = json.value("target").toString();
        temp = json.value("temp").toString();
        noted.exists = json.value("replaces").toBool();
        noted.device = dev_t(json.value("device").toString().toULongLong());
        noted.inode = ino_t(json.value("inode").toString().toULongLong());
        // The file a journal may touch is the temporary file beside its own target, by its own name.
        return !token.isEmpty() && !target.isEmpty() &&
               temp == QFileInfo(target).dir().filePath(QLatin1Char('.') + QFileInfo(target).fileName() +
                                                        QLatin1Char('.') + token);
    }

    // The temporary file, and what a write into it that was stopped leaves beside it.
    void RemoveTemp() const {
        const QFileInfo info(temp);
        const QString partial = QLatin1Char('.') + info.fileName() + QStringLiteral(".??????");
        for (const QString& name : info.dir().entryList({partial}, QDir::Files | QDir::Hidden | QDir::System))
            ::unlink(Native(info.dir().filePath(name)).constData());
        ::unlink(Native(temp).constData());
    }

    // Nothing of the run stays.
    void Forget() {
        RemoveTemp();
        ::unlink(Native(journal).constData());
        Unlock();
    }

    // The run is settled; its journal goes.
    void Finish() {
        ::unlink(Native(journal).constData());
        Unlock();
    }

    // The marks are committed: the file goes over the one noted, or where there is none. A file
    // that another run put there meanwhile is not replaced: this one goes beside it under a free
    // name. Empty when put in place.
    QString Place() {
        const QByteArray from = Native(temp);
        struct stat info {};
        if (::lstat(from.constData(), &info) != 0) {
            placed = QFileInfo::exists(target);  // put in place by a run stopped before its journal went
            return QString();
        }
        const FileId now = IdOf(target);
        int code = EEXIST;
        if (!now.exists)
            code = NewName(from, Native(target));
        else if (noted.exists && now == noted)
            code = std::rename(from.constData(), Native(target).constData()) == 0 ? 0 : errno;
        if (code == 0) {
            SyncFolderOf(target);
            placed = true;
            return QString();
        }
        for (int tries = 0; code == EEXIST && tries < 10; ++tries) {
            const QString free = UnusedFileName(target);
            code = NewName(from, Native(free));
            if (code == 0) {
                SyncFolderOf(free);
                placedBeside = true;
                return "Another posting run put a file at " + target + " after this run's lines were marked posted; " +
                       "this run's posting file is " + free + ".";
            }
        }
        return "Unable to put the posting file in place: " + target + ": " + SystemErrorText(code) +
               "; its lines are marked posted, and the next posting run puts it in place.";
    }

    // The end of the outermost transaction that marks the run's lines. An exception leaving
    // meanwhile stops the run as a kill would: its journal says what the next run does.
    void End(db::Database::TransactionEnd end, const Checkpoint& checkpoint) noexcept {
        ended = true;
        try {
            if (end == db::Database::TransactionEnd::Unknown) {
                said = QStringLiteral("Whether the lines were marked posted could not be found out: the next posting "
                                      "run puts the posting file in place if they were.");
            } else if (end == db::Database::TransactionEnd::RolledBack) {
                if (std::uncaught_exceptions() == 0) Forget();
            } else if (!checkpoint || checkpoint(Moment::Committed)) {
                said = Place();
                if ((placed || placedBeside) && (!checkpoint || checkpoint(Moment::InPlace))) Finish();
            }
        } catch (...) {
        }
        Unlock();
        if (tellLater && !said.isEmpty()) ShowLogMessage(said);
    }
};

PostingExport::PostingExport() = default;

PostingExport::~PostingExport() {
    if (!run_) return;
    if (handedOver_) {
        run_->tellLater = !run_->ended;
    } else if (std::uncaught_exceptions() == 0) {
        run_->Forget();
    }
}

bool PostingExport::Begin(db::Database& db, const QString& tableKey, const QString& target) {
    if (sodium_init() < 0) {
        error_ = QStringLiteral("Unable to start the posting run: no source of random numbers");
        return false;
    }
    auto run = std::make_shared<Run>();
    // Unguessable: a row the data role writes cannot pass for a run's committed marks.
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    run->token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
    run->database = db.FilePath();
    run->table = tableKey;
    run->target = target;
    run->temp = QFileInfo(target).dir().filePath(QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('.') +
                                                 run->token);
    run->noted = IdOf(target);
    const QString folder = JournalFolder();
    run->journal = QDir(folder).filePath(run->token + kJournalSuffix);
    const auto fail = [this](const QString& what, int code) {
        error_ = "Unable to write " + what + " (" + SystemErrorText(code) + ")";
        return false;
    };
    // Locked before it has its name, so that no settler ever finds the journal of a run under way
    // unlocked; written whole before the temporary file exists, so that this file is never left
    // without a journal naming it.
    QDir().mkpath(folder);
    const QString writing = QDir(folder).filePath(QLatin1Char('.') + run->token + QStringLiteral(".new"));
    run->lock = ::open(Native(writing).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (run->lock < 0) return fail("the record of this posting run " + writing, errno);
    if (::flock(run->lock, LOCK_EX) != 0 || !WriteAll(run->lock, run->Journal()) ||
        std::rename(Native(writing).constData(), Native(run->journal).constData()) != 0) {
        const int code = errno;
        ::unlink(Native(writing).constData());
        return fail("the record of this posting run " + run->journal, code);
    }
    SyncFolderOf(run->journal);
    const int temp = ::open(Native(run->temp).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                            0666 & ~S_IRWXO);
    if (temp < 0) {
        const int code = errno;
        run->Forget();
        return fail("the posting file " + target, code);
    }
    ::close(temp);
    run_ = std::move(run);
    return true;
}

QString PostingExport::TempFile() const { return run_ ? run_->temp : QString(); }
QString PostingExport::Token() const { return run_ ? run_->token : QString(); }

// A file taken away meanwhile (a bookkeeper who imported it) leaves nothing to replace.
bool PostingExport::TargetAsNoted() const {
    if (!run_) return false;
    const FileId now = IdOf(run_->target);
    return !now.exists || now == run_->noted;
}

QString PostingExport::TargetRefusal() const {
    struct stat info {};
    if (!run_ || ::stat(Native(run_->target).constData(), &info) != 0 || S_ISREG(info.st_mode)) return QString();
    return SystemErrorText(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
}

bool PostingExport::PlaceAtTheEndOf(db::Database& db, Checkpoint checkpoint) {
    if (!run_ || handedOver_) return false;
    std::shared_ptr<Run> run = run_;
    handedOver_ = db.AfterOutermostTransaction(
        [run, checkpoint](db::Database::TransactionEnd end) { run->End(end, checkpoint); });
    return handedOver_;
}

bool PostingExport::Ended() const { return run_ && run_->ended; }
bool PostingExport::Placed() const { return run_ && run_->placed; }
QString PostingExport::Said() const { return run_ ? run_->said : QString(); }

void PostingExport::Drop() {
    if (run_ && !handedOver_) run_->Forget();
    run_.reset();
    handedOver_ = false;
}

QStringList PostingExport::SettleStoppedRuns(db::Database& db) {
    QStringList said;
    const QDir folder(JournalFolder());
    if (!folder.exists()) return said;
    const QString database = db.FilePath();
    for (const QString& name : folder.entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files)) {
        Run run;
        run.journal = folder.filePath(name);
        run.lock = ::open(Native(run.journal).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (run.lock < 0 || ::flock(run.lock, LOCK_EX | LOCK_NB) != 0) continue;  // a run under way
        struct stat opened {}, named {};
        if (::fstat(run.lock, &opened) != 0 || ::stat(Native(run.journal).constData(), &named) != 0 ||
            opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)
            continue;  // settled meanwhile
        if (!run.ReadJournal(ReadAll(run.lock)) || run.database != database) continue;
        bool committed = false;
        try {
            committed = MarksCommitted(db, run.table, run.token);
        } catch (...) {
            continue;  // asked again by the next run
        }
        if (!committed) {
            run.Forget();
            said << "An earlier posting run into " + run.target +
                        " stopped before its lines were marked posted: its posting file was not put in place.";
            continue;
        }
        const QString placing = run.Place();
        if (run.placed || run.placedBeside) run.Finish();
        said << "An earlier posting run into " + run.target + " stopped after its lines were marked posted: " +
                    (run.placed ? QStringLiteral("its posting file is in place.") : placing);
    }
    // A journal whose writing was stopped names no file yet.
    for (const QString& name : folder.entryList({QStringLiteral(".*.new")}, QDir::Files | QDir::Hidden)) {
        const QByteArray path = Native(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.constData());
        if (fd >= 0) ::close(fd);
    }
    return said;
}

PostingExport::NewNameCalls PostingExport::SetNewNameCalls(NewNameCalls calls) {
    std::swap(Calls(), calls);
    return calls;
}

}  // namespace qor
