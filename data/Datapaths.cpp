#include "data/Datapaths.h"
#include "data/Aliaslookup.h"
#include "data/QorAlias.h"
#include "foundation/Qorpaths.h"
#include "platform/db/TAdsServerTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/UserTempFolder.h"
#include <QDir>
#include <QFileInfo>

namespace {
const QString kPathNotFound = QStringLiteral("not found");

// Windows names these variables in any case; the upper-case spelling is the usual one.
QString EnvironmentFolder(const char* upper, const char* lower) {
    const QString value = qEnvironmentVariable(upper);
    return value.isEmpty() ? qEnvironmentVariable(lower) : value;
}

// A local folder given relative to the program folder. The name is resolved on the text, so
// that a folder not made yet still lands beside the program and never in the program folder;
// an existing folder also becomes current, as callers that use relative names expect.
QString ResolvedLocalFolder(const QString& folder) {
    const QString resolved = QDir::cleanPath(QDir(InExeDir()).absoluteFilePath(folder));
    if (QFileInfo(resolved).isDir()) QDir::setCurrent(resolved);
    return resolved;
}
}  // namespace

QString InDataDir(const QString& name) { return PathSplice(RemoveDictionaryName(GetAlias(QStringLiteral("QOR"))), name); }

QString MainDataLocation() {
    const auto alias = qor::db::ResolveAlias(QStringLiteral("QOR"));
    if (!alias || alias->serverType == stADS_LOCAL) return InDataDir();
    try {
        return qor::db::ConnectionTarget(QStringLiteral("QOR"), QString(), TAdsServerTypes(), QStringLiteral("ADSSYS"));
    } catch (const Exception&) {
        return InDataDir();  // an alias without its server: the copy names it as it stands
    }
}

QString InBdeDataDir(const QString& name) { return PathSplice(GetBdeAlias(QStringLiteral("QOR"), true), name); }

QString InLocalDataDir(const QString& name) {
    QString folder = RemoveDictionaryName(GetAlias(QStringLiteral("QorLocal")));
    if (folder == kPathNotFound) folder = DefaultLocalDataDir();
    if (folder.contains(QLatin1String(".."))) folder = ResolvedLocalFolder(folder);
    return PathSplice(folder, name);
}

QString DefaultLocalDataDir() { return InQorDir(QStringLiteral("Data")); }

// The local folders are found in whatever case they are spelt on disk, as the fill operations
// find the installation's.
QString InVespraDir(const QString& name) {
    return PathSplice(qor::SubFolderAnyCase(InLocalDataDir(), QStringLiteral("Vespra")), name);
}

QString InClipartDir(const QString& name) {
    return PathSplice(qor::SubFolderAnyCase(InLocalDataDir(), QStringLiteral("Clipart")), name);
}

QString InstalledDocsDir(const QString& name) {
    return PathSplice(qor::SubFolderAnyCase(InLocalDataDir(), QStringLiteral("Docs")), name);
}

QString UninstalledDocsDir(const QString& name) { return PathSplice(InQorDir(QStringLiteral("Docs")), name); }

// An installation in a folder others can write (a program run from /tmp) keeps its documents in
// a folder of the user's own there, where nobody can plant a link under the fixed name.
QString InDocumentsDir(const QString& name) {
    const QString folder = PathSplice(qor::UserTempFolder(RemoveTrailingBackslash(InQorDir())), QStringLiteral("Documents"));
    QDir().mkpath(folder);
    return PathSplice(folder, name);
}

QString DocumentsPdfFile(const QString& title) {
    QString name = title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    return InDocumentsDir(name + QStringLiteral(".pdf"));
}

QString InAppdataDir(const QString& name) {
    QString folder = EnvironmentFolder("APPDATA", "appdata");
    if (folder.isEmpty()) folder = qEnvironmentVariable("XDG_DATA_HOME");
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.local/share");
    return PathSplice(folder, name);
}

QString InTempDir(const QString& name) {
    QString folder = EnvironmentFolder("TEMP", "temp");
    if (folder.isEmpty()) folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty()) folder = QStringLiteral("/tmp");
    return PathSplice(qor::UserTempFolder(folder), name);
}
