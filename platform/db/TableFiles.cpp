#include "platform/db/TableFiles.h"

#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qor::db {
namespace {

const QString kDatabaseFile = QStringLiteral("qor.add");

QString Suffix(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

QString TableOf(const QString& name)
{
    return QFileInfo(name).completeBaseName();
}

bool HasDatabase(const QString& folder)
{
    return QFileInfo(QDir(folder).filePath(kDatabaseFile)).isFile();
}

std::shared_ptr<Database> OpenExisting(const QString& folder)
{
    return Database::Open(QDir(folder).filePath(kDatabaseFile), false);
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
        const QString targetFile = QDir(targetFolder).filePath(kDatabaseFile);
        auto target = HasDatabase(targetFolder) ? OpenExisting(targetFolder)
                                                : Database::Open(targetFile, std::vector<TableDef>());
        if (!overwrite && target->TableExists(TableOf(name)))
            throw EDatabaseError(QStringLiteral("The table %1 exists in %2.").arg(TableOf(name), targetFolder));
        target->ReplaceTableFrom(QDir(sourceFolder).filePath(kDatabaseFile), TableOf(name));
    });
}

bool CopyDatabase(const QString& sourceFolder, const QString& targetFolder, bool overwrite, QString* error)
{
    const QString sourceFile = QDir(sourceFolder).filePath(kDatabaseFile);
    if (!QFileInfo(sourceFile).isFile())
        return Fail(error, QStringLiteral("%1 does not exist.").arg(sourceFile));
    const QString targetFile = QDir(targetFolder).filePath(kDatabaseFile);
    if (QFileInfo(targetFile).isFile() && !overwrite)
        return Fail(error, QStringLiteral("%1 exists.").arg(targetFile));
    return Guarded(error, [&] {
        if (QFileInfo(targetFile).isFile())
            OpenExisting(targetFolder)->RestoreFrom(sourceFile);
        else
            OpenExisting(sourceFolder)->BackupTo(targetFile);
    });
}

bool CopyPlainFile(const QString& sourceFolder, const QString& name, const QString& targetFolder, bool overwrite,
                   QString* error)
{
    const QString source = QDir(sourceFolder).filePath(name);
    const QString target = QDir(targetFolder).filePath(name);
    if (QFileInfo::exists(target)) {
        if (!overwrite)
            return Fail(error, QStringLiteral("%1 exists.").arg(target));
        if (!QFile::remove(target))
            return Fail(error, QStringLiteral("%1 cannot be replaced.").arg(target));
    }
    if (!QFile::copy(source, target))
        return Fail(error, QStringLiteral("%1 cannot be copied to %2.").arg(source, targetFolder));
    return true;
}

}  // namespace

bool IsTableFileName(const QString& name)
{
    const QString suffix = Suffix(name);
    return suffix == QLatin1String("adt") || suffix == QLatin1String("adi") || suffix == QLatin1String("adm");
}

bool IsDictionaryFileName(const QString& name)
{
    return Suffix(name) == QLatin1String("add");
}

bool IsEngineCompanionFile(const QString& name)
{
    const QString lower = QFileInfo(name).fileName().toLower();
    return lower.endsWith(QLatin1String("-wal")) || lower.endsWith(QLatin1String("-shm"))
        || lower.endsWith(QLatin1String("-journal")) || lower == QLatin1String(".qorlocks");
}

bool DataFileExists(const QString& path)
{
    const QFileInfo info(path);
    if (!IsTableFileName(path))
        return info.exists();
    if (!HasDatabase(info.path()))
        return false;
    try {
        return OpenExisting(info.path())->TableExists(TableOf(path));
    } catch (const Exception&) {
        return false;
    }
}

QDateTime DataFileTime(const QString& path)
{
    if (!IsTableFileName(path))
        return QFileInfo(path).lastModified();
    if (!DataFileExists(path))
        return QDateTime();
    const QString database = QDir(QFileInfo(path).path()).filePath(kDatabaseFile);
    QDateTime latest = QFileInfo(database).lastModified();
    const QFileInfo wal(database + QStringLiteral("-wal"));  // changes not yet folded into the file
    if (wal.exists() && wal.lastModified() > latest)
        latest = wal.lastModified();
    return latest;
}

QStringList MatchDataFiles(const QString& folder, const QString& mask)
{
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask.trimmed()),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList candidates;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!IsEngineCompanionFile(file))
            candidates << file;
    }
    if (HasDatabase(folder)) {
        try {
            auto db = OpenExisting(folder);
            for (const QString& table : db->TableNames()) {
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
    if (IsEngineCompanionFile(name))
        return Fail(error, QStringLiteral("%1 belongs to the database engine and is never copied.").arg(name));
    if (!QDir().mkpath(targetFolder))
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
        if (!DataFileExists(path))
            return true;
        return Guarded(error, [&] { OpenExisting(info.path())->DeleteTableFile(TableOf(path)); });
    }
    if (IsDictionaryFileName(path) && Database::IsOpenInProcess(path))
        return Fail(error, QStringLiteral("%1 is in use.").arg(path));
    bool removed = !info.exists() || QFile::remove(path);
    if (IsDictionaryFileName(path)) {
        for (const char* companion : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(companion));
    }
    return removed || Fail(error, QStringLiteral("%1 cannot be deleted.").arg(path));
}

bool BackupDataFolder(const QString& sourceFolder, const QString& targetFolder, QString* error)
{
    if (!QDir().mkpath(targetFolder))
        return Fail(error, QStringLiteral("%1 cannot be created.").arg(targetFolder));
    if (HasDatabase(sourceFolder) && !CopyDatabase(sourceFolder, targetFolder, true, error))
        return false;
    const QDir dir(sourceFolder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (IsEngineCompanionFile(file) || IsDictionaryFileName(file))
            continue;
        if (!CopyPlainFile(sourceFolder, file, targetFolder, true, error))
            return false;
    }
    return true;
}

}  // namespace qor::db
