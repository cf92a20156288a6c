// The document's preview and print runs: the page's print order and background, the preview's
// mouse, zoom and scroll positions, the printer dialog's range and copies, and the PDF.
#include "DocumentFixture.h"
#include "controls/BusyButton.h"
#include "designer/TDocBlock.h"
#include "designer/TDocHLine.h"
#include "designer/TDocText.h"
#include "designer/TDocXBox.h"
#include "foundation/Qorini.h"
#include "foundation/QorFormStateIni.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/PageRenderer.h"
#include "printing/Qorprinterdialogform.h"
#include "tests/report/ReportTestHelpers.h"
#include "platform/component/TForm.h"
#include <QImage>
#include <QVBoxLayout>
#include <QLabel>
#include <QLockFile>
#include <QFileInfo>
#include "tests/support/TempFolder.h"
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>

using qor::ReportOpKind;
using qor::test::FormDocumentTest;
using qor::test::Script;

namespace {

// Builds small documents, drives their preview with mouse events and their printing through a
// scripted printer dialog, then looks at what came out: recorded preview pages, report files, jobs
// of the fake printer or the text of a PDF. MakePages gives each page its number as text, so a
// result shows which pages it holds. Dialog answers are queued before PrintPage or PrintAll is
// called, and their callbacks run inside that call. Places are given in dots, 300 to the inch, and
// PixelsOf turns them into positions on the preview.
class DocumentPrinting : public FormDocumentTest {
protected:
    // Three pages, each with its number as text; the document's print file is "Three.form".
    void MakeThreePages() { MakePages(3); }
    // Adds to the pages already in the document, so a test that calls it again has to clear the
    // document first. The texts are set before PreviewStart, which then lays out the finished
    // pages. FileName also decides the names of the preview and print files.
    void MakePages(int count) {
        Doc().FileName = "Three.form";
        Doc().SetFormName("Three");
        for (int number = 1; number <= count; ++number)
            Place<TDocText>(Doc().CreatePage(), 300, 300)->SetText(QString("Page %1").arg(number));
        Doc().PreviewStart();
    }
    // The printer dialog, as the user fills it in; the callback sees it first.
    void AnswerPrinterDialog(const std::function<void(TQORPrinterDialog&)>& fill) {
        // The callback is captured by value because it runs later, when the dialog opens and this
        // method has returned. OK is clicked after it, so the values it sets are the ones
        // accepted. The cast is unchecked and relies on the dialog being a TQORPrinterDialog.
        Script().ExpectForm(
            [fill](QDialog& form) {
                auto& dialog = static_cast<TQORPrinterDialog&>(form);
                fill(dialog);
                dialog.OkButton->click();
            },
            "TQORPrinterDialog");
    }
    // Dots become inches, then pixels at the screen's resolution and the zoom: 1530 dots at 96
    // pixels per inch and 100 percent give 489.6, so 490. Rounding up keeps the pixel from falling
    // short of the dot; 490 pixels are 1531.25 dots.
    QPoint PixelsOf(int xDots, int yDots) {
        const QLabel* area = Doc().Preview->PageArea();
        const double zoom = Doc().Preview->ZoomFactor() / 100.0;
        return {int(std::ceil(xDots / 300.0 * area->logicalDpiX() * zoom)),
                int(std::ceil(yDots / 300.0 * area->logicalDpiY() * zoom))};
    }
    // Sends a press without a release, so what a test sees afterwards was done on the press.
    // sendEvent returns once the event is handled, and the result can be checked at once.
    void Click(QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, Doc().Preview->PageArea()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Doc().Preview->PageArea(), &press);
    }
    // No button is held, so this is hovering and not a drag.
    void Move(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, Doc().Preview->PageArea()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Doc().Preview->PageArea(), &move);
    }
};

}  // namespace

// The block is added last, yet its rectangle must be the first thing drawn, or it would cover the
// line and text placed before it. The page goes straight to a recording canvas, with no preview
// involved.
TEST_F(DocumentPrinting, BlocksPrintFirstAndThePageEnds) {
    TDocPage* page = Doc().CreatePage();
    Place<TDocHLine>(page, 300, 300, 600, 3);
    Place<TDocText>(page, 300, 600)->SetText("Name");
    Place<TDocBlock>(page, 300, 900, 300, 300);
    qor::test::RecordingCanvas canvas;
    page->Print(&canvas.report, AllStuff);
    // The page count is read after Finish, so a blank page left open by the page's own ending
    // would show up here.
    canvas.report.Finish();
    ASSERT_GE(canvas.store.Pages().size(), 1u);
    const qor::ReportPage& printed = canvas.store.Pages().front();
    ASSERT_FALSE(printed.ops.empty());
    EXPECT_EQ(printed.ops.front().kind, ReportOpKind::Rectangle) << "the block comes first";
    EXPECT_EQ(Texts(printed), QStringList{"Name"});
    EXPECT_EQ(canvas.store.Pages().size(), 1u) << "the page ended without leaving a blank one";
}

// Orientations 2 and 3 must come out with the same widths as 0 and 1, 8.5 and 11 inches. A new
// document for each keeps one orientation from affecting the next.
TEST_F(DocumentPrinting, ReversedOrientationsPrintUnreversed) {
    const std::pair<int, double> cases[] = {{0, 8.5}, {1, 11}, {2, 8.5}, {3, 11}};
    for (const auto& [orientation, width] : cases) {
        QORDocument doc;
        TDocPage* page = doc.CreatePage();
        page->SetOrientation(orientation);
        doc.PreviewStart();
        ASSERT_NE(doc.Preview, nullptr);
        EXPECT_DOUBLE_EQ(doc.Preview->Source()->Page(1).size.width(), width) << orientation;
    }
}

TEST_F(DocumentPrinting, TheBlankFormShowsBehindTheDataOnTheScreenOnly) {
    QImage blank(60, 60, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    ASSERT_TRUE(blank.save(Installed("blank.bmp"), "BMP"));
    Doc().FileName = "Back.form";
    TDocPage* page = Doc().CreatePage();
    page->SetImageName("blank.bmp");
    Place<TDocXBox>(page, 300, 300, 30, 30)->SetText("x");
    // The test never calls PreviewStart itself: by the time this call returns, the document has
    // its preview.
    Doc().SetPrintWhat(DataStuff);
    ASSERT_NE(Doc().Preview, nullptr);
    // Data alone is asked for, and the screen still shows the form's picture under it. The print
    // file read below has the same text and no picture.
    EXPECT_EQ(Count(PreviewPage(1), ReportOpKind::Image), 1);
    EXPECT_EQ(Texts(PreviewPage(1)), QStringList{"x"});

    AnswerPrinterDialog([](TQORPrinterDialog&) {});
    Doc().PrintPage(nullptr);
    const qor::ReportPage paper = FilePage(QORDocument::PrintFileNameOf("Back.form"), 1);
    EXPECT_EQ(Count(paper, ReportOpKind::Image), 0);
    EXPECT_EQ(Texts(paper), QStringList{"x"});
    // The switch is static, so a print that left it set would change how other documents draw.
    EXPECT_EQ(TDoc::PrintPreview, 0);
}

// The preview name drops the form's extension and the print name keeps it, so the two files of one
// form never share a name.
TEST_F(DocumentPrinting, ReportFilesAreNamedAfterTheFormInTheTemporaryFolder) {
    EXPECT_EQ(QORDocument::PreviewFileNameOf("Death.form"), tree.File("Temp") + "/Death.preview");
    EXPECT_EQ(QORDocument::PrintFileNameOf("Death.form"), tree.File("Temp") + "/Death.form.print");
    MakeThreePages();
    // The name is copied before PreviewFinish, so the check that the file is gone does not depend
    // on what the document keeps in ReportFileName.
    const QString preview = Doc().ReportFileName;
    EXPECT_EQ(preview, QORDocument::PreviewFileNameOf("Three.form"));
    EXPECT_TRUE(QFile::exists(preview));
    Doc().PreviewFinish();
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_EQ(Doc().Preview, nullptr);
}

// In a temporary folder others can write, links planted under the report files' names lead
// nowhere: the preview and the print go through files in the user's own folder there.
TEST_F(DocumentPrinting, ReportFilesInASharedTempFolderFollowNoPlantedLink) {
    const QString shared = tree.File("shared");
    qor::test::MakeSharedLikeTmp(shared);
    qor::test::EnvVar sharedTemp{"TEMP", shared};
    tree.Write(tree.File("victim.txt"), "victim");
    // Both report names lead to victim.txt. Writing through either link would change its text, and
    // replacing a link would turn it into an ordinary file; the last checks rule out both.
    for (const char* name : {"Three.preview", "Three.form.print"})
        ASSERT_TRUE(QFile::link(tree.File("victim.txt"), shared + "/" + name)) << name;
    MakeThreePages();
    ASSERT_NE(Doc().Preview, nullptr) << "the preview is shown";
    EXPECT_EQ(Texts(PreviewPage(1)), QStringList{"Page 1"});
    QString error;
    EXPECT_TRUE(Doc().WritePdf(tree.File("Three.pdf"), error)) << error.toStdString();
    // The third page is read from whatever file the document really used, which shows that the
    // pages were written in full elsewhere.
    EXPECT_EQ(Texts(FilePage(Doc().ReportFileName, 3)), QStringList{"Page 3"});
    EXPECT_EQ(tree.Read(tree.File("victim.txt")), "victim");
    for (const char* name : {"Three.preview", "Three.form.print"})
        EXPECT_TRUE(QFileInfo(shared + "/" + name).isSymLink()) << name;
}

TEST_F(DocumentPrinting, ClickingAnXBoxTogglesItAndRebuildsAtTheSameScrollPosition) {
    TDoc::CanEditData = true;
    // The window is kept smaller than the page and shown before the preview starts, so the scroll
    // bars have a range that can hold 40 and 300.
    Doc().resize(600, 500);
    Doc().show();
    TDocPage* page = Doc().CreatePage();
    auto* box = Place<TDocXBox>(page, 1500, 2400, 60, 60);
    Doc().PreviewStart();
    ASSERT_NE(Doc().Preview, nullptr);
    Doc().Preview->horizontalScrollBar()->setValue(40);
    Doc().Preview->verticalScrollBar()->setValue(300);
    // Counted after the preview is up and scrolled, so the click on the box must add exactly one
    // build.
    const int builds = Doc().PreviewBuilds();

    // The box starts at 1500, 2400 and is 60 dots wide and high, so adding 30 hits its middle.
    Click(PixelsOf(1500 + 30, 2400 + 30));
    EXPECT_EQ(box->Text(), "x");
    EXPECT_EQ(Doc().PreviewBuilds(), builds + 1);
    EXPECT_EQ(Texts(PreviewPage(1)), QStringList{"x"});
    EXPECT_EQ(Doc().Preview->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(Doc().Preview->verticalScrollBar()->value(), 300);

    // A click beside the box changes nothing and must not cost a rebuild.
    Click(PixelsOf(100, 100));   // empty paper
    EXPECT_EQ(Doc().PreviewBuilds(), builds + 1);
    EXPECT_EQ(box->Text(), "x");
}

// The preview is built once and editing is switched between moves, so the switch has to be looked
// at on each move. The box covers 600 to 660 dots, with 630 in its middle. The second row also
// shows that the hand and the hint go away again when the mouse leaves the box.
TEST_F(DocumentPrinting, TheHandShowsOverAnEditableElementOnly) {
    TDocPage* page = Doc().CreatePage();
    Place<TDocXBox>(page, 600, 600, 60, 60);
    Doc().PreviewStart();
    QLabel* area = Doc().Preview->PageArea();
    struct {
        bool canEdit;
        QPoint dots;
        bool hand;
    } const cases[] = {{true, {630, 630}, true}, {true, {100, 100}, false}, {false, {630, 630}, false}};
    for (const auto& c : cases) {
        TDoc::CanEditData = c.canEdit;
        Move(PixelsOf(c.dots.x(), c.dots.y()));
        EXPECT_EQ(area->cursor().shape() == Qt::PointingHandCursor, c.hand) << c.canEdit << c.dots.x();
        EXPECT_EQ(area->toolTip(), c.hand ? "Click here to Edit" : "") << c.canEdit << c.dots.x();
    }
}

TEST_F(DocumentPrinting, PreviewPixelsConvertToInchesAndDotsAtTheZoom) {
    MakeThreePages();
    const QLabel* area = Doc().Preview->PageArea();
    const int inch = area->logicalDpiX();
    EXPECT_DOUBLE_EQ(Doc().DocXinches(inch), 1.0);
    // The expected value repeats the whole-number halving, so it also holds for an odd resolution:
    // 97 pixels per inch give 48, and 48 / 97 * 300 is cut to 148. At 96 it is 150.
    EXPECT_EQ(Doc().ScanXdots(inch / 2), int(inch / 2 / double(inch) * 300));
    EXPECT_EQ(Doc().ScanYdots(area->logicalDpiY()), 300);
    Doc().ZoomInHandler(nullptr);
    // Zooming in makes the same pixels cover less paper; at a zoom of 125 an inch of screen is 0.8
    // inch of the page.
    EXPECT_DOUBLE_EQ(Doc().DocXinches(inch), 100.0 / Doc().Zoom);
}

// The page area of the preview as a person sees it, against the page drawn alone at the
// preview's resolution: the text printed on the page must be there in the pixels.
TEST_F(DocumentPrinting, ThePageSpinShowsEachPageWhateverAnotherRunOfTheFormDoesMeanwhile) {
    // Both pictures are brought to one pixel format, because QImage counts pictures in different
    // formats as unequal.
    const auto shown = [this] {
        return Doc().Preview->PageArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The page is drawn at the screen's resolution times the zoom, for example 96 at 125 percent
    // is 120 dots per inch, so it has the same size as the one on the screen.
    const auto drawn = [this](const qor::ReportPage& page) {
        const double dpi = Doc().Preview->logicalDpiX() * Doc().Preview->ZoomFactor() / 100.0;
        return qor::RenderPageImage(page, dpi).convertToFormat(QImage::Format_RGB32);
    };
    // Counts pixels darker than middle grey. Comparing pictures is not enough: two blank ones
    // would be equal, and an empty page has no dark pixels.
    const auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    // Another document of the same form previews it too; it may stay open or be closed.
    const auto previewSameForm = [](bool keepOpen) {
        auto other = std::make_unique<QORDocument>();
        other->FileName = "Case.form";
        auto* text = new TDocText(other.get());
        text->SetBounds(300, 900, 900, 60);
        other->CreatePage()->Add(text, false);
        text->SetText("Mary Roe");
        other->PreviewStart();
        if (!keepOpen) other.reset();
        return other;
    };
    for (const bool otherStaysOpen : {false, true}) {
        SCOPED_TRACE(otherStaysOpen ? "the other document stays open" : "the other document is closed");
        document = std::make_unique<QORDocument>();
        Doc().FileName = "Case.form";
        const QString printed[] = {"John Henry Doe", "Statement of Funeral Goods and Services"};
        for (const QString& text : printed) Place<TDocText>(Doc().CreatePage(), 300, 300, 1500)->SetText(text);
        Doc().PreviewStart();
        ASSERT_NE(Doc().Preview, nullptr);
        // The pages are taken before the other document runs, so they serve as the reference for
        // what this preview should go on showing.
        const qor::ReportPage pages[] = {PreviewPage(1), PreviewPage(2)};
        for (int i = 0; i < 2; ++i) ASSERT_EQ(Texts(pages[i]), QStringList{printed[i]});
        Doc().SetCurrentPage(1);  // as a loaded form opens
        const std::unique_ptr<QORDocument> other = previewSameForm(otherStaysOpen);
        // Page 1 is already shown, so page 2 comes first; going back to 1 then makes the preview
        // show that page anew after the other run.
        for (const int number : {2, 1}) {
            Doc().SetCurrentPage(number);
            const QImage page = shown();
            EXPECT_GT(darkPixels(page), 0) << "page " << number << " shows white";
            EXPECT_TRUE(page == drawn(pages[number - 1])) << "page " << number << " is not the page drawn alone";
        }
    }
}

// RefreshHandler makes the preview again, so the zoom and the current page have to be carried over
// by the document. Page 2 is chosen first because page 1 could also be a mere default.
TEST_F(DocumentPrinting, TheZoomIsKeptWhenThePreviewIsRebuilt) {
    MakeThreePages();
    Doc().ZoomInHandler(nullptr);
    const int zoomed = Doc().Zoom;
    EXPECT_GT(zoomed, 100);
    Doc().SetCurrentPage(2);
    Doc().RefreshHandler(nullptr);
    EXPECT_EQ(Doc().Zoom, zoomed);
    EXPECT_EQ(int(Doc().Preview->ZoomFactor()), zoomed);
    EXPECT_EQ(Doc().Preview->CurrentPage(), 2);
    Doc().ZoomOutHandler(nullptr);
    EXPECT_LT(Doc().Zoom, zoomed);
}

TEST_F(DocumentPrinting, ThePrinterDialogOffersTheCurrentPageAndTheDevicePrintsTheChoice) {
    MakeThreePages();
    Doc().SetCurrentPage(2);
    int before = 0, after = 0;
    Doc().BeforePrint = [&before](QObject*) { ++before; };
    Doc().AfterPrint = [&after](QObject*) { ++after; };
    // These checks run while PrintPage has the dialog open. Both ends of the range start at the
    // current page, and 3, the last page, is the upper limit.
    AnswerPrinterDialog([](TQORPrinterDialog& dialog) {
        EXPECT_EQ(dialog.FromPageEdit->Value(), 2);
        EXPECT_EQ(dialog.ToPageEdit->Value(), 2);
        EXPECT_EQ(dialog.ToPageEdit->MaxValue(), 3);
        EXPECT_FALSE(dialog.PreviewButton->isEnabled());
        EXPECT_TRUE(dialog.PrinterButton->isChecked());
        dialog.ToPageEdit->SetValue(3);
        dialog.CopiesEdit->SetValue(2);
    });
    Doc().PrintPage(nullptr);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    const auto& job = device.Device().Jobs().front();
    // The device gets the range 2 to 3 once, together with a copy count of 2; the copies are not
    // spelled out as repeated pages.
    EXPECT_EQ(job.pageNumbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.printer, "Office Laser");
    EXPECT_EQ(job.pageTexts.front(), QStringList{"Page 2"});
    EXPECT_TRUE(QFile::exists(QORDocument::PrintFileNameOf("Three.form"))) << "the print file is kept";
}

// A printer that notes, as it prints, whether the report file's name is held: without the hold,
// another run of the same user could put its own pages under that name in the meantime.
class HoldNotingPrinter : public FakePrinterDevice {
public:
    explicit HoldNotingPrinter(const QString& reportFile) : lockFile_(reportFile + ".lock") {}
    // Tries to take the lock itself while the job is being printed; failing means someone holds
    // it. The try comes before the base class prints, and the result is kept for the test to read
    // afterwards.
    bool Print(const qor::PageSource& pages, const TPrintJob& job, QString& error) override {
        QLockFile another(lockFile_);
        // A stale time of 0 keeps QLockFile from breaking a lock because of its age, and
        // tryLock(0) makes the attempt without waiting.
        another.setStaleLockTime(0);
        heldWhilePrinting = !another.tryLock(0);
        return FakePrinterDevice::Print(pages, job, error);
    }
    bool heldWhilePrinting = false;

private:
    QString lockFile_;
};

TEST_F(DocumentPrinting, APrintFromThePrinterDialogHoldsItsReportFileUntilPrinted) {
    auto printer = std::make_unique<HoldNotingPrinter>(QORDocument::PrintFileNameOf("Three.form"));
    // The reference is taken before the pointer is moved into the scope, which owns the printer
    // from then on. The jobs have to be read through it, since the fixture's own device is not the
    // one printing here.
    HoldNotingPrinter& noting = *printer;
    const qor::test::PrinterDeviceScope scope(std::move(printer));
    MakeThreePages();
    AnswerPrinterDialog([](TQORPrinterDialog&) {});
    Doc().PrintAll(nullptr);
    ASSERT_EQ(noting.Jobs().size(), 1u);
    EXPECT_TRUE(noting.heldWhilePrinting);
}

// PrintPage starts from the current page alone; PrintAll proposes the whole range, and accepting
// it unchanged prints pages 1 to 3.
TEST_F(DocumentPrinting, PrintAllOffersEveryPage) {
    MakeThreePages();
    AnswerPrinterDialog([](TQORPrinterDialog& dialog) {
        EXPECT_EQ(dialog.FromPageEdit->Value(), 1);
        EXPECT_EQ(dialog.ToPageEdit->Value(), 3);
    });
    Doc().PrintAll(nullptr);
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(device.Device().Jobs().front().pageNumbers, (std::vector<int>{1, 2, 3}));
}

// AfterPrint marks the end of the call, not a successful print: it fires with no preview, where no
// dialog opens, and again after a cancel. A host that waits for it is therefore not left hanging.
TEST_F(DocumentPrinting, NothingPrintsWithoutAPreviewOrWhenTheDialogIsCancelled) {
    int after = 0;
    Doc().AfterPrint = [&after](QObject*) { ++after; };
    Doc().PrintPage(nullptr);   // no dialog either
    EXPECT_EQ(after, 1);
    MakeThreePages();
    Script().ExpectFormResult(mrCancel, "TQORPrinterDialog");
    Doc().PrintPage(nullptr);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(device.Device().Jobs().empty());
}

// Another run of the same user names its preview file as this document does and lets it go when
// done: the next Print here lays the pages out again and prints them all the same, a form of a
// single page as well as one of several.
TEST_F(DocumentPrinting, APrintWhosePreviewFileHasGonePrintsAllTheSame) {
    for (const std::vector<int>& pages : {std::vector<int>{1}, std::vector<int>{1, 2, 3}}) {
        SCOPED_TRACE(pages.size());
        Doc().Clear();
        MakePages(int(pages.size()));
        // The removal must succeed, or the print would simply use the old file and the case would
        // show nothing.
        ASSERT_TRUE(QFile::remove(Doc().ReportFileName));
        // One fake printer collects the jobs of both passes, so the new job is found by comparing
        // with the count from before.
        const size_t jobs = device.Device().Jobs().size();
        AnswerPrinterDialog([](TQORPrinterDialog&) {});
        Doc().PrintAll(nullptr);
        ASSERT_EQ(device.Device().Jobs().size(), jobs + 1);
        EXPECT_EQ(device.Device().Jobs().back().pageNumbers, pages);
        EXPECT_NE(Doc().Preview, nullptr);
    }
}

TEST_F(DocumentPrinting, APrinterThatIsNotInstalledIsNamedAndTheDefaultPrints) {
    MakeThreePages();
    AnswerPrinterDialog([](TQORPrinterDialog& dialog) {
        // The name is added to the list because the device does not know it; choosing it leads
        // PrintPage to name it in a message and fall back to the default printer.
        dialog.PrinterCombo->addItem("Gone Printer");
        dialog.PrinterCombo->setCurrentText("Gone Printer");
    });
    // The dialog's own wording is not checked, so unscripted messages are let through for this one
    // call and refused again right after it.
    Script().SetAllowUnscriptedMessages(true);   // the dialog says so too, in its own words
    Doc().PrintPage(nullptr);
    Script().SetAllowUnscriptedMessages(false);
    EXPECT_TRUE(Script().ShownTexts().contains("Printer name not found in QORDocument::PrintPage: Gone Printer"));
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(device.Device().Jobs().front().printer, "Office Laser");
}

TEST_F(DocumentPrinting, ThePdfDestinationWritesTheFilledPagesAndRemembersTheFolder) {
    MakeThreePages();
    const QString pdf = tree.File("Out/three.pdf");
    QDir().mkpath(tree.File("Out"));
    AnswerPrinterDialog([](TQORPrinterDialog& dialog) {
        dialog.PdfButton->setChecked(true);
        dialog.FromPageEdit->SetValue(1);
        dialog.ToPageEdit->SetValue(3);
    });
    Script().ExpectSaveFile(pdf);
    Doc().PrintPage(nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = qor::test::PdfText(pdf);
    for (const char* page : {"Page 1", "Page 2", "Page 3"}) EXPECT_TRUE(text.contains(page)) << page;
    EXPECT_TRUE(device.Device().Jobs().empty());
    // The folder is remembered, not the file name. It is kept in the ini file, where a later print
    // looks for the folder to start in.
    EXPECT_EQ(IniReadString(qor::RoderavAvudIniPath(), "Forms", "Pdf Path", ""), tree.File("Out"));
    // Looked at before the next print, which adds dialogs of its own and so changes what the last
    // one is.
    const auto& asked = Script().Shown().back();
    EXPECT_EQ(asked.kind, qor::DialogKind::SaveFile);
    // The same file type as the report's Save As names.
    EXPECT_EQ(asked.filter, "Adobe PDF (*.pdf)");

    AnswerPrinterDialog([](TQORPrinterDialog& dialog) { dialog.PdfButton->setChecked(true); });
    Script().ExpectCancel(qor::DialogKind::SaveFile);
    // The first PDF is removed so that a file found after the cancelled dialog could come only
    // from the second print.
    QFile::remove(pdf);
    Doc().PrintPage(nullptr);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(device.Device().Jobs().empty());
}

// The PDF holds the pages the dialog asks for, as the printer prints them.
TEST_F(DocumentPrinting, ThePdfDestinationWritesThePagesOfTheRange) {
    MakeThreePages();
    QDir().mkpath(tree.File("Out"));
    // From is not set by the callback, so it stays at the proposed current page. In the second row
    // current is 2 and to is 3, which must give pages 2 and 3.
    const struct {
        int current;
        int to;
        std::vector<int> pages;
    } cases[] = {{1, 1, {1}}, {2, 3, {2, 3}}, {1, 3, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "-" << c.to);
        const QString pdf = tree.File(QString("Out/pages %1-%2.pdf").arg(c.current).arg(c.to));
        Doc().SetCurrentPage(c.current);
        AnswerPrinterDialog([&c](TQORPrinterDialog& dialog) {
            dialog.PdfButton->setChecked(true);
            dialog.ToPageEdit->SetValue(c.to);
        });
        Script().ExpectSaveFile(pdf);
        Doc().PrintPage(nullptr);
        // The extracted text is split into pages at form feeds. Pages holding nothing but white
        // space are dropped before comparing, so the check is about which numbered pages are there
        // and in what order.
        const QStringList pages = qor::test::PdfText(pdf).split('\f', Qt::SkipEmptyParts);
        QStringList expected;
        for (const int page : c.pages) expected << QString("Page %1").arg(page);
        QStringList printed;
        for (const QString& page : pages)
            if (!page.trimmed().isEmpty()) printed << page.trimmed();
        EXPECT_EQ(printed, expected);
    }
}

// A first PDF of the form is proposed in the documents folder under the name its host gave it,
// never in the program folder; once the user chose a folder, the next starts there.
TEST_F(DocumentPrinting, ThePdfIsProposedInTheDocumentsFolderUnderItsTitle) {
    MakeThreePages();
    // Cancelling the save dialog lets the proposal be read without writing a PDF, which would take
    // up the name asked for next. The shown dialog is returned as a copy, since later calls add to
    // the list it comes from.
    const auto askedFor = [this](const QString& title) {
        Doc().PdfTitle = title;
        AnswerPrinterDialog([](TQORPrinterDialog& dialog) { dialog.PdfButton->setChecked(true); });
        Script().ExpectCancel(qor::DialogKind::SaveFile);
        Doc().PrintPage(nullptr);
        return Script().Shown().back();
    };
    const qor::ShownDialog first = askedFor("Demo Case 2026-0001");
    EXPECT_EQ(first.folder, tree.Root() + "/Documents");
    EXPECT_TRUE(QFileInfo(first.folder).isDir());
    EXPECT_EQ(first.fileName, "Demo Case 2026-0001.pdf");
    // Without a title from the host, the proposed name comes from the form.
    EXPECT_EQ(askedFor(QString()).fileName, "Three.pdf");

    // Written straight to the ini file, this stands for a folder chosen in an earlier print.
    IniWriteString(qor::RoderavAvudIniPath(), "Forms", "Pdf Path", tree.File("Out"));
    EXPECT_EQ(askedFor("Demo Case 2026-0001").folder, tree.File("Out"));

    // A print never replaces one an earlier run left: the name proposed is the next one free in
    // the folder the dialog opens on.
    QDir().mkpath(tree.File("Out"));
    // With the plain name and (2) taken, the next free one is (3). The other title has no file in
    // the folder and keeps its plain name.
    for (const char* earlier : {"Out/Demo Case 2026-0001.pdf", "Out/Demo Case 2026-0001 (2).pdf"}) {
        QFile file(tree.File(earlier));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << earlier;
    }
    EXPECT_EQ(askedFor("Demo Case 2026-0001").fileName, "Demo Case 2026-0001 (3).pdf");
    EXPECT_EQ(askedFor("Demo Case 2026-0002").fileName, "Demo Case 2026-0002.pdf");
}

// A machine without a printer previews and prints the form to PDF with no message at all.
TEST_F(DocumentPrinting, WithoutAPrinterThePreviewAndThePrintSpeakNoMessages) {
    // The printers go before the preview is made, so the preview too has to manage without one.
    device.Device().RemoveAllPrinters();
    MakeThreePages();
    ASSERT_NE(Doc().Preview, nullptr);
    const QString pdf = tree.File("noprinter.pdf");
    // The callback does not choose the PDF itself: with no printer the dialog must already have it
    // selected and the printer choice disabled.
    AnswerPrinterDialog([](TQORPrinterDialog& dialog) {
        EXPECT_TRUE(dialog.PdfButton->isChecked());
        EXPECT_FALSE(dialog.PrinterButton->isEnabled());
        dialog.FromPageEdit->SetValue(1);
    });
    Script().ExpectSaveFile(pdf);
    Doc().PrintPage(nullptr);
    EXPECT_TRUE(qor::test::PdfText(pdf).contains("Page 1"));
    // Looks through the dialogs shown in the whole test, so a message from making the preview
    // would count as well as one from printing.
    for (const auto& shown : Script().Shown())
        EXPECT_NE(shown.kind, qor::DialogKind::Message) << shown.text.toStdString();
}

// Close clears the document, and a window made to show it closes with it rather than staying
// open, empty, in front of the program.
TEST_F(DocumentPrinting, CloseClearsTheDocumentAndClosesTheWindowShowingIt) {
    TForm window;
    Doc().setParent(&window);
    (new QVBoxLayout(&window))->addWidget(&Doc());
    MakeThreePages();
    ASSERT_EQ(Doc().PageCount(), 3);
    // ShowModal does not return until the window closes, so the click on Close has to come from
    // this callback. The document's button must end the window's modal run, with mrCancel as the
    // result.
    Script().ExpectForm(
        [this](QDialog& shown) {
            // The window is wide enough for the whole toolbar: nothing of it is cut at its edge.
            for (QWidget* control : {static_cast<QWidget*>(Doc().PrintBackgroundCheckBox),
                                     static_cast<QWidget*>(Doc().PageSpin), static_cast<QWidget*>(Doc().FormNameLabel)})
                EXPECT_LE(control->mapTo(&shown, QPoint(control->width(), 0)).x(), shown.width())
                    << control->objectName().toStdString();
            Doc().CloseButton->click();
        },
        "TForm");
    EXPECT_EQ(window.ShowModal(), mrCancel);
    EXPECT_EQ(Doc().PageCount(), 0);
    EXPECT_EQ(Doc().Preview, nullptr);
    // The fixture owns the document. Left as a child, it would be deleted by the window at the end
    // of the test and then a second time by the fixture.
    Doc().setParent(nullptr);
}

// No dialog is scripted, as WritePdf takes the file name and hands back any error as text. A
// missing folder is not created: the call returns false and says why.
TEST_F(DocumentPrinting, ABatchHostWritesTheFormsPdfWithoutADialog) {
    MakeThreePages();
    const QString pdf = tree.File("batch.pdf");
    QString error;
    ASSERT_TRUE(Doc().WritePdf(pdf, error)) << error.toStdString();
    EXPECT_TRUE(qor::test::PdfText(pdf).contains("Page 3"));
    EXPECT_FALSE(Doc().WritePdf(tree.File("no/such/folder/x.pdf"), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DocumentPrinting, ADocumentFreedWithItsWindowTakesItsPreviewAlong) {
    MakeThreePages();
    ASSERT_NE(Doc().Preview, nullptr);
    auto window = std::make_unique<QWidget>();
    Doc().setParent(window.get());
    // A QPointer turns null when its object is destroyed, so it can tell afterwards whether the
    // preview went too. It and the file name are taken now, because Doc() cannot be used once the
    // fixture lets the document go.
    QPointer<TRvRenderPreview> preview = Doc().Preview;
    const QString previewFile = Doc().ReportFileName;
    ASSERT_TRUE(QFileInfo::exists(previewFile));
    // Gives up the fixture's ownership before the window deletes the document as its child;
    // otherwise it would be deleted twice.
    document.release();
    window->show();
    window.reset();  // frees the document as one of its children
    EXPECT_TRUE(preview.isNull());
    EXPECT_FALSE(QFileInfo::exists(previewFile));
}
