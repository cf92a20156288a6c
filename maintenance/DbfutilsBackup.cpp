// Backups of the main data folder, and deleting the files of one table.
#include "maintenance/Dbfutils.h"
#include "controls/Qorradiogroup.h"
#include "controls/Temporarybackupexistsform.h"
#include "data/Aliaslookup.h"
#include "data/Datafiles.h"
#include "data/Datapaths.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/Database.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TableFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kBackupCaption = QStringLiteral("Trevalin");

enum BackupChoice { BackupAbort = 0, BackupNew = 1, BackupKeepOld = 2 };

// A data folder on a database server is named by its target text, and holds no files.
bool IsServerFolder(const QString& folder)
{
    return qor::db::ServerTarget::FromText(folder).has_value();
}

// A folder as the log names it: a server by its address and database, never its target text.
QString Shown(const QString& folder)
{
    return qor::db::ServerTarget::DisplayOf(folder);
}

bool IsBackupDataFolder(const QString& folder)
{
    return IsServerFolder(folder) || QFileInfo(qor::db::Database::DatabaseFileOf(folder)).isFile();
}

bool DestinationExists(const QString& destination)
{
    if (IsServerFolder(destination))
        return true;  // the copy itself reports a server it cannot reach
    if (!QFileInfo(destination).isDir())
        QDir().mkdir(destination);
    return QFileInfo(destination).isDir();
}

// The database of a data folder goes over as one consistent copy made by the engine's backup,
// while others may be writing; its other files are copied as they are.
bool CopyDataFolderFiles(const QString& source, const QString& destination, QORDBRichEdit* log)
{
    const QString mask = PathSplice(source, QStringLiteral("*.*"));
    if (!IsBackupDataFolder(source))
        return CopyFiles(mask, destination, qfoReplace, log, true);
    ShowText(log, QStringLiteral("Copying ") + PathSplice(Shown(source), QStringLiteral("*.*")) + QStringLiteral(" to ") +
                      Shown(destination));
    ShowText(log, QString());
    QString error;
    int tables = 0;
    // A copy onto or from a server goes table by table: the line under way tells how far it is.
    const auto tableCopied = [&](const QString& table) {
        ChangeLast(log, QStringLiteral("\tCopied table %1 (%2)").arg(table).arg(++tables));
        qor::ui().ProcessMessages();
    };
    const bool copied = qor::db::BackupDataFolder(source, destination, &error, tableCopied);
    if (copied)
        ChangeLast(log, QStringLiteral("Copied ") + Shown(source) + QStringLiteral(" to ") + Shown(destination));
    else
        ChangeLast(log, QColor(Qt::red), QStringLiteral("\t") + error);
    qor::ui().ProcessMessages();
    return copied;
}

// A server keeps no files: a folder's own files and its documents stay in the folder, and the
// log says which and where, in the lines a copy writes for files it did not copy.
void ReportFilesLeftInFolder(const QString& folder, const QStringList& files, const QString& server,
                             QORDBRichEdit* log)
{
    if (files.isEmpty())
        return;
    ShowText(log, QStringLiteral("Copying ") + PathSplice(folder, QStringLiteral("*.*")) + QStringLiteral(" to ") +
                      Shown(server));
    for (const QString& file : files)
        ShowText(log, QColor(Qt::red), QStringLiteral("\t") + file + QStringLiteral(", not copied"));
    ShowText(log, QStringLiteral("Copied 0 of ") + QString::number(files.size()));
    ShowText(log, QStringLiteral("A database server keeps no files: ") + QString::number(files.size()) +
                      QStringLiteral(" stay in ") + folder);
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

bool IsAcceptableBackupName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

void ReportUnableToCreateBackup(const QString& path, QORDBRichEdit* log)
{
    ShowText(log, QColor(Qt::red), QStringLiteral("Unable to create backup directory: ") + path);
    ShowText(log, QColor(Qt::red),
             QStringLiteral("Unable to continue.  Please contact tech support to report this error."));
}

// Closing the form without its OK button is no choice to go on.
int AskBackupChoice()
{
    TTemporaryBackupExists form;
    const int result = form.ShowModal();
    return result == mrOk ? form.ActionGroup->ItemIndex() : BackupAbort;
}

// The date and time to the second, and a counter when even that folder exists, so that a new
// backup never writes into an earlier one.
QString NewBackupPath(const QString& path)
{
    const QString stamped = path + FormatDateTime(QStringLiteral(" yyyy-mm-dd-hhnnss"), qor::ui().Now());
    QString candidate = stamped;
    for (int counter = 2; QFileInfo::exists(candidate); ++counter)
        candidate = stamped + QLatin1Char('-') + QString::number(counter);
    return candidate;
}

QString SharedConnectionType()
{
    if (!QORTable::TrevalinConnection)
        QORTable probe;  // the first table makes the shared connections
    return QORTable::TrevalinConnection ? QORTable::TrevalinConnection->GetConnectionType() : QString();
}

void ReportDeletion(const QString& path, bool existed, bool deleted, QORDBRichEdit* log)
{
    if (!existed)
        ShowText(log, path + QStringLiteral(": not found"));
    else
        ShowText(log, path + QStringLiteral(": ") + (deleted ? QStringLiteral("deleted") : QStringLiteral("unable to delete")));
}

// What the three files of a table stand for in a data folder's database: the table, its
// indexes and its memo columns.
struct TablePieces {
    bool data = false;
    bool index = false;
    bool memo = false;
};

TablePieces PiecesOfTable(const QString& dataFile)
{
    TablePieces pieces;
    if (!qor::db::DataFileExists(dataFile))
        return pieces;
    pieces.data = true;
    try {
        const auto definition = qor::db::Database::Open(qor::db::DataFileFolder(dataFile), false)
                                    ->TableDefinition(GetFileNameNoExt(dataFile));
        if (!definition)
            return pieces;
        pieces.index = !definition->indexes.empty();
        for (const auto& field : definition->fields)
            pieces.memo = pieces.memo || field.type == aftMemo || field.type == aftBinary;
    } catch (const Exception&) {
        // A table whose definition cannot be read still has its data file.
    }
    return pieces;
}

// A table of a server's data set is named inside its target text, as inside a folder.
QString TableFilePath(const QString& tableName)
{
    return QFileInfo(tableName).isAbsolute() ? tableName : PathSplice(MainDataLocation(), tableName);
}

}  // namespace

bool CopyAllDataFiles(const QString& source, const QString& destination, QORDBRichEdit* log)
{
    if (log)
        ShowTextNormal(log, QStringLiteral("Copying data files from \"") + Shown(source) + QStringLiteral("\" to \"") +
                                Shown(destination));
    // A server keeps no docs folder: its side of a copy is the database alone.
    const bool withDocs = !IsServerFolder(source) && !IsServerFolder(destination);
    const QString docs = PathSplice(destination, QStringLiteral("docs"));
    const QString sourceDocs = qor::SubFolderAnyCase(RemoveTrailingBackslash(source), QStringLiteral("docs"));
    if (!DestinationExists(destination)) {
        const QString text = QStringLiteral("Unable to create ") + destination + QStringLiteral(". Copy failed");
        if (log)
            ShowTextBold(log, text);
        qor::ui().ShowMessage(text);
        return false;
    }
    if (!IsServerFolder(destination) && !QFileInfo(docs).isDir())
        QDir().mkdir(docs);
    bool result = CopyDataFolderFiles(source, destination, log);
    if (withDocs && QFileInfo(docs).isDir())
        result = CopyFiles(PathSplice(sourceDocs, QStringLiteral("*.*")), docs, qfoReplace, log, true) && result;
    if (result && IsServerFolder(destination)) {
        ReportFilesLeftInFolder(source, qor::db::PlainFilesOf(source), destination, log);
        ReportFilesLeftInFolder(sourceDocs, FilesIn(sourceDocs), destination, log);
    }
    return result;
}

int CreateBackupDir(QString& name, QORDBRichEdit* log)
{
    if (!IsAcceptableBackupName(name)) {
        ShowText(log, QColor(Qt::red), QStringLiteral("Unable to create backup directory: ") + name);
        ShowText(log, QColor(Qt::red), QStringLiteral("A backup name holds no folder separator and no \"..\"."));
        return BackupAbort;
    }
    name = PathSplice(ParentDir(RemoveTrailingBackslash(InDataDir())), name);
    int choice = BackupNew;
    if (QFileInfo(name).isDir()) {
        choice = AskBackupChoice();
        if (choice == BackupAbort) {
            ShowText(log, QColor(Qt::black), QStringLiteral("Process Terminated"));
            return BackupAbort;
        }
        if (choice == BackupNew) {
            name = NewBackupPath(name);
            SetAlias(QStringLiteral("QORBackup"), name, nullptr);
        }
    }
    if (!QFileInfo(name).isDir() && !QDir().mkdir(name)) {
        ReportUnableToCreateBackup(name, log);
        return BackupAbort;
    }
    return choice;
}

bool BackupDataFiles(QString& name, QORDBRichEdit* log)
{
    if (SharedConnectionType().toLower() != QLatin1String("local"))
        return YesNoBox(QStringLiteral("Unable to backup data over non-local connection. This must be done from the "
                                       "actual server. Continue anyway?"),
                        kBackupCaption);
    const QString dataFolder = InDataDir();
    if (qor::NamesMissingAlias(dataFolder) || !QFileInfo(dataFolder).isDir())
        return YesNoBox(QStringLiteral("Unable to backup data. This is normal if you are using a networked "
                                       "connection. Continue anyway?"),
                        kBackupCaption);
    bool result = false;
    switch (CreateBackupDir(name, log)) {
    case BackupNew:
        result = CopyAllDataFiles(dataFolder, name, log);
        if (result)
            ShowText(log, QColor(Qt::black), QStringLiteral("Backup Complete"));
        else
            ShowText(log, QColor(Qt::red), QStringLiteral("Backup FAILED"));
        break;
    case BackupKeepOld:
        result = true;
        break;
    default:
        break;
    }
    ShowText(log, QString());
    return result;
}

QString qor::NewestDataBackup()
{
    const auto clean = [](const QString& folder) { return QDir::cleanPath(RemoveTrailingBackslash(folder)); };
    const QStringList notBackups{clean(InDataDir()), clean(DefaultDataDir()), clean(InEmptyDataDir())};
    QStringList candidates;
    for (const QString& data : {InDataDir(), DefaultDataDir()}) {
        const QDir beside(ParentDir(clean(data)));
        for (const QString& name : beside.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            candidates << clean(beside.filePath(name));
    }
    if (!NamesMissingAlias(GetAliasDirectory(QStringLiteral("QORBackup"))))
        candidates << clean(GetAliasDirectory(QStringLiteral("QORBackup")));
    QString newest;
    QDateTime newestTime;
    for (const QString& folder : candidates) {
        const QFileInfo dictionary(qor::db::Database::DatabaseFileOf(folder));
        if (notBackups.contains(folder) || !dictionary.isFile()) continue;
        if (newest.isEmpty() || dictionary.lastModified() > newestTime) {
            newest = folder;
            newestTime = dictionary.lastModified();
        }
    }
    return newest;
}

bool QorDeleteFile(const QString& path, QORDBRichEdit* log)
{
    const bool existed = qor::db::DataFileExists(path);
    const bool deleted = existed && qor::db::DeleteDataFile(path) && !qor::db::DataFileExists(path);
    ReportDeletion(path, existed, deleted, log);
    return deleted;
}

bool QorDeleteDbf(const QString& tableName, QORDBRichEdit* log)
{
    const QString dataFile = AsDataFile(TableFilePath(tableName));
    const TablePieces pieces = PiecesOfTable(dataFile);
    const bool deleted = pieces.data && qor::db::DeleteDataFile(dataFile) && !qor::db::DataFileExists(dataFile);
    ReportDeletion(dataFile, pieces.data, deleted, log);
    ReportDeletion(AsIndexFile(dataFile), pieces.index, deleted, log);
    ReportDeletion(AsMemoFile(dataFile), pieces.memo, deleted, log);
    return deleted && pieces.index && pieces.memo;
}

QString ShortVersionNo(const QString& version)
{
    return Despace(Depunctuate(version));
}
