// The form-document component: its toolbar and statics, pages, print options, offsets, the
// element option handlers, the font command and the save and close commands.
#include "DocumentFixture.h"
#include "controls/BusyButton.h"
#include "designer/ModifyJob.h"
#include "designer/ScrollingTabSheet.h"
#include "designer/TDocData.h"
#include "designer/TDocText.h"
#include "designer/TDocUserText.h"
#include "designer/TDocXBox.h"
#include "foundation/Qorlayout.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TStatusBar.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

using qor::test::FormDocumentTest;
using qor::test::Script;

namespace {

// Adds nothing to FormDocumentTest and only gives the tests below their suite name. Doc() supplies
// the document under test, while tests that need a freshly built or a second document construct
// their own. TDoc's flags and control pointers are statics shared by all documents, so a test that
// depends on a flag sets it first.
class DocumentComponent : public FormDocumentTest {};

}  // namespace

TEST_F(DocumentComponent, ConstructionClearsTheStaticsAndHandsOverTheOptionControls) {
    // The three flags are set to true first, so the checks below can pass only if the constructor
    // resets them.
    TDoc::CanEditData = true;
    TDoc::DocumentChanged = true;
    TDoc::DesignerMode = true;
    QORDocument fresh;
    EXPECT_FALSE(TDoc::CanEditData);
    EXPECT_FALSE(TDoc::DocumentChanged);
    EXPECT_FALSE(TDoc::DesignerMode);
    // Construction points TDoc's static control pointers at the new document's own controls. A
    // document constructed later therefore takes them over from an earlier one.
    EXPECT_EQ(TDoc::VetCheckBox, fresh.VetCheckBox);
    EXPECT_EQ(TDoc::VetSpouseCheckBox, fresh.VetSpouseCheckBox);
    EXPECT_EQ(TDoc::OmitCheckBox, fresh.OmitCheckBox);
    EXPECT_EQ(TDoc::EmptyEditLabel, fresh.EmptyEditLabel);
    EXPECT_EQ(TDoc::EmptyEditBox, fresh.EmptyEditBox);
    EXPECT_EQ(TDoc::AutoPromptCheckBox, fresh.AutoPromptCheckBox);
    EXPECT_EQ(TDoc::SaveValueCheckBox, fresh.SaveValueCheckBox);
    EXPECT_EQ(fresh.PrintWhat(), AllStuff);
    EXPECT_EQ(fresh.DefaultExt(), "Forms|*.form");
    EXPECT_EQ(fresh.Zoom, 100);
    EXPECT_EQ(fresh.Caption(), "");
    EXPECT_EQ(fresh.PageCount(), 0);
    EXPECT_EQ(fresh.DesignSheet, nullptr);
    for (const QString& name : QORDocument::StreamClassNames())
        EXPECT_NE(qor::ClassRegistry::Instance().Find(name), nullptr) << name.toStdString();
    // The loop above would also pass on an empty list, so the length is pinned. Adding or dropping
    // a stream class means changing this number too.
    EXPECT_EQ(QORDocument::StreamClassNames().size(), 25);
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QORDocument")->page, "QOR");
}

TEST_F(DocumentComponent, TheToolbarIsPlacedFromTheTransmitButton) {
    QORDocument& doc = Doc();
    EXPECT_EQ(doc.ToolBar->height(), 68);
    EXPECT_EQ(doc.XmitButton->geometry().topLeft(), QPoint(8, 4));
    EXPECT_FALSE(doc.XmitButton->isEnabled());
    EXPECT_EQ(doc.CloseButton->x(), 8);
    // Positions are checked relative to the neighbouring control, with a gap of 4, so only the
    // Transmit button and the toolbar height are fixed numbers.
    EXPECT_EQ(doc.CloseButton->y(), Bottom(doc.XmitButton) + 4);
    EXPECT_EQ(doc.SetupButton->x(), RightSide(doc.XmitButton) + 4);
    EXPECT_EQ(doc.PrintButton->x(), RightSide(doc.SetupButton) + 4);
    EXPECT_EQ(doc.FontButton->geometry(), doc.PrintAllButton->geometry()) << "Font covers Print All";
    EXPECT_EQ(doc.ZoomInButton->x(), RightSide(doc.PrintButton) + 75 + 8);
    EXPECT_EQ(doc.PrintDataCheckBox->x(), doc.PageNoLabel->x());
    // The two check boxes are stacked upwards from the toolbar's lower edge: the data box ends at
    // 68 - 2 = 66, and the background box ends 2 above the top of the data box.
    EXPECT_EQ(Bottom(doc.PrintDataCheckBox), 68 - 2);
    EXPECT_EQ(doc.PrintBackgroundCheckBox->width(), doc.PrintDataCheckBox->width() + 80);
    EXPECT_EQ(Bottom(doc.PrintBackgroundCheckBox), doc.PrintDataCheckBox->y() - 2);
    // QWidget::isVisible() also depends on the parents being shown, so the control's own flag is
    // asked instead.
    EXPECT_TRUE(qor::VisibleFlag(doc.PrintAllButton));
    EXPECT_FALSE(qor::VisibleFlag(doc.SaveButton));
    EXPECT_FALSE(qor::VisibleFlag(doc.RedLabel));
    EXPECT_TRUE(doc.PageControl->tabBar()->isHidden());
    const std::pair<QWidget*, const char*> captions[] = {
        {doc.XmitButton, "Transmit"}, {doc.CloseButton, "Close"}, {doc.SetupButton, "Setup"},
        {doc.RemakeButton, "Remake"}, {doc.PrintButton, "Print"}, {doc.PrintAllButton, "Print All"},
        {doc.FontButton, "Font"}, {doc.SaveButton, "Save"}, {doc.ZoomInButton, "Zoom In"},
        {doc.ZoomOutButton, "Zoom Out"}};
    // The table holds plain QWidget pointers and the cast is unchecked, so only controls that
    // really are BusyButtons may be listed.
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(static_cast<BusyButton*>(button)->Caption(), caption);
}

TEST_F(DocumentComponent, DebuggerOnlyControlsFollowTheDebuggerTest) {
    for (const bool debugging : {false, true}) {
        Script().SetDebuggerAttached(debugging);
        // A new document is built after the debugger answer is set, so that construction and page
        // creation both see it.
        QORDocument doc;
        doc.CreatePage();
        EXPECT_EQ(qor::VisibleFlag(doc.DuplexCombo), debugging);
        EXPECT_EQ(qor::VisibleFlag(doc.XYLabel), debugging) << "on the preview sheet";
        // Creating a page leaves the preview sheet in front, so one call is enough to reach the
        // design sheet.
        doc.PreviewSetupHandler(nullptr);
        EXPECT_FALSE(qor::VisibleFlag(doc.XYLabel)) << "never on the design sheet";
    }
    // The loop ends with the debugger attached, so the answer is put back.
    Script().SetDebuggerAttached(false);
}

TEST_F(DocumentComponent, PagesAreCountedAndAddressedFromZero) {
    QORDocument& doc = Doc();
    TDocPage* first = doc.CreatePage();
    TDocPage* second = doc.CreatePage();
    EXPECT_EQ(doc.PageCount(), 2);
    EXPECT_EQ(doc.GetDocPage(0), first);
    EXPECT_EQ(doc.GetDocPage(1), second);
    // An index on either side of the range gives null, which callers can test for, instead of
    // failing.
    EXPECT_EQ(doc.GetDocPage(-1), nullptr);
    EXPECT_EQ(doc.GetDocPage(2), nullptr);
    EXPECT_EQ(first->FileName(), "untitled.page");
    EXPECT_EQ(doc.Pages->Strings(1), "New Page");
    // CurrentPage and the page spin count from one, while GetDocPage() and Pages count from zero.
    // With two pages, CurrentPage 2 is GetDocPage(1).
    EXPECT_EQ(doc.CurrentPage, 2);
    EXPECT_EQ(doc.PageSpin->MaxValue(), 2);
    EXPECT_EQ(doc.PageControl->currentWidget(), doc.PreviewSheet);
    EXPECT_EQ(doc.DesignSheet->Caption(), "BMP");
    EXPECT_EQ(doc.PreviewSheet->objectName(), "PreviewPage");
}

// A window laying the document out is asked for room for a whole page on the design sheet
// under the toolbar; without a page the toolbar alone.
TEST_F(DocumentComponent, ItAsksForRoomForTheWholePageUnderTheToolbar) {
    QORDocument& doc = Doc();
    // The call goes through QWidget, where minimumSizeHint() is public; being virtual, it still
    // reaches an override in the document.
    EXPECT_EQ(doc.sizeHint(), static_cast<QWidget&>(doc).minimumSizeHint());
    TDocPage* page = doc.CreatePage();
    const QSize wanted = doc.sizeHint();
    EXPECT_GT(wanted.width(), page->width());
    EXPECT_GT(wanted.height(), doc.ToolBar->height() + page->height());
}

TEST_F(DocumentComponent, SetCurrentPageOutsideThePagesChangesNothing) {
    QORDocument& doc = Doc();
    TDocPage* first = doc.CreatePage();
    TDocPage* second = doc.CreatePage();
    // The second page gets values of its own, so that switching to it later changes something that
    // can be seen.
    second->SetYOffset(150);
    second->SetImageName("blank.bmp");
    doc.SetCurrentPage(1);
    // With two pages the valid numbers are 1 and 2, so 0 and 3 are the nearest ones outside.
    for (const int outside : {0, 3}) {
        doc.SetCurrentPage(outside);
        EXPECT_EQ(doc.CurrentPage, 1) << outside;
        EXPECT_FALSE(first->isHidden()) << outside;
        EXPECT_EQ(doc.PageSpin->Value(), 1) << outside;
    }
    doc.SetCurrentPage(2);
    EXPECT_TRUE(first->isHidden());
    // Showing a page also publishes its settings: the image name goes to the label, and the
    // vertical offset of 150 dots goes to the static OriginY.
    EXPECT_EQ(doc.FormNameLabel->text(), "blank.bmp");
    EXPECT_EQ(TDoc::OriginY, 150);
}

TEST_F(DocumentComponent, TheStatusBarShowsThePageFileWhenThereIsOne) {
    TStatusBar bar;
    // The loop runs over widths, not indexes, and adds three panels of 100 each; the file name is
    // expected in the first.
    for (int width : {100, 100, 100}) bar.AddPanel(width);
    QORDocument& doc = Doc();
    doc.StatusBar = &bar;
    doc.CreatePage()->SetFileName("front.page");
    doc.CreatePage();
    // Creating a page makes it current, so the first page has to be chosen again before its file
    // name can appear.
    doc.SetCurrentPage(1);
    EXPECT_EQ(bar.PanelText(0), "front.page");
}

TEST_F(DocumentComponent, PrintWhatFollowsTheTwoCheckBoxes) {
    QORDocument& doc = Doc();
    doc.CreatePage();
    struct {
        bool data;
        bool background;
        PrintWhatStuff what;
    } const cases[] = {{true, false, DataStuff}, {false, true, BackgroundStuff}, {true, true, AllStuff},
                       {false, false, AllStuff}};
    for (const auto& c : cases) {
        // Start from a value other than the expected one, so that the result has to come from
        // PrintWhatChange(). A case expecting AllStuff starts at DataStuff, the others at
        // AllStuff.
        doc.SetPrintWhat(c.what == AllStuff ? DataStuff : AllStuff);
        {
            // Both boxes must change as one step. Without the blockers, a handler connected to a
            // box's change could run between the two calls and see a half-set pair; in the last
            // case, data is unchecked while background is already off, which would bring both
            // checks back. The blockers end with this scope, before the handler is called by hand.
            const QSignalBlocker data(doc.PrintDataCheckBox);
            const QSignalBlocker background(doc.PrintBackgroundCheckBox);
            doc.PrintDataCheckBox->setChecked(c.data);
            doc.PrintBackgroundCheckBox->setChecked(c.background);
        }
        doc.PrintWhatChange(nullptr);
        EXPECT_EQ(doc.PrintWhat(), c.what) << c.data << c.background;
        // The boxes are compared with the resulting option, not with what was set. For false and
        // false the option becomes AllStuff, so both boxes must come back checked.
        EXPECT_EQ(doc.PrintDataCheckBox->isChecked(), c.what != BackgroundStuff) << c.data << c.background;
        EXPECT_EQ(doc.PrintBackgroundCheckBox->isChecked(), c.what != DataStuff) << c.data << c.background;
    }
    doc.SetPrintWhat(DataStuff);
    // Unlike the blocked changes above, click() emits the box's signals, so this also tests that
    // the box is connected to the handler.
    doc.PrintDataCheckBox->click();   // the user unchecks the last one
    EXPECT_EQ(doc.PrintWhat(), AllStuff);
    EXPECT_TRUE(doc.PrintDataCheckBox->isChecked());
    EXPECT_TRUE(doc.PrintBackgroundCheckBox->isChecked());
}

TEST_F(DocumentComponent, OnlyANewPrintOptionRebuildsThePreview) {
    QORDocument& doc = Doc();
    doc.CreatePage();
    doc.PreviewStart();
    // Builds are counted from here, so the test does not depend on how many PreviewStart() needed.
    const int builds = doc.PreviewBuilds();
    // AllStuff is already the option after construction, so setting it again must not cost a
    // rebuild.
    doc.SetPrintWhat(AllStuff);
    EXPECT_EQ(doc.PreviewBuilds(), builds);
    doc.SetPrintWhat(DataStuff);
    EXPECT_EQ(doc.PreviewBuilds(), builds + 1);
    EXPECT_FALSE(doc.PrintBackgroundCheckBox->isChecked());
}

TEST_F(DocumentComponent, OffsetsAreTypedInInchesAndKeptInDots) {
    QORDocument& doc = Doc();
    TDocPage* page = doc.CreatePage();
    // The scale is 300 dots to the inch: 0.5 gives 150 and -1.5 gives -450. The values 0.3 and
    // -0.1 have no exact binary form, yet must still land on the whole dots 90 and -30.
    const std::pair<double, int> cases[] = {{0.5, 150}, {-1.5, -450}, {0.3, 90}, {-0.1, -30}, {0, 0}};
    for (const auto& [inches, dots] : cases) {
        doc.VerticalSpin->SetValue(inches);
        doc.HorizontalSpin->SetValue(inches);
        EXPECT_EQ(page->YOffset(), dots) << inches;
        EXPECT_EQ(page->XOffset(), dots) << inches;
    }
    TDocPage* second = doc.CreatePage();
    second->SetXOffset(150);
    second->SetYOffset(-450);
    // The offsets were set on the page itself, behind the spins. Leaving the page and coming back
    // makes the spins load them: 150 / 300 = 0.5 and -450 / 300 = -1.5.
    doc.SetCurrentPage(1);
    doc.SetCurrentPage(2);
    EXPECT_DOUBLE_EQ(doc.HorizontalSpin->Value(), 0.5);
    EXPECT_DOUBLE_EQ(doc.VerticalSpin->Value(), -1.5);
    EXPECT_EQ(second->XOffset(), 150) << "showing a page writes nothing back";
}

TEST_F(DocumentComponent, OptionHandlersChangeTheSelectedElementsOfTheCurrentPage) {
    QORDocument& doc = Doc();
    TDocPage* page = doc.CreatePage();
    auto* chosen = Place<TDocUserText>(page, 300, 300);
    // Stays unselected, to show that the handlers leave such elements alone.
    auto* other = Place<TDocUserText>(page, 300, 600);
    chosen->SetSelected(true);
    doc.VetCheckBox->click();
    doc.OmitCheckBox->click();
    doc.AutoPromptCheckBox->click();
    doc.EmptyEditBox->setText("none");
    // QLineEdit emits textEdited only for editing by the user, not for setText(), so the signal is
    // sent by hand.
    emit doc.EmptyEditBox->textEdited("none");
    EXPECT_TRUE(chosen->Vet());
    // The omit box works in reverse: checking it turns ToBePrinted() off.
    EXPECT_FALSE(chosen->ToBePrinted());
    EXPECT_TRUE(chosen->AutoPrompt());
    EXPECT_EQ(chosen->TextIfEmpty(), "none");
    EXPECT_FALSE(other->Vet());
    EXPECT_TRUE(other->ToBePrinted());
    EXPECT_EQ(other->TextIfEmpty(), "");
}

TEST_F(DocumentComponent, FontChangesSelectedDataElementsOnAnyPageOrElseEveryOne) {
    QORDocument& doc = Doc();
    TDocPage* first = doc.CreatePage();
    Place<TDocText>(first, 300, 300);
    doc.FontHandler(nullptr);   // no data element: no dialog

    auto* loose = Place<TDocData>(first, 300, 600);
    TDocPage* second = doc.CreatePage();
    auto* chosen = Place<TDocData>(second, 300, 300);
    auto* left = Place<TDocData>(second, 300, 600);
    // The first page is made current while the selected element sits on the second, which shows
    // that the selection is looked for on all pages.
    doc.SetCurrentPage(1);
    chosen->SetSelected(true);
    const QFont courier("Liberation Mono", 14);
    Script().ExpectFont(courier, Qt::blue);
    doc.FontHandler(nullptr);
    EXPECT_EQ(chosen->TTFont()->Name(), "Liberation Mono");
    EXPECT_EQ(chosen->TTFont()->Color(), QColor(Qt::blue));
    EXPECT_NE(left->TTFont()->Name(), "Liberation Mono");
    // An unselected element stays as it was even on the current page, because a selection
    // elsewhere takes precedence.
    EXPECT_NE(loose->TTFont()->Name(), "Liberation Mono");

    // With nothing selected the command falls back to every data element, so both pages must
    // change.
    chosen->SetSelected(false);
    Script().ExpectFont(QFont("Liberation Serif", 9));
    doc.FontHandler(nullptr);
    for (TDocData* element : {loose, chosen, left}) EXPECT_EQ(element->TTFont()->Name(), "Liberation Serif");
}

TEST_F(DocumentComponent, CloseAsksToSaveOnlyWhatWasChangedSinceTheLastSave) {
    QORDocument& doc = Doc();
    doc.FileName = "Close.form";
    Place<TDocText>(doc.CreatePage(), 300, 300)->SetText("Name");
    doc.GetDocPage(0)->SetFileName("close.page");
    int closed = 0;
    doc.AfterClose = [&closed](QObject*) { ++closed; };
    // Set by hand, so that the save has a flag to clear; the cleared flag is what lets the close
    // below go through without a question.
    TDoc::DocumentChanged = true;
    doc.SaveHandler(nullptr);
    EXPECT_FALSE(TDoc::DocumentChanged);
    EXPECT_TRUE(QFile::exists(Installed("Close.form")));
    doc.CloseClickHandler(nullptr);   // nothing asked
    EXPECT_EQ(closed, 1);
    // Closing also empties the document, its pages and file name included, after which it can be
    // used for another form.
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_EQ(doc.FileName, "");
}

TEST_F(DocumentComponent, APageThatWasNotSavedIsAskedAboutAgainOnClose) {
    QORDocument& doc = Doc();
    doc.FileName = "Stuck.form";
    TDocPage* page = doc.CreatePage();
    page->SetFileName("stuck.page");
    Place<TDocText>(page, 300, 300)->SetText("Name");
    // A file cannot be opened for writing where a folder has the same name, so saving this page
    // must fail.
    QDir().mkpath(Installed("stuck.page"));   // a folder where the page file should go
    TDoc::DocumentChanged = true;
    Script().SetAllowUnscriptedMessages(true);   // the page says why it was not written
    doc.SaveHandler(nullptr);
    // Unscripted messages are allowed during the save only; from here on, the question asked on
    // closing has to be the scripted one.
    Script().SetAllowUnscriptedMessages(false);
    // One page that could not be written is enough to keep the form marked as changed.
    EXPECT_TRUE(TDoc::DocumentChanged);
    Script().ExpectMessage("Save Changes Made To This Form?", IDNO);
    doc.CloseClickHandler(nullptr);
    // Answering No gives up the changes, so the flag is cleared without another save.
    EXPECT_FALSE(TDoc::DocumentChanged);
}

TEST_F(DocumentComponent, ClearEmptiesTheDocumentAndTellsTheHost) {
    QORDocument& doc = Doc();
    doc.CreatePage();
    doc.PreviewStart();
    doc.FileName = "x.form";
    doc.SetFormName("X");
    TDoc::CanEditData = true;
    QObject* cleared = nullptr;
    doc.OnClearDocument = [&cleared](QObject* sender) { cleared = sender; };
    doc.Clear();
    EXPECT_EQ(cleared, &doc);
    EXPECT_EQ(doc.PageCount(), 0);
    // Clear() resets both pointers, so code that kept a copy of Preview or PreviewSheet must read
    // them again.
    EXPECT_EQ(doc.Preview, nullptr);
    EXPECT_EQ(doc.PreviewSheet, nullptr);
    EXPECT_EQ(doc.FormName(), "");
    EXPECT_FALSE(TDoc::CanEditData);
}

TEST_F(DocumentComponent, AssignCopiesTheEventsAndPublishedValues) {
    QORDocument source;
    int opened = 0;
    source.AfterOpen = [&opened](QObject*) { ++opened; };
    source.SetFormName("Death");
    source.SetDefaultExt("Pages|*.page");
    source.SetPrintWhat(BackgroundStuff);
    Doc().Assign(&source);
    // The copied handler still refers to the counter of this test, so calling it through the other
    // document raises the same number.
    Doc().AfterOpen(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Doc().FormName(), "Death");
    EXPECT_EQ(Doc().DefaultExt(), "Pages|*.page");
    EXPECT_EQ(Doc().PrintWhat(), BackgroundStuff);
    // Assigning the option also brings the check boxes into line with it: BackgroundStuff leaves
    // the data box unchecked.
    EXPECT_FALSE(Doc().PrintDataCheckBox->isChecked());
}

TEST_F(DocumentComponent, TheRedLabelShowsOnThePreviewOfAnEditableFormOutsideTheDesigner) {
    QORDocument& doc = Doc();
    doc.CreatePage();
    struct {
        bool canEdit;
        bool designer;
        bool shown;
    } const cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    // The label needs both conditions, editing allowed and the designer off. The handler is called
    // directly each time because it reads the flags when the sheet is shown.
    for (const auto& c : cases) {
        TDoc::CanEditData = c.canEdit;
        TDoc::DesignerMode = c.designer;
        doc.PreviewPageOnShow();
        EXPECT_EQ(qor::VisibleFlag(doc.RedLabel), c.shown) << c.canEdit << c.designer;
    }
    doc.DesignPageOnShow();
    EXPECT_FALSE(qor::VisibleFlag(doc.RedLabel));
    EXPECT_EQ(doc.SetupButton->Caption(), "Preview");
}

TEST(DocumentDataFieldName, NamesTheFieldOrNothing) {
    // An element bound to no field gives the same empty name as a null pointer, so callers need
    // not tell the two apart.
    TDocData loose;
    EXPECT_EQ(DataFieldName(nullptr), "");
    EXPECT_EQ(DataFieldName(&loose), "");
}

TEST_F(DocumentComponent, RemovingThePageShownShowsItsNeighbour) {
    QORDocument& doc = Doc();
    TDocPage* first = doc.CreatePage();
    doc.CreatePage();
    TDocPage* third = doc.CreatePage();
    doc.PreviewStart();
    doc.SetCurrentPage(2);
    doc.RemovePageHandler(nullptr);
    EXPECT_EQ(doc.PageCount(), 2);
    // The third page moves up into the gap, so the number stays 2 while the page behind it is
    // another one.
    EXPECT_EQ(doc.CurrentPage, 2);
    EXPECT_EQ(doc.GetDocPage(1), third);
    EXPECT_EQ(doc.PageSpin->MaxValue(), 2);
    doc.RemovePageHandler(nullptr);   // the last page: the one before it is shown
    EXPECT_EQ(doc.CurrentPage, 1);
    EXPECT_EQ(doc.GetDocPage(0), first);
    EXPECT_EQ(doc.Preview->PageCount(), 1);
    doc.RemovePageHandler(nullptr);
    EXPECT_EQ(doc.PageCount(), 0);
    // Page numbers start at one, so 0 stands for having no page.
    EXPECT_EQ(doc.CurrentPage, 0);
    doc.RemovePageHandler(nullptr);   // nothing left: nothing happens
}

TEST_F(DocumentComponent, TheJobDialogRenamesTheForm) {
    QORDocument& doc = Doc();
    doc.FileName = "old.form";
    doc.SetFormName("Old");
    // The dialog runs inside ModifyParams(), so the steps that fill it in must be scripted before
    // that call. They end by clicking OK, which closes it with the new values accepted.
    Script().ExpectForm(
        [](QDialog& shown) {
            auto& dialog = static_cast<TModifyJobForm&>(shown);
            EXPECT_EQ(dialog.EditName->text(), "Old");
            EXPECT_EQ(dialog.EditFileName->text(), "old.form");
            dialog.EditName->setText("New");
            // Typed without an extension on purpose: "new" must come back as "new.form".
            dialog.EditFileName->setText("new");
            dialog.FormEditCheckBox->setChecked(true);
            dialog.OkButton->click();
        },
        "Modify Job");
    doc.ModifyParams(nullptr);
    EXPECT_EQ(doc.FormName(), "New");
    EXPECT_EQ(doc.FileName, "new.form");
    EXPECT_TRUE(TDoc::CanEditData);
}
