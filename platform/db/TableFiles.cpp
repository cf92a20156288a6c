/*
 * Carries out file operations (test, list, copy, delete, back up) on data folders whose tables
 * live inside one database. Each public function sorts a name by its suffix into table, dictionary
 * or plain file, and a folder into disk folder or server, then calls the helper for that case. The
 * helpers open the database for the one operation and let the shared pointer go afterwards. Copy
 * and delete report database errors as false with a message through Guarded, while the tests for
 * existence treat an error as absence.
 */
#include "platform/db/TableFiles.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/db/postgres/PgOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>

namespace qor::db {
namespace {

const QString kDatabaseFile = QStringLiteral("qor.add");

QString Suffix(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

QString TableOf(const QString& name)
{
    // Only the last suffix is cut and the case is kept: "Books.adt" and "Books.adi" both give
    // "Books", and "a.b.adt" gives "a.b".
    return QFileInfo(name).completeBaseName();
}

// A data folder on a database server is its target text: it has a database and tables, no files.
bool IsServer(const QString& folder)
{
    return ServerTarget::FromText(folder).has_value();
}

QString DatabaseOf(const QString& folder)
{
    // For a server the target text itself is what Database::Open receives; for a folder it is the
    // path of the database file in it.
    return IsServer(folder) ? folder : QDir(folder).filePath(kDatabaseFile);
}

std::shared_ptr<Database> OpenExisting(const QString& folder)
{
    return Database::Open(DatabaseOf(folder), false);
}

// A server that cannot be reached, or whose database has no dictionary, has none to offer.
bool HasDatabase(const QString& folder)
{
    if (!IsServer(folder))
        return QFileInfo(DatabaseOf(folder)).isFile();
    // For a server the only test is to open it, so each call costs a connection attempt. A folder
    // needs just a look at the disk.
    try {
        return OpenExisting(folder) != nullptr;
    } catch (const Exception&) {
        return false;
    }
}


// A new database is made in a folder of its own that nobody else may enter, and put in its place
// with the data set's permissions: nobody else can have opened it on the way, and the engine
// gives its journal the database's permissions.
std::shared_ptr<Database> MakeDatabase(const QString& folder)
{
    if (IsServer(folder))
        return Database::Open(DatabaseOf(folder), std::vector<TableDef>());
    // The staging folder lies inside the data folder and is removed with its content when this
    // function returns or throws.
    const QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".qor-new-XXXXXX")));
    if (!staging.isValid())
        throw EDatabaseError(QStringLiteral("Cannot create %1: %2").arg(DatabaseOf(folder), staging.errorString()));
    const QString made = staging.filePath(kDatabaseFile);
    Database::Open(made, std::vector<TableDef>());  // made, and closed again
    QString error;
    // Overwrite is passed as false: HasDatabase found no database here, so one that has turned up
    // since is not meant to be replaced.
    if (!CopyFileWhole(made, DatabaseOf(folder), false, &error, DataSetPermissions))
        throw EDatabaseError(error);
    return OpenExisting(folder);
}

std::shared_ptr<Database> OpenOrMake(const QString& folder)
{
    return HasDatabase(folder) ? OpenExisting(folder) : MakeDatabase(folder);
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Runs work and turns a database error into a failed result with its message.
template <typename Work>
bool Guarded(QString* error, Work work)
{
    // Only Exception becomes a message; anything else, such as std::bad_alloc, passes on to the
    // caller. Work reports failure by throwing, since its return value is not looked at.
    try {
        work();
        return true;
    } catch (const Exception& e) {
        return Fail(error, e.Message);
    }
}

bool CopyTable(const QString& sourceFolder, const QString& name, const QString& targetFolder, bool overwrite,
               QString* error)
{
    if (!HasDatabase(sourceFolder))
        return Fail(error, QStringLiteral("%1 has no data dictionary.").arg(sourceFolder));
    return Guarded(error, [&] {
        // The target is opened or made before the table test, because only an open database can
        // say whether it has the table. An EDatabaseError thrown in here comes back as the failed
        // result.
        auto target = OpenOrMake(targetFolder);
        if (!overwrite && target->TableExists(TableOf(name)))
            throw EDatabaseError(QStringLiteral("The table %1 exists in %2.").arg(TableOf(name), targetFolder));
        // Between two folders the target takes the table straight from the source's database file.
        // As soon as a server is on either side there is no such file, so the content is copied
        // between two open databases.
        if (IsServer(sourceFolder) || IsServer(targetFolder))
            CopyTableContent(*OpenExisting(sourceFolder), TableOf(name), *target);
        else
            target->ReplaceTableFrom(DatabaseOf(sourceFolder), TableOf(name));
    });
}

// Between a data folder and a server, or two servers: table by table in one transaction on the
// target. A target made for the copy goes again when the copy fails.
bool CopyDatabaseAcrossEngines(const QString& sourceFolder, const QString& targetFolder, bool overwrite,
                               QString* error, const TableCopied& tableCopied = {})
{
    if (!HasDatabase(sourceFolder))
        return Fail(error, QStringLiteral("%1 has no data dictionary.").arg(sourceFolder));
    // Noted before OpenOrMake, which may create the database: afterwards nothing would tell a
    // target made for this copy from one that was there before.
    const bool targetHad = HasDatabase(targetFolder);
    if (targetHad && !overwrite)
        return Fail(error, QStringLiteral("%1 exists.").arg(DatabaseOf(targetFolder)));
    const bool copied = Guarded(error, [&] {
        auto target = OpenOrMake(targetFolder);
        CopyDatabaseContent(*OpenExisting(sourceFolder), *target, tableCopied);
    });
    // By now the lambda has released its pointer to the target, which matters because
    // DeleteDataFile refuses a database open in this process. It is called without error, so the
    // message of the failed copy stays. A server's database is left alone, as DeleteDataFile does
    // not remove those.
    if (!copied && !targetHad && !IsServer(targetFolder))
        DeleteDataFile(DatabaseOf(targetFolder));
    return copied;
}

// A new copy is made under a name of its own beside the target, with the source's permissions
// from its first byte, and takes the target's name only once it is whole: a full disk leaves no
// part of a database, and a backup is open to nobody the data set is not.
void BackupWhole(const QString& sourceFolder, const QString& targetFile)
{
    const QString sourceFile = DatabaseOf(sourceFolder);
    const QFileInfo target(targetFile);
    // Made in the target's own directory because a rename cannot cross file systems. A target
    // "qor.add" gives a name such as ".qor.add.XXXXXX" with the X's replaced.
    QTemporaryFile partial(target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!partial.open() || !partial.setPermissions(QFile::permissions(sourceFile)))
        throw EDatabaseError(QStringLiteral("Backup to %1 failed: %2").arg(targetFile, partial.errorString()));
    // Closing keeps the file and its name, and the engine then writes to it by that name. Until
    // the rename succeeds, the destructor of partial removes the file on every way out.
    partial.close();
    const QString name = partial.fileName();
    try {
        OpenExisting(sourceFolder)->BackupTo(name);
    } catch (const Exception&) {
        // The temporary file object knows only its own name, so a journal left by a broken backup
        // has to be removed by hand.
        QFile::remove(name + QStringLiteral("-journal"));
        throw;
    }
    if (std::rename(QFile::encodeName(name).constData(), QFile::encodeName(targetFile).constData()) != 0)
        throw EDatabaseError(QStringLiteral("Backup to %1 failed: %2").arg(targetFile, SystemErrorText(errno)));
    // The file now goes by the target's name, so nothing is left under the temporary one to
    // remove.
    partial.setAutoRemove(false);
}

bool CopyDatabase(const QString& sourceFolder, const QString& targetFolder, bool overwrite, QString* error,
                  const TableCopied& tableCopied = {})
{
    // Servers branch off first, since the tests below look for database files on disk.
    if (IsServer(sourceFolder) || IsServer(targetFolder))
        return CopyDatabaseAcrossEngines(sourceFolder, targetFolder, overwrite, error, tableCopied);
    const QString sourceFile = QDir(sourceFolder).filePath(kDatabaseFile);
    if (!QFileInfo(sourceFile).isFile())
        return Fail(error, QStringLiteral("%1 does not exist.").arg(sourceFile));
    const QString targetFile = QDir(targetFolder).filePath(kDatabaseFile);
    if (QFileInfo(targetFile).isFile() && !overwrite)
        return Fail(error, QStringLiteral("%1 exists.").arg(targetFile));
    return Guarded(error, [&] {
        // A database already in place is refilled through the engine, so that others who have it
        // open do not find the file exchanged beneath them. Only a missing one is written as a new
        // file.
        if (QFileInfo(targetFile).isFile())
            OpenExisting(targetFolder)->RestoreFrom(sourceFile);
        else
            BackupWhole(sourceFolder, targetFile);
    });
}

bool CopyPlainFile(const QString& sourceFolder, const QString& name, const QString& targetFolder, bool overwrite,
                   QString* error)
{
    if (IsServer(sourceFolder) || IsServer(targetFolder))
        return Fail(error, QStringLiteral("%1 is no table and cannot be kept on a database server.").arg(name));
    const QString source = QDir(sourceFolder).filePath(name);
    const QString target = QDir(targetFolder).filePath(name);
    if (QFileInfo::exists(target) && !overwrite)
        return Fail(error, QStringLiteral("%1 exists.").arg(target));
    return CopyFileWhole(source, target, overwrite, error);
}

}  // namespace

bool IsTableFileName(const QString& name)
{
    const QString suffix = Suffix(name);
    // The three suffixes stand for one table, so "books.adt", "books.adi" and "books.adm" all lead
    // to the table "books". Suffix lowers the case, so "BOOKS.ADT" counts too.
    return suffix == QLatin1String("adt") || suffix == QLatin1String("adi") || suffix == QLatin1String("adm");
}

bool IsDictionaryFileName(const QString& name)
{
    return Suffix(name) == QLatin1String("add");
}

bool IsEngineCompanionFile(const QString& name)
{
    // Compared by ending rather than by suffix: the suffix of "qor.add-wal" is "add-wal", which
    // IsDictionaryFileName does not match. The folder part is cut off first, so a full path works
    // as well.
    const QString lower = QFileInfo(name).fileName().toLower();
    return lower.endsWith(QLatin1String("-wal")) || lower.endsWith(QLatin1String("-shm"))
        || lower.endsWith(QLatin1String("-journal")) || lower == QLatin1String(".qorlocks");
}

QString DataFileFolder(const QString& path)
{
    // A server's target text is recognised only whole, so the part before the last slash is tried
    // as one. Without a slash, left(-1) gives the whole path. Anything that is no target is split
    // by QFileInfo, which answers "." for a bare file name.
    const int slash = path.lastIndexOf(u'/');
    return ServerTarget::FromText(path.left(slash)) ? path.left(slash) : QFileInfo(path).path();
}

bool DataFileExists(const QString& path)
{
    const QString folder = DataFileFolder(path);
    // On a server the only name besides tables that can exist is the dictionary's, and it exists
    // when the database can be opened.
    if (!IsTableFileName(path))
        return IsServer(folder) ? IsDictionaryFileName(path) && HasDatabase(folder) : QFileInfo::exists(path);
    if (!HasDatabase(folder))
        return false;
    try {
        return OpenExisting(folder)->TableExists(TableOf(path));
    } catch (const Exception&) {
        return false;
    }
}

QDateTime DataFileTime(const QString& path)
{
    if (IsServer(DataFileFolder(path)))
        return QDateTime();  // a server keeps no times of change
    if (!IsTableFileName(path))
        return QFileInfo(path).lastModified();
    if (!DataFileExists(path))
        return QDateTime();
    // Tables have no files of their own, so all tables of a folder share one time, and a change to
    // one makes the others look changed too.
    const QString database = QDir(QFileInfo(path).path()).filePath(kDatabaseFile);
    QDateTime latest = QFileInfo(database).lastModified();
    const QFileInfo wal(database + QStringLiteral("-wal"));  // changes not yet folded into the file
    if (wal.exists() && wal.lastModified() > latest)
        latest = wal.lastModified();
    return latest;
}

QStringList MatchDataFiles(const QString& folder, const QString& mask)
{
    // The expression made from a wildcard is anchored at both ends, so the mask must fit the whole
    // name: "qor.a*" matches "qor.add", while "*.*" passes over a name without a dot.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask.trimmed()),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList candidates;
    if (IsServer(folder)) {
        if (HasDatabase(folder))
            candidates << kDatabaseFile;
    } else {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!IsEngineCompanionFile(file))
                candidates << file;
        }
    }
    if (HasDatabase(folder)) {
        try {
            auto db = OpenExisting(folder);
            for (const QString& table : db->TableNames()) {
                // The dictionary can name a table that is not there, for instance one removed by
                // DeleteDataFile, which keeps the entry. Such a name is not listed.
                if (db->TableExists(table))
                    candidates << table + QStringLiteral(".adt");
            }
        } catch (const Exception&) {
            // An unreadable database lists as its file alone.
        }
    }
    QStringList matches;
    for (const QString& name : std::as_const(candidates)) {
        if (pattern.match(name).hasMatch())
            matches << name;
    }
    return matches;
}

bool CopyDataFile(const QString& sourceFolder, const QString& name, const QString& targetFolder, bool overwrite,
                  QString* error)
{
    // Refused before mkpath, so that a name that cannot be copied leaves no new folder behind.
    if (IsEngineCompanionFile(name))
        return Fail(error, QStringLiteral("%1 belongs to the database engine and is never copied.").arg(name));
    if (!IsServer(targetFolder) && !QDir().mkpath(targetFolder))
        return Fail(error, QStringLiteral("%1 cannot be created.").arg(targetFolder));
    if (IsDictionaryFileName(name))
        return CopyDatabase(sourceFolder, targetFolder, overwrite, error);
    if (IsTableFileName(name))
        return CopyTable(sourceFolder, name, targetFolder, overwrite, error);
    return CopyPlainFile(sourceFolder, name, targetFolder, overwrite, error);
}

bool DeleteDataFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (IsTableFileName(path)) {
        // A table that is not there counts as deleted, just as a missing file does further down.
        if (!DataFileExists(path))
            return true;
        return Guarded(error, [&] { OpenExisting(DataFileFolder(path))->DeleteTableFile(TableOf(path)); });
    }
    if (IsServer(DataFileFolder(path)))
        return Fail(error, QStringLiteral("The database of %1 is not deleted from here.").arg(DataFileFolder(path)));
    // Checked before anything is removed: the database must be closed in this process, or its file
    // and companions would vanish under an open connection.
    if (IsDictionaryFileName(path) && Database::IsOpenInProcess(path))
        return Fail(error, QStringLiteral("%1 is in use.").arg(path));
    bool removed = !info.exists() || QFile::remove(path);
    if (IsDictionaryFileName(path)) {
        // Companions left behind would lie beside a later database of the same name. Their removal
        // does not affect the result, as often there are none.
        for (const char* companion : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(companion));
    }
    return removed || Fail(error, QStringLiteral("%1 cannot be deleted.").arg(path));
}

bool BackupDataFolder(const QString& sourceFolder, const QString& targetFolder, QString* error,
                      const TableCopied& tableCopied)
{
    if (!IsServer(targetFolder) && !QDir().mkpath(targetFolder))
        return Fail(error, QStringLiteral("%1 cannot be created.").arg(targetFolder));
    // A server has nothing but its database, so without one the backup fails. A disk folder
    // without a database goes on, and just its plain files are copied.
    if (IsServer(sourceFolder) && !HasDatabase(sourceFolder))
        return Fail(error, QStringLiteral("%1 has no data dictionary.").arg(sourceFolder));
    // Overwrite is on, so an earlier backup in the target is replaced. The database goes first,
    // and if it fails no plain file is copied.
    if (HasDatabase(sourceFolder) && !CopyDatabase(sourceFolder, targetFolder, true, error, tableCopied))
        return false;
    if (IsServer(sourceFolder) || IsServer(targetFolder))
        return true;
    // The first file that fails ends the backup; the database and the files copied before it stay
    // in the target.
    for (const QString& file : PlainFilesOf(sourceFolder)) {
        if (!CopyPlainFile(sourceFolder, file, targetFolder, true, error))
            return false;
    }
    return true;
}

QString CopyDestinationRefusal(const QString& folder)
{
    // For a server the answer comes from the PostgreSQL side; for a folder, having a database file
    // is the only ground for refusal here, and other files do not count.
    if (const auto server = ServerTarget::FromText(folder))
        return postgres::CopyDestinationRefusal(*server);
    if (HasDatabase(folder))
        return QStringLiteral("%1 holds a data set already. A copy goes only where there is none; nothing was "
                              "changed.").arg(DatabaseOf(folder));
    return QString();
}

QStringList PlainFilesOf(const QString& folder)
{
    QStringList files;
    if (IsServer(folder))
        return files;
    for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // Every ".add" file is left out, not only qor.add, so BackupDataFolder does not copy a
        // second dictionary file lying in the folder.
        if (!IsEngineCompanionFile(file) && !IsDictionaryFileName(file))
            files << file;
    }
    return files;
}

}  // namespace qor::db
