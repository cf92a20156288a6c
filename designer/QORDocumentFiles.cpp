// The document's form files: opening a form (installing or updating it from the master copies
// first), the install dialog, and writing the form and its pages back.
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "designer/DocFormFile.h"
#include "designer/QORDocument.h"
#include "designer/TDocListBox.h"
#include "designer/TDocPage.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/SaveRestoreDir.h"
#include "foundation/SaveRestoreVisible.h"
#include "foundation/SwapCursor.h"
#include "platform/component/TImage.h"
#include "platform/component/TStatusBar.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {

// Opens a form by its bare file name, keeping a working copy in the installed docs folder that is
// copied or refreshed from a master folder. Load settles the form file first, then reads its
// settings, adds the pages through LoadPages and builds the preview. InstallRequested links the
// steps: while it is set, Load skips its install question and LoadPages copies page files even
// over existing ones. Save goes the other way, writing the pages first and then the form file that
// lists them.
const QString kFormFilesCaption = QStringLiteral("Trevalin");

bool FormFileExists(const QString& path) { return QFileInfo(path).isFile(); }

// The spin handlers stay off while a form loads, so that showing its pages writes no offsets.
class DetachedSpinHandler {
public:
    // A moved-from std::function is left in an unspecified state, so OnChange is also set to null
    // explicitly. The spin edit must outlive this object.
    explicit DetachedSpinHandler(TwwDBSpinEdit* spin) : spin_(spin), handler_(std::move(spin->OnChange)) {
        spin_->OnChange = nullptr;
    }
    ~DetachedSpinHandler() { spin_->OnChange = std::move(handler_); }
    DetachedSpinHandler(const DetachedSpinHandler&) = delete;
    DetachedSpinHandler& operator=(const DetachedSpinHandler&) = delete;

private:
    TwwDBSpinEdit* spin_;
    std::function<void(QObject*)> handler_;
};

}  // namespace

// Success is judged by the installed file being there after the copy. Load calls this only when
// that file was missing, so finding it means the copy worked.
bool QORDocument::InstallFormFile(const QString& master, const QString& installed) {
    QDir().mkpath(InstalledDocsDir());
    if (!FormFileExists(master)) {
        qor::ui().ShowMessage(QStringLiteral("Unable to find uninstalled form file: ") + master);
        return false;
    }
    CopyFiles(master, InstalledDocsDir(), qfoReplace, StatusBar, false);
    if (FormFileExists(installed)) return true;
    qor::ui().ShowMessage(QStringLiteral("Unable to find installed form: ") + installed +
                          QStringLiteral("\nCurrent dir: ") + QDir::currentPath() +
                          QStringLiteral("\nUninstalled dir: ") + UninstalledDocsDir());
    return false;
}

// Acts only when the master is strictly newer. Refusing stamps the installed file with the
// master's time: master 10:00, installed 09:00, answer no, and both read 10:00, so the question
// stays away until the master changes again.
void QORDocument::OfferNewerCopy(const QString& master, const QString& installed, const QString& question) {
    if (!FormFileExists(master) || GetFileDateTime(master) <= GetFileDateTime(installed)) return;
    if (YesNoBox(question, kFormFilesCaption)) CopyFiles(master, InstalledDocsDir(), qfoReplace, StatusBar, false);
    else SetFileDateTime(installed, GetFileDateTime(master));
}

void QORDocument::Load(const QString& name) {
    SwapCursor busy(crHourGlass);
    const QString fileName = qor::ExtractFileName(name);
    const QString master = UninstalledDocsDir(fileName);
    const QString installed = InstalledDocsDir(fileName);
    if (!InstallRequested && !FormFileExists(installed))
        InstallRequested = YesNoBox(QStringLiteral("Unable to find file for form: ") + installed +
                                        QStringLiteral("\nInstall it?"),
                                    kFormFilesCaption);
    // Refusing the install and failing at it end alike: the flag is reset, the document is closed,
    // and neither BeforeOpen nor AfterOpen fires.
    if (!FormFileExists(installed) && (!InstallRequested || !InstallFormFile(master, installed))) {
        InstallRequested = false;
        CloseClickHandler(nullptr);
        return;
    }
    OfferNewerCopy(master, installed,
                   QStringLiteral("A new copy of ") + fileName + QStringLiteral(" is available. Install it?"));
    if (BeforeOpen) BeforeOpen(this);
    {
        // The block ends before AfterOpen, so the spin handlers are back by the time the host's
        // handler and SetCurrentPage run.
        const DetachedSpinHandler vertical(VerticalSpin);
        const DetachedSpinHandler horizontal(HorizontalSpin);
        Clear();
        const SaveRestoreVisible hidden(this, false);
        FileName = fileName;
        const DocFormFile form(installed);
        SetFormName(form.Name);
        // A static member, so the setting is shared by all TDoc elements, and Save reads it back
        // from there.
        TDoc::CanEditData = form.FormEdit;
        UpdateRedLabel();
        SetDuplex(form.Duplex);
        // A form file without this setting leaves the current PrintWhat as it is.
        if (form.PrintWhat) SetPrintWhat(*form.PrintWhat);
        LoadPages(form.Pages);
        for (int i = 0; i < PageCount(); ++i) GetDocPage(i)->EditRuntimeData();
        // A preview that fails with a standard exception is reported, and the form still opens
        // with its pages.
        try {
            PreviewStart();
        } catch (const std::exception& error) {
            qor::ui().ShowMessage(QStringLiteral("Error calling PreviewStart - ") + QString::fromUtf8(error.what()));
        }
        SetOptionControlsVisible(false);
        if (TDocPage* first = GetDocPage(0)) first->DeSelectAll();
        UpdateRedLabel();
    }
    if (AfterOpen) AfterOpen(this);
    // Page numbers start at 1 but GetDocPage counts from 0, so both lines mean the first page.
    SetCurrentPage(1);
    if (TDocPage* first = GetDocPage(0)) first->show();
    ToolBar->show();
    raise();
    ShowSheet(PreviewSheet);
    InstallRequested = false;
}

// Page files live flat in the docs folders, so only a page's file name is looked for there.
void QORDocument::LoadPages(const QStringList& pages) {
    for (const QString& entry : pages) {
        const QString pageName = qor::ExtractFileName(entry);
        const QString master = UninstalledDocsDir(pageName);
        const QString installed = InstalledDocsDir(pageName);
        if (InstallRequested || !FormFileExists(installed))
            CopyFiles(master, InstalledDocsDir(), qfoReplace, StatusBar, false);
        if (FormFileExists(installed)) {
            OfferNewerCopy(master, installed,
                           QStringLiteral("A new version of ") + pageName + QStringLiteral(" is available. Install it?"));
            AddExistingPage(installed);
        } else {
            qor::ui().ShowMessage(QStringLiteral("Unable to find file for page: ") + entry);
            // A blank page holds the missing one's place: a three-page form whose second file is
            // lost still has three pages, and the third keeps its number.
            AddNewPage();
        }
        GetDocPage(PageCount() - 1)->hide();
    }
}

bool QORDocument::InstallForm() {
    // The filter's own pattern ("*.form") gives the extension a typed name gets.
    const QString extension = defaultExt_.mid(defaultExt_.lastIndexOf(QLatin1String("*.")) + 2);
    // With the default filter "Forms|*.form", "*." is found at index 6, so the text from index 8,
    // "form", is the extension passed here.
    const QString chosen = DoOpenDialog(defaultExt_, extension, UninstalledDocsDir(), QString());
    const bool installing = !chosen.isEmpty();
    if (installing) {
        // Set before Load, which then installs without asking. Load uses just the file name of the
        // choice and takes the master from the uninstalled docs folder.
        InstallRequested = true;
        Load(chosen);
    }
    InstallRequested = false;
    // True means a file was chosen, even if Load then gave up on it.
    return installing;
}

bool QORDocument::Save(const QString& name) {
    QDir().mkpath(InstalledDocsDir());
    const SaveRestoreDir docs(InstalledDocsDir());
    if (!name.isEmpty()) FileName = name;
    DocFormFile form;
    form.Name = formName_;
    form.PrintWhat = printWhat_;
    form.Duplex = Duplex;
    form.FormEdit = TDoc::CanEditData;
    bool everyPageSaved = true;
    for (int i = 0; i < PageCount(); ++i) {
        TDocPage* page = GetDocPage(i);
        // The page's Save stands left of &&, so a page that failed earlier does not stop later
        // ones from being written.
        everyPageSaved = page->Save(QString()) && everyPageSaved;
        form.Pages.append(page->FileName());
    }
    // Load leaves a bare file name in FileName, which therefore resolves to the installed docs
    // folder; an absolute name is used unchanged.
    const QString target = QFileInfo(FileName).isRelative() ? PathSplice(InstalledDocsDir(), FileName) : FileName;
    QString error;
    // The form file is written even when a page failed, but the result is then still false.
    if (form.Save(target, error)) return everyPageSaved;
    qor::ui().ShowMessage(error);
    return false;
}

void QORDocument::SaveToDirectory(const QString& folder) {
    const SaveRestoreDir current(folder);
    if (QorExtractDir(FileName).toLower() == RemoveTrailingBackslash(InstalledDocsDir()).toLower()) return;
    Save(QString());
    for (int i = 0; i < PageCount(); ++i) {
        TDocPage* page = GetDocPage(i);
        // Both are needed: the image supplies the content and the name supplies the target file.
        if (page->BackgroundImage && !page->ImageName().isEmpty())
            qor::SaveImageWhole(page->BackgroundImage->Picture().Image, InstalledDocsDir(page->ImageName()), "BMP");
    }
}
