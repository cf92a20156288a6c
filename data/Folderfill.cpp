/*
 * Copies and deletes files by mask, with progress written to a log control. MatchNames turns a
 * mask into names and decides, by whether the source folder holds a database file, if they go
 * through the table-file layer or are handled as plain files. CopyFiles and CopyEmptyData note
 * which destinations exist before the first copy and pass that on to CopyName, whose choice
 * between keeping and replacing rests on it. FillVespraDir, FillClipartDir and FillMiscDir create
 * their destination and then end up in CopyFiles.
 */
#include "data/Folderfill.h"
#include "data/Aliaslookup.h"
#include "data/Datapaths.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFileList.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include "platform/db/TableFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <vector>

namespace {

const QChar kFillQuote = QLatin1Char('"');
const QChar kFillTab = QLatin1Char('\t');

QORDBRichEdit* AsLog(QWidget* control) { return qobject_cast<QORDBRichEdit*>(control); }

bool IsDataFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(qor::db::Database::DatabaseFileOf(folder)).isFile();
}

// A missing alias must not turn into a folder named "not found" under the current folder.
bool RefusedForMissingAlias(const QString& path, QWidget* log) {
    // True means the refusal has been told, in red in the log and as a message, and the caller
    // must stop or pass over that folder.
    if (!qor::NamesMissingAlias(path)) return false;
    const QString message = qor::MissingAliasMessage(path);
    ShowText(log, QColor(Qt::red), message, 0);
    ShowLogMessage(message);
    return true;
}

// The names a mask matches, in name order without regard to case, and whether they are copied
// through the table-file layer.
struct MatchedNames {
    QString folder;
    QStringList names;
    bool dataLayer = false;
};

// The source folder alone chooses the layer: with "*.*" the names come from MatchDataFiles where
// there is a database file, else from the file list of folder and pattern.
MatchedNames MatchNames(const QString& folder, const QString& pattern) {
    MatchedNames matched{folder, {}, IsDataFolder(folder)};
    if (matched.dataLayer) {
        matched.names = qor::db::MatchDataFiles(folder, pattern);
        std::sort(matched.names.begin(), matched.names.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    } else {
        matched.names = QorFileList(PathSplice(folder, pattern)).ToQStringList();
    }
    return matched;
}

bool DestinationExists(const QString& folder, const QString& name, bool dataLayer) {
    const QString path = PathSplice(folder, name);
    return dataLayer ? qor::db::DataFileExists(path) : QFileInfo::exists(path);
}

// Entry i belongs to matched.names[i], so neither list may be reordered or filtered on its own
// afterwards.
std::vector<bool> ExistingDestinations(const MatchedNames& matched, const QString& destination) {
    std::vector<bool> existing;
    for (const QString& name : matched.names)
        existing.push_back(DestinationExists(destination, name, matched.dataLayer));
    return existing;
}

// A database copied over one that exists would take its tables with it; the tables it lacks
// are brought in instead and every table it has stays.
bool AddMissingTables(const QString& sourceFolder, const QString& targetFolder) {
    // The copy stands before && so that a failed table does not stop the ones after it; the result
    // is then false for the whole run. When no table is missing it stays true.
    bool result = true;
    for (const QString& table : qor::db::MatchDataFiles(sourceFolder, QStringLiteral("*.adt")))
        if (!qor::db::DataFileExists(PathSplice(targetFolder, table)))
            result = qor::db::CopyDataFile(sourceFolder, table, targetFolder, false) && result;
    return result;
}

// What the target held before the operation decides: a table that the database copy of the
// same run brought in was not the user's and is replaced like a missing one.
bool CopyName(const MatchedNames& matched, const QString& name, const QString& destination, bool overwrite,
              bool existedBefore) {
    if (!matched.dataLayer)
        return qor::CopyFileWhole(PathSplice(matched.folder, name), PathSplice(destination, name), overwrite);
    // Under a keeping policy a database that was there gives false at once and no table is added.
    // Under replace it only gains tables; those it has are replaced when their own names come up
    // in the caller's loop.
    if (existedBefore && qor::db::IsDictionaryFileName(name))
        return overwrite && AddMissingTables(matched.folder, destination);
    // Example: "*.*" under qfoKeep into a folder without a database. Copying the database may
    // bring in books.adt, but existedBefore for books.adt is still false, so overwrite ||
    // !existedBefore is true and the table's own copy may replace it.
    return qor::db::CopyDataFile(matched.folder, name, destination, overwrite || !existedBefore);
}

// Writes progress over the last log line while lineIsLast holds. Whoever adds another line in
// between sets it to false, and the next Write then adds a line of its own.
struct ProgressLine {
    QWidget* log = nullptr;
    bool lineIsLast = true;  // the empty line under the heading serves as the first one
    void Write(const QString& text) {
        if (lineIsLast)
            ChangeLast(log, text, 0);
        else
            ShowText(log, text, 0);
        lineIsLast = true;
    }
};

void WriteNotCopied(QORDBRichEdit* log, const QString& text) {
    if (log) log->Add(QColor(Qt::red), kFillTab + text + QStringLiteral(", not copied"));
}

// The install root's folder of that name, found in whatever case it is spelt on disk.
QString InstallFolder(const QString& name) { return qor::SubFolderAnyCase(InQorDir(), name); }

bool MakeFolder(const QString& folder) { return !folder.isEmpty() && QDir().mkpath(folder); }

void ReportUnableToCreate(const QString& folder, QWidget* log) {
    const QString text = QStringLiteral("Unable to create ") + folder + QStringLiteral(". Copy failed");
    ShowTextBold(log, text, 0);
    qor::ui().ShowMessage(text);
}

// The destination is created here because CopyFiles makes no folder itself. A failure to create it
// is told in the log and in a dialog, and ends the fill with false.
bool FillFromInstallFolder(const QString& kind, const QString& installName, const QString& destination,
                           QorFileOverwrite policy, QWidget* log) {
    const QString source = InstallFolder(installName);
    ShowText(log, QStringLiteral("Copying ") + kind + QStringLiteral(" files from ") + kFillQuote + source + kFillQuote +
                      QStringLiteral(" to ") + kFillQuote + destination,
             0);
    if (!MakeFolder(destination)) {
        ReportUnableToCreate(destination, log);
        return false;
    }
    return CopyFiles(PathSplice(source, QStringLiteral("*.*")), destination, policy, log, true);
}

bool AskWarning(const QString& question) {
    return qor::ui().MessageBox(question, QStringLiteral("WARNING"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void ReportOutcome(QORDBRichEdit* log, const QString& outcome) {
    if (!log) {
        qor::ui().ShowMessage(outcome);
        return;
    }
    ShowText(log, QString(), 0);
    ShowTextBold(log, outcome, 0);
}

}  // namespace

bool CopyFiles(const QString& mask, const QString& destination, QorFileOverwrite policy, QWidget* log,
               bool reportSkipped) {
    ShowText(log, QStringLiteral("Copying ") + mask + QStringLiteral(" to ") + destination, 0);
    // The first progress line replaces this empty one; without it the heading above would be
    // overwritten.
    ShowText(log, QString(), 0);
    if (RefusedForMissingAlias(mask, log) || RefusedForMissingAlias(destination, log)) return false;
    const MatchedNames matched = MatchNames(QorExtractDir(mask), qor::ExtractFileName(mask));
    // Taken before the loop, since copying a database can create tables whose names come later in
    // the list.
    const std::vector<bool> existed = ExistingDestinations(matched, destination);
    // The progress line is rewritten in place, but never over a "not copied" line.
    ProgressLine progress{log};
    // With no names matched the loop does not run and the result stays true.
    bool result = true;
    int copied = 0;
    for (int i = 0; i < matched.names.size(); ++i) {
        const QString& name = matched.names[i];
        // qfoSkip is tested first, so CopyName is never called under it: nothing is copied, and a
        // single matched name is enough for a false result.
        const bool ok = policy != qfoSkip && CopyName(matched, name, destination, policy == qfoReplace, existed[i]);
        if (ok) {
            ++copied;
            progress.Write(QStringLiteral("Copied ") + name + QStringLiteral(" to ") + destination);
        } else if (reportSkipped && existed[i] && AsLog(log)) {
            WriteNotCopied(AsLog(log), name);
            progress.lineIsLast = false;
        }
        // Handles pending window events between files, so that the log can show its lines during a
        // long copy.
        qor::ui().ProcessMessages();
        result = result && ok;
    }
    // The total takes the place of the last "Copied" line, or follows a "not copied" one as a new
    // line. With 5 names of which 2 stayed behind it reads "Copied 3 of 5".
    if (AsLog(log))
        progress.Write(QStringLiteral("Copied ") + QString::number(copied) + QStringLiteral(" of ") +
                       QString::number(matched.names.size()));
    return result;
}

bool ForceCopy(const QString& mask, const QString& destination, QorFileOverwrite policy, QWidget* log,
               bool reportSkipped) {
    // Checked before MakeFolder, which would otherwise create a folder named after the missing
    // alias. The mask is checked later, in CopyFiles.
    if (RefusedForMissingAlias(destination, log)) return false;
    if (MakeFolder(destination)) return CopyFiles(mask, destination, policy, log, reportSkipped);
    const QString text = QStringLiteral("Unable to create ") + destination + QStringLiteral(". Process halted.");
    ShowText(log, QColor(Qt::red), text, 0);
    if (reportSkipped) qor::ui().ShowMessage(text);
    return false;
}

bool FillDocsDir(QorFileOverwrite, QWidget*) {
    MakeFolder(InstalledDocsDir());
    return false;
}

bool FillVespraDir(QorFileOverwrite policy, QWidget* log) {
    return FillFromInstallFolder(QStringLiteral("vespra"), QStringLiteral("vespra"), InVespraDir(), policy, log);
}

bool FillClipartDir(QorFileOverwrite policy, QWidget* log) {
    return FillFromInstallFolder(QStringLiteral("clipart"), QStringLiteral("clipart"), InClipartDir(), policy, log);
}

bool FillMiscDir(QorFileOverwrite policy, QWidget* log) {
    const QString destination = InLocalDataDir();
    const QString docs = InstallFolder(QStringLiteral("Docs"));
    ShowText(log, QStringLiteral("Copying Bills, Letters, Obits, etc from ") + kFillQuote +
                      PathSplice(docs, QStringLiteral("*.ltr")) + kFillQuote + QStringLiteral(" to ") + kFillQuote + destination,
             0);
    if (!MakeFolder(destination)) {
        ReportUnableToCreate(destination, log);
        return false;
    }
    // ForceCopy stands before || below so that the later patterns are copied even after one has
    // succeeded. One call that returns true makes the result true.
    bool any = false;
    for (const char* pattern : {"*.ltr", "*.list", "*.bill", "*.pnbill", "*.obit"})
        any = ForceCopy(PathSplice(docs, QLatin1String(pattern)), destination, policy, log, true) || any;
    return any;
}

// Works like CopyFiles, with the same list of what existed and the same CopyName, but logs each
// name on its own line. A policy other than qfoReplace keeps the tables that are there and still
// brings in missing ones.
bool CopyEmptyData(const QString& mask, QorFileOverwrite policy, QORDBRichEdit* log) {
    if (RefusedForMissingAlias(InDataDir(), log)) return false;
    const QString destination = MainDataLocation();
    const MatchedNames matched = MatchNames(InEmptyDataDir(), mask);
    const std::vector<bool> existed = ExistingDestinations(matched, destination);
    bool result = true;
    for (int i = 0; i < matched.names.size(); ++i) {
        const QString& name = matched.names[i];
        if (log) {
            log->Add(name);
            qor::ui().ProcessMessages();
        }
        const QString source = PathSplice(matched.folder, name);
        const bool ok = CopyName(matched, name, destination, policy == qfoReplace, existed[i]);
        // A failed copy is marked red only when the name is still absent from the destination, so
        // a table kept by the policy is listed without a verdict.
        if (log && ok)
            log->Add(QColor(Qt::blue), kFillTab + source + QStringLiteral(", copied"));
        else if (log && !DestinationExists(destination, name, matched.dataLayer))
            WriteNotCopied(log, source);
        result = result && ok;
    }
    if (log) log->AddBold(QStringLiteral("Done."));
    return result;
}

// The two questions are independent: a No to the first still leads to the second.
void ClearVespra(QORDBRichEdit* log) {
    if (AskWarning(QStringLiteral("This option is intended for use by QOR Technicians.  It will clear out all data in "
                                  "the Vespra & RB data files.  It will leave other data alone.  Are you sure you want "
                                  "to do that?"))) {
        ShowText(log, QString(), 0);
        ShowTextBold(log, QStringLiteral("*** Clearing Vespra data file ***"), 0);
        // Both copies run before the outcome is formed; joining the calls themselves with && would
        // leave rb untouched after a failure with vespra.
        const bool vespra = CopyEmptyData(QStringLiteral("vespra.*"), qfoReplace, log);
        const bool rb = CopyEmptyData(QStringLiteral("rb.*"), qfoReplace, log);
        ReportOutcome(log, vespra && rb ? QStringLiteral("* Card Previews Removed *")
                                        : QStringLiteral("* Error Removing Previews *"));
    }
    if (AskWarning(QStringLiteral("Do you want to clear out the old pictures file? (This may help to correct some "
                                  "data integrity problems.)"))) {
        const bool pictures = CopyEmptyData(QStringLiteral("pictures.*"), qfoReplace, log);
        ReportOutcome(log, pictures ? QStringLiteral("* Picture File Removed *")
                                    : QStringLiteral("* Error Removing Pictures *"));
    }
}

// Each file that stays is reported and deletion goes on with the next one.
void Exterminate(const QString& mask) {
    for (const QString& folder : {InDataDir(), InEmptyDataDir()}) {
        if (RefusedForMissingAlias(folder, nullptr)) continue;
        // Matched for each folder on its own, as one may hold a database and the other not, and
        // that decides how the names are deleted.
        const MatchedNames matched = MatchNames(folder, mask);
        for (const QString& name : matched.names) {
            const QString path = PathSplice(folder, name);
            const bool deleted = matched.dataLayer ? qor::db::DeleteDataFile(path) : QFile::remove(path);
            if (!deleted) qor::ui().ShowMessage(QStringLiteral("Unable to delete: ") + path);
        }
    }
}

namespace {
// The pictures Qt can read, as one filter entry.
QString PictureFilter() {
    // If Qt reported gif and png, the entry would read "All pictures (*.gif *.png)". The list
    // follows the image plugins present at run time.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("All pictures (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
}  // namespace

QString GetClipArtFileName() {
    qor::FileDialogRequest request;
    request.folder = InClipartDir();
    request.filter = QStringLiteral("All Files (*)");
    for (const QString& entry : {PictureFilter(), QStringLiteral("Gif (*.gif)"), QStringLiteral("Tif (*.tif)"),
                                 QStringLiteral("Tiff (*.tiff)"), QStringLiteral("PNG (*.png)")})
        request.filter += QStringLiteral(";;") + entry;
    QString path;
    return qor::ui().OpenFile(request, path) ? path : QString();
}
