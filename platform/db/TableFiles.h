#pragma once
// The table-file layer: a data folder holds one database file, qor.add, with the dictionary and
// every table, and operations written for table files work on it here:
//  - "<table>.adt" (also ".adi" and ".adm") names a table of the folder's dictionary;
//    "qor.add" (and masks "qor.a*") the whole database;
//  - a file test of a table asks whether the table exists;
//  - copying a table from another folder (the empty data set) replaces that table;
//  - the database itself is copied only where the target has none, or through the engine's
//    backup when it replaces one, never over a live file and never with its "-wal" or "-shm";
//  - a backup of a data folder is a consistent copy;
//  - a data folder on a database server is its target text (qorserver://…): it holds the
//    database and its tables, no other files, and copies between it and a folder go table by
//    table in one transaction on the target.
// Failures are returned with a message; nothing here loses data on a failed step.
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace qor::db {

// A data set is its owner's and, in an installation shared with a group, that group's, never
// anybody else's: the installation makes its database with these permissions, narrowed by the
// creation mask (FileSharing.h), and so does a copy that makes one (from a server, say), whatever
// its source's were. A backup keeps its source's.
constexpr QFileDevice::Permissions DataSetPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

bool IsTableFileName(const QString& name);       // .adt, .adi, .adm
bool IsDictionaryFileName(const QString& name);  // .add
// The engine's own companions of a database file, which are never copied or listed.
bool IsEngineCompanionFile(const QString& name);

// The folder a data file's path names: for a table of a server's data set, the server's target
// text before the table's name.
QString DataFileFolder(const QString& path);

// Whether the file exists: a table file when its folder's dictionary has the table and the table
// is there; any other file on disk.
bool DataFileExists(const QString& path);

// The last change of the file: for a table file, that of its folder's database file (invalid
// when there is none).
QDateTime DataFileTime(const QString& path);

// The names a mask ("books.*", "*.adt", "qor.a*", "*.*") matches in a folder: the database file,
// each table as "<table>.adt", and the other files; never the engine's companion files.
QStringList MatchDataFiles(const QString& folder, const QString& mask);

// Copies one name of MatchDataFiles from one folder to another. Without overwrite an existing
// target is kept and the copy fails. A table goes into the target's database (which is made,
// without tables, when the target has none).
bool CopyDataFile(const QString& sourceFolder, const QString& name, const QString& targetFolder, bool overwrite,
                  QString* error = nullptr);

// Deletes one name: a table loses its rows and structure but keeps its dictionary entry; the
// database file only while this process does not have it open, with its companions.
bool DeleteDataFile(const QString& path, QString* error = nullptr);

// A consistent copy of the folder's database, and a copy of its other files, into the target
// folder (made when missing). A server takes the database alone: the other files stay where
// they are.
// tableCopied hears of each table once it is over, where the copy goes table by table.
using TableCopied = std::function<void(const QString& table)>;
bool BackupDataFolder(const QString& sourceFolder, const QString& targetFolder, QString* error = nullptr,
                      const TableCopied& tableCopied = {});

// Why a data set may not be copied into the folder (or onto the server's database) without
// replacing one: the folder holds a database already; the server cannot be reached, its database
// holds tables, or the role may not create tables there. Empty when it may.
QString CopyDestinationRefusal(const QString& folder);

// The files of a data folder other than its database and the engine's companions (none on a
// server).
QStringList PlainFilesOf(const QString& folder);

}  // namespace qor::db
