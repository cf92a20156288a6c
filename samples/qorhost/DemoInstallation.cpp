#include "DemoInstallation.h"
#include "data/Datapaths.h"
#include "data/QorAlias.h"
#include "foundation/Qorpaths.h"
#include "platform/db/TableFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ProgramFolder.h"
#include "records/QorSecuritySettings.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QString DictionaryFile = QStringLiteral("qor.add");
// What the installation ships is changed by its owner and read by the users of the program:
// the group of an installation shared with one, else nobody else (the creation mask decides).
constexpr QFileDevice::Permissions ShippedFilePermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
}

DemoInstallation::DemoInstallation(QString root, QString shippedEmptyData)
    : root_(std::move(root)), shippedEmptyData_(std::move(shippedEmptyData)) {}

bool DemoInstallation::Fail(const QString& error) {
    error_ = error;
    return false;
}

bool DemoInstallation::Prepare(const Log& log) {
    const QString bin = PathSplice(root_, QStringLiteral("Bin"));
    if (!QDir().mkpath(bin)) return Fail(QStringLiteral("cannot create the program folder ") + bin);
    const QString shippedSeedData = InExeDir(DictionaryFile);
    qor::SetProgramFolder(bin);
    firstRun_ = !QFileInfo::exists(PathSplice(GetAdsIniPath(), QStringLiteral("ads.ini")));
    const bool ok = CopySeedData(shippedSeedData, log) && CopyEmptyData(log) && CopyShippedFolder(QStringLiteral("Docs"), log) &&
                    CopyShippedFolder(QStringLiteral("clipart"), log) &&
                    CopyShippedFolder(QStringLiteral("vespra"), log) && MakeSecuritySettings(log) && MakeAliases(log) &&
                    MakeDictionary(log);
    if (ok) log((inPlace_ ? QStringLiteral("Installation in place: ") : QStringLiteral("Installation made: ")) + root_);
    return ok;
}

// The seed tables the dictionary check fills empty tables from live in the program folder.
bool DemoInstallation::CopySeedData(const QString& source, const Log& log) {
    const QString target = InExeDir(DictionaryFile);
    if (QFileInfo(target).isFile()) return true;
    inPlace_ = false;
    if (!QFileInfo(source).isFile())
        return Fail(QStringLiteral("the seed tables ") + source + QStringLiteral(" are missing; build them first"));
    QString error;
    if (!qor::CopyFileWhole(source, target, false, &error, ShippedFilePermissions))
        return Fail(QStringLiteral("cannot copy the seed tables: ") + error);
    log(QStringLiteral("Seed tables: ") + target);
    return true;
}

// The empty data set is one database file; nobody writes it, and the copy goes only where
// there is none.
bool DemoInstallation::CopyEmptyData(const Log& log) {
    const QString target = InEmptyDataDir(DictionaryFile);
    if (QFileInfo(target).isFile()) return true;
    inPlace_ = false;
    const QString source = PathSplice(shippedEmptyData_, DictionaryFile);
    if (!QFileInfo(source).isFile())
        return Fail(QStringLiteral("the empty data set ") + source + QStringLiteral(" is missing; build it first"));
    if (!QDir().mkpath(InEmptyDataDir())) return Fail(QStringLiteral("cannot create the folder ") + InEmptyDataDir());
    QString error;
    if (!qor::CopyFileWhole(source, target, false, &error, ShippedFilePermissions))
        return Fail(QStringLiteral("cannot copy the empty data set: ") + error);
    log(QStringLiteral("Empty data set: ") + target);
    return true;
}

// The files the program ships in that folder; files already there are kept.
bool DemoInstallation::CopyShippedFolder(const QString& name, const Log& log) {
    const QString folder = InQorDir(name);
    if (!QDir().mkpath(folder)) return Fail(QStringLiteral("cannot create ") + folder);
    QDirIterator shipped(QStringLiteral(":/install/") + name, QDir::Files);
    while (shipped.hasNext()) {
        const QString source = shipped.next();
        const QString target = PathSplice(folder, shipped.fileName());
        if (QFileInfo::exists(target)) continue;
        inPlace_ = false;
        QString error;
        if (!qor::CopyFileWhole(source, target, false, &error, ShippedFilePermissions))
            return Fail(QStringLiteral("cannot copy: ") + error);
        log(QStringLiteral("Installed: ") + target);
    }
    return true;
}

bool DemoInstallation::MakeSecuritySettings(const Log& log) {
    if (QFileInfo::exists(qor::SecuritySettingsPath())) return true;
    inPlace_ = false;
    const QString problem = qor::CreateSecuritySettings();
    if (!problem.isEmpty()) return Fail(problem);
    log(QStringLiteral("Security settings with a new secret: ") + qor::SecuritySettingsPath());
    return true;
}

// An installer sets both aliases on their default folders, so that the start-up checks find
// them; the folders and the dictionary are left to the checks. A data folder is whole in
// itself: an alias that still points where a copied or moved folder came from is pointed back
// into it, and the log says so, so that nothing is written into the original.
bool DemoInstallation::MakeAliases(const Log& log) {
    const auto alias = MakeAliasIni();
    const std::pair<QString, QString> defaults[] = {{QStringLiteral("QOR"), DefaultDataDir()},
                                                    {QStringLiteral("QorLocal"), DefaultLocalDataDir()}};
    for (const auto& [name, folder] : defaults) {
        QString movedFrom;
        if (alias->AliasExists(name)) {
            if (!alias->ReadAlias(name) || !IsLeftBehind(*alias, folder)) continue;
            movedFrom = alias->Path;
        } else {
            inPlace_ = false;
        }
        alias->AliasName = name;
        alias->SetConnection(stADS_LOCAL, folder, QString());
        if (!alias->SaveAlias(nullptr)) return Fail(QStringLiteral("cannot write the alias ") + name);
        if (movedFrom.isEmpty())
            log(QStringLiteral("Alias ") + name + QStringLiteral(": ") + alias->Path);
        else
            log(QStringLiteral("Alias %1 pointed into this data folder: %2 (it pointed to %3)").arg(name, alias->Path, movedFrom));
    }
    return true;
}

// A local alias on the folder's own place in another data folder: outside this one, and ending
// in the same path below its root ("Bin/data", "Data").
bool DemoInstallation::IsLeftBehind(const QorAlias& alias, const QString& folder) const {
    if (alias.ServerType != stADS_LOCAL) return false;
    const QString stored = QDir::cleanPath(alias.IsDictionary ? QFileInfo(alias.Path).path() : alias.Path);
    const QString root = QDir::cleanPath(root_);
    if (stored == root || stored.startsWith(root + QLatin1Char('/'))) return false;
    const QString below = QDir(root).relativeFilePath(folder);
    return stored != QDir::cleanPath(folder) && stored.endsWith(QLatin1Char('/') + below);
}

// The installer puts the empty dictionary where the main alias points, as the start-up checks
// would: a first run then has nothing to ask about what it has only just made. Only the first
// run does: a dictionary missing later is a data set lost or moved, which an empty one in its
// place would hide. A dictionary that is there, whatever it holds, is kept.
bool DemoInstallation::MakeDictionary(const Log& log) {
    const QString target = PathSplice(DefaultDataDir(), DictionaryFile);
    if (!firstRun_ || QFileInfo::exists(target)) return true;
    const auto alias = MakeAliasIni();
    if (!alias->ReadAlias(QStringLiteral("QOR")) || alias->ServerType != stADS_LOCAL ||
        QDir::cleanPath(alias->Path) != QDir::cleanPath(target))
        return true;
    inPlace_ = false;
    if (!QDir().mkpath(DefaultDataDir())) return Fail(QStringLiteral("cannot create the folder ") + DefaultDataDir());
    QString error;
    if (!qor::CopyFileWhole(InEmptyDataDir(DictionaryFile), target, false, &error, qor::db::DataSetPermissions))
        return Fail(QStringLiteral("cannot copy the empty dictionary: ") + error);
    log(QStringLiteral("Data dictionary: ") + target);
    return true;
}
