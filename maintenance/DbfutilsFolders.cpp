// Copies from the installation into the data folders, and a new main data folder.
#include "maintenance/Dbfutils.h"
#include "data/Aliaslookup.h"
#include "data/Datapaths.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/SupportTelephone.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TableFiles.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <vector>

namespace {

// Copies setup files from the installation into the data, Vespra and clipart folders, and makes
// those folders when a main data folder is set up. MainDataFolder settles where the main data
// lives. An empty answer from it fails FolderExists and MakeFolderWithParents, so the routines
// that test those results stop before copying. The overwrite policy comes from the caller or from
// a yes/no question and is handed down to ForceCopy or CopyFiles. The folder setup routines have
// to make the folder first and copy into it afterwards.
const QString kToolsCaption = QStringLiteral("Trevalin");
const QChar kToolsQuote = QLatin1Char('"');

// One stationery group of the installation, copied into the local Vespra folder.
struct VespraSetupGroup {
    const char* question;
    const char* heading;
    std::vector<const char*> masks;  // an empty entry writes an empty line
};

const VespraSetupGroup kVespraSetupGroups[] = {
    {"Do you want to overwrite any existing Vespra data setups?", "Copying Vespra Data setups",
     {"*.pc", "*.mf", "", "*.ac", "*.rb", "*.rbp", "*.gm"}},
    {"Do you want to overwrite any existing font setups?", "Copying Vespra Font Setups", {"*.font"}},
    {"Do you want to overwrite any existing layout setups?", "Copying Vespra Layouts", {"*.layout"}},
};

struct VespraFileGroup {
    const char* title;
    const char* mask;
};

const VespraFileGroup kVespraFileGroups[] = {
    {"Prayer Card Files:", "*.pc"},        {"Acknowledgement Card Files:", "*.ac"},
    {"Memorial Right Side Files:", "*.mr"}, {"Memorial Left Side Files:", "*.ml"},
    {"Register Book Files:", "*.rb?"},     {"Miscellaneous Files:", "*.gm"},
    {"Font Files:", "*.font"},
};

// A folder of the installation, in whatever case it is spelt on disk.
QString InstallSubFolder(const QString& folder, const QString& name)
{
    return qor::SubFolderAnyCase(RemoveTrailingBackslash(folder), name);
}

// A mask written for Windows, "Vespra\*.pc", as a path under the folder.
QString MaskIn(const QString& folder, const QString& mask)
{
    return PathSplice(folder, QString(mask).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

// The main data folder (or server database), or empty while the alias QOR is missing: a folder
// named after the missing alias must not be made under the current folder.
QString MainDataFolder()
{
    return qor::NamesMissingAlias(InDataDir()) ? QString() : MainDataLocation();
}

// A server database stands where the folder would be: there is nothing to make on disk.
bool IsServerLocation(const QString& folder)
{
    return qor::db::ServerTarget::FromText(folder).has_value();
}

bool FolderExists(const QString& folder)
{
    // The empty name is refused first. A server location counts as existing without a look at the
    // disk, and a plain file of that name does not count as a folder.
    return !folder.isEmpty() && (IsServerLocation(folder) || QFileInfo(folder).isDir());
}

bool MakeFolderWithParents(const QString& folder)
{
    // A server location is accepted by the first test, so its text never reaches mkpath and no
    // folder is made from it. The closing FolderExists confirms the result on disk instead of
    // relying on mkpath alone.
    return FolderExists(folder) || (!folder.isEmpty() && QDir().mkpath(folder) && FolderExists(folder));
}

QString CopyingLine(const QString& what, const QString& source, const QString& destination)
{
    return QStringLiteral("Copying ") + what + QStringLiteral(" from ") + kToolsQuote + source + kToolsQuote +
           QStringLiteral(" to ") + kToolsQuote + destination;
}

QString UnableToCreate(const QString& folder)
{
    return QStringLiteral("Unable to create ") + folder + QStringLiteral(". Copy failed");
}

QorFileOverwrite PolicyOfAnswer(bool yes)
{
    // The result is never qfoAsk, so one answer settles a whole run of masks.
    return yes ? qfoReplace : qfoKeep;
}

void AddSeparator(QORDBRichEdit* log)
{
    // The log is used directly here, so it must be tested; callers such as CreateAndFillDataDir
    // pass a null log.
    if (log)
        log->Add(QString(32, QLatin1Char('-')));
}

void CopyVespraSetupGroup(const VespraSetupGroup& group, QORDBRichEdit* log)
{
    // Asked once, before anything is logged, and valid for every mask of the group. Answering no
    // does not skip the group: the copying still runs, with qfoKeep.
    const QorFileOverwrite policy = PolicyOfAnswer(YesNoBox(QLatin1String(group.question), kToolsCaption));
    AddSeparator(log);
    ShowTextBold(log, QLatin1String(group.heading));
    const QString source = InstallSubFolder(InQorDir(), QStringLiteral("Vespra"));
    for (const char* mask : group.masks) {
        if (*mask)
            ForceCopy(MaskIn(source, QLatin1String(mask)), InVespraDir(), policy, log, false);
        else if (log)
            ShowText(log, QString());
    }
}

// A destination that is missing or has no valid time counts as out of date. Otherwise the source
// must be strictly later: 10:01 over 10:00 is copied, 10:00 over 10:00 is not.
bool CopyTimeIsNewer(const QString& source, const QString& destination)
{
    const QDateTime target = qor::db::DataFileTime(destination);
    return !qor::db::DataFileExists(destination) || !target.isValid() ||
           qor::db::DataFileTime(source) > target;
}

}  // namespace

// The answer is true only when every matched file was copied, so a file already up to date makes
// it false: 2 copied of 3 gives false, while 0 of 0 gives true.
bool UpdateFiles(const QString& sourceMask, const QString& destination, QWidget* log, bool report)
{
    const QString mask = QString(sourceMask).replace(QLatin1Char('\\'), QLatin1Char('/'));
    ShowText(log, QStringLiteral("Updating ") + mask + QStringLiteral(" to ") + destination);
    ShowText(log, QString());
    const QString folder = QorExtractDir(mask);
    const QStringList names = qor::db::MatchDataFiles(folder, qor::NameFilterOf(qor::ExtractFileName(mask)));
    int copied = 0;
    for (const QString& name : names) {
        const QString source = PathSplice(folder, name);
        // The time is compared first, so no copy is tried for an up-to-date file. That case and a
        // failed copy share the "not Updated" line below.
        if (CopyTimeIsNewer(source, PathSplice(destination, name)) &&
            qor::db::CopyDataFile(folder, name, destination, true)) {
            ShowText(log, QStringLiteral("Updated ") + name + QStringLiteral(" to ") + destination);
            ++copied;
        } else if (report) {
            ShowText(log, QStringLiteral("\t") + name + QStringLiteral(", not Updated"));
        }
        qor::ui().ProcessMessages();
    }
    ShowText(log, QStringLiteral("Updated ") + QString::number(copied) + QStringLiteral(" of ") +
                      QString::number(names.size()));
    ShowText(log, QString());
    return copied == names.size();
}

void CopyMiscFrom(const QString& sourceFolder, QorFileOverwrite policy, QORDBRichEdit* log)
{
    // Settled before the loop, so the user answers once for all five masks and ForceCopy is not
    // handed qfoAsk from here.
    if (policy == qfoAsk)
        policy = PolicyOfAnswer(YesNoBox(QStringLiteral("Overwrite miscellaneous files?"), kToolsCaption));
    ShowTextNormal(log, QString());
    ShowTextBold(log, QStringLiteral("Copying Old Custom Files to ") + InLocalDataDir());
    for (const char* mask : {"*.ltr", "*.list", "*.bill", "*.pnbill", "*.obit"})
        ForceCopy(MaskIn(sourceFolder, QLatin1String(mask)), InLocalDataDir(), policy, log, false);
}

void CopyMisc(QORDBRichEdit* log)
{
    ShowTextNormal(log, QString());
    ShowTextBold(log, QStringLiteral("** Miscellaneous File Copying **"));
    ShowText(log, QString());
    ShowText(log, QStringLiteral("Copying Bills, Letters, Obits"));
    CopyMiscFrom(UninstalledDocsDir(), qfoKeep, log);
    // Each group puts its own question, even when the log is null, so a caller without a log still
    // brings up dialogs.
    for (const VespraSetupGroup& group : kVespraSetupGroups)
        CopyVespraSetupGroup(group, log);
    AddSeparator(log);
    ShowTextBold(log, QStringLiteral("Copying Clipart"));
    ForceCopy(MaskIn(InstallSubFolder(InQorDir(), QStringLiteral("Clipart")), QStringLiteral("*.*")), InClipartDir(),
              qfoKeep, log, true);
    ShowTextNormal(log, QString());
    ShowTextBold(log, QStringLiteral("** Miscellaneous File Copying Complete **"));
    ShowText(log, QString());
}

bool CopyVespraFiles(const QString& sourceFolder, QorFileOverwrite policy, QORDBRichEdit* log)
{
    const QString destination = MainDataFolder();
    ShowTextNormal(log, CopyingLine(QStringLiteral("Vespra files"), sourceFolder, destination));
    // Unlike MakeFolderWithParents, mkdir makes only the last level, so the parent folder must
    // already exist. The test after it also catches an empty destination.
    if (!destination.isEmpty() && !FolderExists(destination))
        QDir().mkdir(destination);
    if (!FolderExists(destination)) {
        qor::ui().ShowMessage(UnableToCreate(destination));
        ShowTextBold(log, UnableToCreate(destination));
        return false;
    }
    bool allCopied = true;
    bool anyFiles = false;
    for (const VespraFileGroup& group : kVespraFileGroups) {
        ShowText(log, QStringLiteral("\n") + QLatin1String(group.title));
        const QString mask = MaskIn(sourceFolder, QLatin1String(group.mask));
        // A group without files copies nothing and proves nothing.
        if (qor::db::MatchDataFiles(sourceFolder, QLatin1String(group.mask)).isEmpty())
            continue;
        anyFiles = true;
        // CopyFiles stands on the left of && so that it runs for every group with files, even
        // after an earlier one has failed.
        allCopied = CopyFiles(mask, destination, policy, nullptr, true) && allCopied;
    }
    // With no matching files allCopied is still true, and anyFiles turns the result to false. If
    // only "*.pc" files exist and all are copied, the result is true.
    const bool result = anyFiles && allCopied;
    ShowTextBold(log, QStringLiteral("Vespra files copied ") +
                          (result ? QStringLiteral("successfully") : QStringLiteral("UNSUCCESSFULLY")));
    return result;
}

bool CreateAndFillDataDir(QORDBRichEdit*)
{
    const QString folder = MainDataFolder();
    bool created = false;
    if (!FolderExists(folder) &&
        YesNoBox(QStringLiteral("Data directories [") + InDataDir() +
                     QStringLiteral("] not found. Do you wish to create them?"),
                 kToolsCaption)) {
        // Single failures are not examined here; only the main folder, looked at again afterwards,
        // decides whether creation succeeded.
        for (const QString& needed : {folder, InClipartDir(), InVespraDir(), InstalledDocsDir()})
            MakeFolderWithParents(needed);
        created = FolderExists(folder);
    }
    if (!FolderExists(folder)) {
        qor::ui().ShowMessage(QStringLiteral("Data Directory Creation failed. Call Tech Support at ") +
                              qor::SupportTelephone());
        return false;
    }
    // Only a folder made by this call is filled. One that already existed returns true without
    // reaching the qfoReplace copy.
    if (created) {
        CopyEmptyData(QStringLiteral("*.a*"), qfoReplace, nullptr);
        CopyMisc(nullptr);
    }
    return true;
}

bool FillDataDir(QorFileOverwrite policy, QWidget* log)
{
    const QString folder = MainDataFolder();
    ShowText(log, CopyingLine(QStringLiteral("empty data files"), InEmptyDataDir(), InDataDir()));
    if (MakeFolderWithParents(folder))
        return CopyFiles(InEmptyDataDir(QStringLiteral("*.a*")), folder, policy, log, true);
    // The messages name InDataDir() because folder is empty when the alias is missing and would
    // leave a gap in the text.
    ShowText(log, UnableToCreate(InDataDir()));
    qor::ui().ShowMessage(UnableToCreate(InDataDir()));
    return false;
}

void MakeNewDataDir(QLabel* label)
{
    if (!MakeFolderWithParents(MainDataFolder())) {
        qor::ui().ShowMessage(QStringLiteral("Directory Creation failed. Call QOR tech support at ") +
                              qor::SupportTelephone());
        return;
    }
    if (label) {
        // palette() gives a copy to change, so the colour takes effect only through setPalette.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::blue));
        label->setPalette(palette);
        label->setText(QStringLiteral("Copying Files"));
    }
    CopyDefaultDataFiles(qfoKeep, nullptr);
    CopyMisc(nullptr);
    if (label)
        label->setText(QStringLiteral("Copying Files - Done"));
}

void CopyDefaultFiles(const QString& folder, QorFileOverwrite policy, QORDBRichEdit* log)
{
    MakeFolderWithParents(folder);
    CopyDefaultDataFiles(policy, log);
    // Skipped for a missing alias or a server database, where there is no disk folder to hold it.
    // The answer of mkdir is not used, as it is also false when the folder is already there.
    if (!MainDataFolder().isEmpty() && !IsServerLocation(MainDataFolder()))
        QDir().mkdir(InDataDir(QStringLiteral("Vespra")));
    CopyFiles(MaskIn(InstallSubFolder(InExeDir(), QStringLiteral("Vespra")), QStringLiteral("*.*")), InVespraDir(),
              policy, log, true);
    MakeFolderWithParents(InClipartDir());
    CopyFiles(MaskIn(InstallSubFolder(InExeDir(), QStringLiteral("Clipart")), QStringLiteral("*.*")), InClipartDir(),
              policy, log, true);
}

void CopyDefaultDataFiles(QorFileOverwrite policy, QORDBRichEdit* log)
{
    CopyEmptyData(QStringLiteral("*.*"), policy, log);
}
