// Opening, installing, updating and saving form documents in a temporary installation.
#include "DocumentFixture.h"
#include "designer/TDocText.h"
#include "foundation/Qorpaths.h"
#include "platform/rtl/TDateTime.h"
#include <QDateTime>
#include <QFileInfo>
#include <QImage>

using qor::test::FormDocumentTest;
using qor::test::InstallTree;
using qor::test::Script;

namespace {

// Takes form documents through real files. MakeForm writes a two-page form with a document of its
// own; a test then arranges dates, contents or missing files in the installed and master folders,
// and the fixture's document loads, installs or saves. Answers to dialogs are scripted before the
// call that raises them, because the questions come up while that call runs. PageTexts reads the
// texts back from the report file of the preview, so it checks what was drawn and not what the
// elements hold.
class DocumentFiles : public FormDocumentTest {
protected:
    // A form "Death.form" of two pages, each with one text, saved in the installed folder and,
    // when master is set, moved to the master folder.
    void MakeForm(bool master) {
        // A separate document builds the form, so the fixture's document has opened nothing when
        // the test's own steps begin.
        QORDocument maker;
        maker.FileName = "Death.form";
        maker.SetFormName("Death Certificate");
        for (const char* name : {"front", "back"}) {
            TDocPage* page = maker.CreatePage();
            page->SetFileName(QString(name) + ".page");
            auto* text = new TDocText(&maker);
            text->SetText(QString("On the ") + name);
            text->SetBounds(300, 300, 600, 60);
            page->Add(text, false);
        }
        // A failed ASSERT in a helper leaves the helper, not the test, so later checks in the test
        // would still run and fail as well.
        ASSERT_TRUE(maker.Save(QString()));
        maker.Clear();
        // Without master the files stay where Load looks first. With master they are moved, not
        // copied, so a test that needs both copies has to copy them back.
        if (!master) return;
        for (const char* file : {"Death.form", "front.page", "back.page"})
            ASSERT_TRUE(QFile::rename(Installed(file), Master(file)));
    }
    // QFile can set a time only on an open file. ReadWrite opens it without truncating, so the
    // contents stay; it would also create a missing file, so the path must exist already.
    static void SetDate(const QString& path, const QDateTime& when) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Gives one string per page, so a page without text counts as an empty string and the list
    // still lines up with the page order. Report pages count from 1, document pages from 0. A
    // preview must have been built, since its file is what is read.
    QStringList PageTexts() {
        QStringList texts;
        for (int i = 0; i < Doc().PageCount(); ++i)
            texts << Texts(FilePage(Doc().ReportFileName, i + 1)).join(" ");
        return texts;
    }
};

}  // namespace

// A single Yes brings over the form and both of its pages, and the same Load then opens it:
// AfterOpen fires once and the first page is current.
TEST_F(DocumentFiles, AMissingFormIsInstalledFromTheMasterCopies) {
    MakeForm(true);
    int opened = 0;
    Doc().AfterOpen = [&opened](QObject*) { ++opened; };
    Script().ExpectMessage("Unable to find file for form: " + Installed("Death.form") + "\nInstall it?", IDYES);
    Doc().Load("Death.form");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Doc().PageCount(), 2);
    EXPECT_EQ(Doc().FormName(), "Death Certificate");
    EXPECT_EQ(Doc().FileName, "Death.form");
    EXPECT_EQ(Doc().CurrentPage, 1);
    EXPECT_FALSE(Doc().InstallRequested);
    for (const char* file : {"Death.form", "front.page", "back.page"}) EXPECT_TRUE(QFile::exists(Installed(file)));
    EXPECT_EQ(PageTexts(), QStringList({"On the front", "On the back"}));
    EXPECT_EQ(Doc().PageControl->currentWidget(), Doc().PreviewSheet);
}

// No ends the load after one question. Yes leads to a second message, because the master folder
// lacks the form too. Either way the document closes once, stays empty and leaves no install
// request behind.
TEST_F(DocumentFiles, AMissingFormNotInstalledOrWithoutMasterClosesTheDocument) {
    struct {
        int answer;
        const char* message;
    } const cases[] = {{IDNO, nullptr}, {IDYES, "Unable to find uninstalled form file: "}};
    for (const auto& c : cases) {
        int closed = 0;
        // The counter lives for one pass, so the handler is set again in each.
        Doc().AfterClose = [&closed](QObject*) { ++closed; };
        Script().ExpectMessage("Unable to find file for form: ", c.answer);
        if (c.message) Script().ExpectMessage(c.message + Master("Nothing.form"));
        Doc().Load("Nothing.form");
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(Doc().PageCount(), 0);
        EXPECT_FALSE(Doc().InstallRequested);
    }
}

// After a No, the working copy takes the date of its master, so the next comparison finds nothing
// newer. The second Load has no scripted answer and must not ask.
TEST_F(DocumentFiles, ANewerMasterAnsweredNoIsNeverOfferedAgain) {
    MakeForm(true);
    for (const char* file : {"Death.form", "front.page", "back.page"}) QFile::copy(Master(file), Installed(file));
    const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
    const QDateTime newer(QDate(2024, 6, 1), QTime(9, 30, 15, 250));
    // The dates are set outright, since those left by writing and copying depend on when the test
    // runs. back.page gets the same old date on both sides, so no question about it is expected.
    for (const char* file : {"Death.form", "front.page", "back.page"}) SetDate(Installed(file), old);
    SetDate(Master("Death.form"), newer);
    SetDate(Master("front.page"), newer);
    SetDate(Master("back.page"), old);
    Script().ExpectMessage("A new copy of Death.form is available. Install it?", IDNO);
    Script().ExpectMessage("A new version of front.page is available. Install it?", IDNO);
    Doc().Load("Death.form");
    EXPECT_EQ(GetFileDateTime(Installed("Death.form")), GetFileDateTime(Master("Death.form")));
    EXPECT_EQ(GetFileDateTime(Installed("front.page")), GetFileDateTime(Master("front.page")));
    Doc().Load("Death.form");   // nothing asked
    EXPECT_EQ(Doc().PageCount(), 2);
}

TEST_F(DocumentFiles, ANewerMasterAnsweredYesReplacesTheWorkingCopy) {
    MakeForm(true);
    QFile::copy(Master("front.page"), Installed("front.page"));
    QFile::copy(Master("back.page"), Installed("back.page"));
    // This working copy has another name and one page, so the name and the count of two below can
    // come only from the master copy.
    InstallTree::Write(Installed("Death.form"), "Name: Old name\nPage: front.page\n");
    SetDate(Installed("Death.form"), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    Script().ExpectMessage("A new copy of Death.form", IDYES);
    Doc().Load("Death.form");
    EXPECT_EQ(Doc().FormName(), "Death Certificate");
    EXPECT_EQ(Doc().PageCount(), 2);
}

TEST_F(DocumentFiles, InstallFormCopiesEveryPageAgain) {
    MakeForm(true);
    for (const char* file : {"Death.form", "front.page", "back.page"}) QFile::copy(Master(file), Installed(file));
    QFile::remove(Installed("back.page"));
    InstallTree::Write(Installed("back.page"), "not a page file");
    // The broken page is dated 60 seconds after its master. A comparison of dates would leave it
    // in place, so the equal bytes below show that InstallForm copies pages whatever their dates.
    SetDate(Installed("back.page"), QDateTime::fromSecsSinceEpoch(QFileInfo(Master("back.page")).lastModified().toSecsSinceEpoch() + 60));
    Script().ExpectOpenFile(Master("Death.form"));
    EXPECT_TRUE(Doc().InstallForm());
    EXPECT_FALSE(Doc().InstallRequested);
    EXPECT_EQ(Doc().PageCount(), 2);
    QFile master(Master("back.page"));
    QFile installed(Installed("back.page"));
    ASSERT_TRUE(master.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), master.readAll());
    Script().ExpectCancel(qor::DialogKind::OpenFile);
    EXPECT_FALSE(Doc().InstallForm());
}

// The missing page raises a message and then the Modify Page form, which is cancelled here. The
// page still counts in the document, with no elements.
TEST_F(DocumentFiles, AMissingPageBecomesAnEmptyPageAndIsReported) {
    InstallTree::Write(Installed("Gone.form"), "Name: Gone\nPage: gone.page\n");
    Script().ExpectMessage("Unable to find file for page: gone.page");
    Script().ExpectFormResult(mrCancel, "Modify Page");
    Doc().Load("Gone.form");
    ASSERT_EQ(Doc().PageCount(), 1);
    EXPECT_EQ(Doc().GetDocPage(0)->Elements->GetCount(), 0);
}

// A page file that cannot be read is named with the reason and opens as an empty page in its
// place; the other pages open, and saving the form neither writes over that file nor drops it
// from the form.
TEST_F(DocumentFiles, AnUnreadablePageIsReportedAndNeverSavedOver) {
    MakeForm(false);
    // Starting from a good page and changing its class name leaves the rest of the file intact.
    // The assertion before the replace matters: if the name were not found, the case would load a
    // readable page.
    QByteArray damaged = InstallTree::Read(Installed("back.page")).toUtf8();
    ASSERT_TRUE(damaged.contains("object TDocPage"));
    damaged.replace("object TDocPage", "object TNoSuchPage");
    struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } const cases[] = {
        {"zero bytes", QByteArray(), "holds no page record"},
        {"another program's file", "not a page file", "is not a component stream"},
        {"the former platform's stream", QByteArray("TPF0\x08TDocPage", 13), "binary component stream"},
        {"a damaged page record", damaged, "cannot be read"},
    };
    for (const auto& c : cases) {
        {
            // The inner block closes the file, so its bytes are on disk before Load reads it.
            QFile back(Installed("back.page"));
            ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
            back.write(c.bytes);
        }
        // Of the four cases, the damaged record alone raises a Continue question before the
        // report; No leads on to the message.
        if (c.bytes == damaged) Script().ExpectMessage("Continue?", IDNO);
        Script().ExpectMessage("Unable to read page: " + Installed("back.page"));
        Doc().Load("Death.form");
        ASSERT_EQ(Doc().PageCount(), 2) << c.what;
        TDocPage* back = Doc().GetDocPage(1);
        EXPECT_TRUE(back->ReadFailure().contains(c.reason)) << c.what << ": " << back->ReadFailure().toStdString();
        EXPECT_FALSE(back->isEnabled()) << c.what;
        EXPECT_EQ(PageTexts(), QStringList({"On the front", ""})) << c.what;

        // Save succeeds although a page could not be read. The bytes on disk must match those
        // written above, and the form must still list back.page in second place.
        EXPECT_TRUE(Doc().Save(QString())) << c.what;
        QFile kept(Installed("back.page"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes) << c.what;
        EXPECT_TRUE(InstallTree::Read(Installed("Death.form")).contains("Page: front.page\nPage: back.page\n")) << c.what;
    }
}

// The rows cover lines in another order, an unknown line, and a missing PrintWhat, which keeps the
// value from before. FormEdit counts as yes only in the spelling of the first row: "Yes" in the
// second turns editing off, though the first left it on.
TEST_F(DocumentFiles, TheFormFileSetsTheDocumentAsItsLinesSay) {
    struct {
        const char* text;
        PrintWhatStuff before;
        PrintWhatStuff after;
        bool canEdit;
    } const cases[] = {
        {"Name: A\nPrintWhat: all\nFormEdit: yes\n", DataStuff, AllStuff, true},
        {"Name: A\nFormEdit: Yes\n", DataStuff, DataStuff, false},
        {"FormEdit: no\nPrintWhat: 0\nName: A\nComment: ignored\n", AllStuff, BackgroundStuff, false},
    };
    for (const auto& c : cases) {
        InstallTree::Write(Installed("Lines.form"), c.text);
        Doc().SetPrintWhat(c.before);
        Doc().Load("Lines.form");
        EXPECT_EQ(Doc().FormName(), "A") << c.text;
        EXPECT_EQ(Doc().PrintWhat(), c.after) << c.text;
        EXPECT_EQ(TDoc::CanEditData, c.canEdit) << c.text;
        EXPECT_EQ(Doc().PageCount(), 0) << c.text;
        EXPECT_EQ(Doc().Preview, nullptr) << "no page, no preview";
    }
}

TEST_F(DocumentFiles, SaveThenLoadRestoresTheForm) {
    MakeForm(false);
    Doc().Load("Death.form");
    Doc().SetFormName("Renamed");
    Doc().SetPrintWhat(DataStuff);
    Doc().SetDuplex(dupHorizontal);
    // The switch is static and so shared by both documents. Loading a form without a matching
    // FormEdit line turns it off, so it has to be set before Save writes that line.
    TDoc::CanEditData = true;
    ASSERT_TRUE(Doc().Save("Copy.form"));
    // The whole text is compared, so the order of the lines is fixed along with their values;
    // DataStuff is written as 1.
    EXPECT_EQ(InstallTree::Read(Installed("Copy.form")),
              "Name: Renamed\nPrintWhat: 1\nDuplex: Horz Duplex\nFormEdit: yes\nPage: front.page\nPage: back.page\n");
    QORDocument again;
    again.Load("Copy.form");
    EXPECT_EQ(again.FormName(), "Renamed");
    EXPECT_EQ(again.PrintWhat(), DataStuff);
    EXPECT_EQ(again.Duplex, dupHorizontal);
    EXPECT_TRUE(TDoc::CanEditData);
    ASSERT_EQ(again.PageCount(), 2);
    EXPECT_EQ(again.GetDocPage(0)->FileName(), "front.page");
    EXPECT_EQ(again.GetDocPage(1)->FileName(), "back.page");
}

TEST_F(DocumentFiles, SaveToDirectoryWritesIntoTheInstalledFolderAndKeepsTheCurrentOne) {
    QImage blank(40, 40, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    ASSERT_TRUE(blank.save(Installed("blank.bmp"), "BMP"));
    Doc().FileName = "Away.form";
    TDocPage* page = Doc().CreatePage();
    page->SetFileName("away.page");
    page->SetImageName("blank.bmp");
    // The page has taken the picture by now. With the file gone, the blank.bmp found later must
    // have been written by SaveToDirectory.
    ASSERT_TRUE(QFile::remove(Installed("blank.bmp")));
    const QString elsewhere = tree.File("Elsewhere");
    QDir().mkpath(elsewhere);
    const QString before = QDir::currentPath();
    Doc().SaveToDirectory(elsewhere);
    EXPECT_EQ(QDir::currentPath(), before);
    for (const char* file : {"Away.form", "away.page", "blank.bmp"}) EXPECT_TRUE(QFile::exists(Installed(file))) << file;
    EXPECT_FALSE(QFile::exists(elsewhere + "/Away.form"));
    EXPECT_EQ(QImage(Installed("blank.bmp")).size(), QSize(40, 40));
}

// The chosen page joins the document with its one element and keeps its file name. Cancelling the
// dialog leaves the count at 1.
TEST_F(DocumentFiles, AnExistingPageIsAddedFromTheOpenDialog) {
    MakeForm(false);
    Script().ExpectOpenFile(Installed("back.page"), "");
    Doc().AddExistingPageHandler(nullptr);
    ASSERT_EQ(Doc().PageCount(), 1);
    EXPECT_EQ(Doc().GetDocPage(0)->FileName(), "back.page");
    EXPECT_EQ(Doc().GetDocPage(0)->Elements->GetCount(), 1);
    Script().ExpectCancel(qor::DialogKind::OpenFile);
    Doc().AddExistingPageHandler(nullptr);
    EXPECT_EQ(Doc().PageCount(), 1);
}

// Neither change is saved, so going back means reading the files again. PageTexts shows that the
// preview was rebuilt from them too.
TEST_F(DocumentFiles, CancelGoesBackToTheStoredFiles) {
    MakeForm(false);
    Doc().Load("Death.form");
    auto* text = qobject_cast<TDocText*>(Doc().GetDocPage(0)->Elements->GetObjectA(0));
    ASSERT_NE(text, nullptr);
    text->SetText("Changed");
    Doc().SetFormName("Changed");
    Doc().CancelHandler(nullptr);
    EXPECT_EQ(Doc().FormName(), "Death Certificate");
    EXPECT_EQ(PageTexts(), QStringList({"On the front", "On the back"}));
}
