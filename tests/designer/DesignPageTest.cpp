// The design page: placing and selecting elements, the background picture and fitting elements
// to it, fill-time editing, page files and the element clipboard, in a temporary installation
// whose data folder holds a small case table with named fields.
#include "data/QORTable.h"
#include "foundation/TQueryBox.h"
#include "designer/ModifyPage.h"
#include "designer/TDocArc.h"
#include "designer/TDocBlock.h"
#include "designer/TDocClip.h"
#include "designer/TDocData.h"
#include "designer/TDocDataEdit.h"
#include "designer/TDocDataList.h"
#include "designer/TDocLoopList.h"
#include "designer/TDocHLine.h"
#include "designer/TDocListBox.h"
#include "designer/TDocMemo.h"
#include "designer/TDocPage.h"
#include "designer/TDocText.h"
#include "designer/TDocUserText.h"
#include "designer/TDocVLine.h"
#include "designer/TDocXBox.h"
#include "designer/TDocDbPic.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TImage.h"
#include "platform/component/TStatusBar.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exception.h"
#include "tests/data/TableFixture.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/TempFolder.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An element whose record cannot be written.
class PageTestBrokenElement : public TDoc {
public:
    using TDoc::TDoc;
    void Save(qor::ComponentWriter&) override { throw Exception("the disk is full"); }
};

// A 200 x 200 form picture: white paper with a black box over columns 60-79 and rows 50-69 and
// a black rule down column 150.
QImage PageTestFormPicture() {
    // The picture is smaller than the 2550 x 3300 page, so the tests can also ask about paper that
    // the picture does not cover.
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(60, 50, 20, 20, Qt::black);
    painter.fillRect(150, 0, 1, 200, Qt::black);
    return picture;
}

// The page in a temporary installation (program folder Prog/Bin, installed docs Prog/Data/Docs,
// master docs Prog/Docs), with a three-panel status bar and the case table "Cases" owned by
// the application, so that page files find its fields and the table by name.
class DesignPage : public ::testing::Test {
protected:
    // The order matters: the folders and the database settings must exist before the table opens,
    // and the table must be open before its fields can be named. The page comes last, so the
    // elements placed on it find the table ready.
    void SetUp() override {
        QDir().mkpath(Docs());
        QDir().mkpath(Masters());
        QDir().mkpath(tree.File("Temp"));
        const QString data = tree.File("CaseData");
        QDir().mkpath(data);
        tree.WriteAdsIni("[Databases]\r\nQOR=" + data + ";A\r\n");
        qor::db::TableDef cases;
        cases.name = "Cases";
        cases.fields = {qor::test::Column("ID", aftAutoInc), qor::test::Column("Last", aftCharacter, 20),
                        qor::test::Column("Veteran", aftLogical), qor::test::Column("Photo", aftBinary),
                        qor::test::Column("Notes", aftMemo)};
        db = qor::db::Database::Open(data, {cases});
        // One record is enough for most tests; the list test adds two more behind it.
        db->ExecuteNative("INSERT INTO Cases (Last, Veteran) VALUES ('Smith', 1)");
        table = new QORTable(QCoreApplication::instance());
        table->SetName("Cases");
        table->SetTableName("Cases");
        table->Open();
        // Each field gets a component name made of the table's name and its own, such as CasesLast
        // for the field Last. Saved elements are tied to their fields again through these names.
        for (int i = 0; i < table->Fields().Count(); ++i)
            table->Fields()[i]->SetName("Cases" + table->Fields()[i]->FieldName());
        // Panel 0 shows the file name and panel 1 the mouse position; panel 2 is expected to be
        // empty after a save.
        for (int width : {100, 200, 200}) bar.AddPanel(width);
        page = std::make_unique<TDocPage>();
        page->StatusBar = &bar;
    }
    // The page goes first, while the fields its elements are bound to still exist. The statics
    // outlive the fixture, so they are put back here; otherwise a later test could start with a
    // waiting element, or with a pointer to a button that was local to an earlier test.
    void TearDown() override {
        page.reset();
        delete table;
        TDocPage::NewComponent = nullptr;
        TDocPage::PointerButton = nullptr;
        TDoc::CanEditData = true;
    }

    QString Docs() const { return tree.Root() + "/Data/Docs"; }
    QString Masters() const { return tree.Root() + "/Docs"; }
    TField* Field(const QString& name) const { return table->FieldByName(name); }

    // Builds an element on the page, gives it its bounds and then adds it, optionally as part of
    // the selection. The page keeps the element, so tests hold the returned pointer without
    // deleting it.
    template <class Element>
    Element* Place(int left, int top, int width = 40, int height = 20, bool selected = false) {
        auto* element = new Element(page.get());
        element->SetBounds(left, top, width, height);
        page->Add(element, selected);
        return element;
    }
    // Walks the selection until GetSelected returns null past its end. The names are sorted, so
    // expected lists must be in alphabetical order and say nothing about the order of selection.
    QStringList SelectedClasses() const {
        QStringList classes;
        for (int i = 0; TDoc* element = page->GetSelected(i); ++i) classes << element->ClassName();
        classes.sort();
        return classes;
    }
    // A file that cannot be opened reads as empty, just like a file of zero bytes. Tests that care
    // about the difference also ask QFile::exists.
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces whatever the file held. The fatal assertion needs a function returning void, and on
    // failure it leaves this helper only, not the test that called it.
    static void WriteBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void SaveFormPicture(const QString& path) const { ASSERT_TRUE(PageTestFormPicture().save(path, "BMP")); }

    qor::test::InstallTree tree;
    // Built from tree, so it must stay declared after it: members are initialized in the order of
    // declaration.
    qor::test::EnvVar temp{"TEMP", tree.File("Temp")};
    qor::test::TableStateGuard state;
    std::shared_ptr<qor::db::Database> db;
    QORTable* table = nullptr;
    TStatusBar bar;
    std::unique_ptr<TDocPage> page;
};

TEST_F(DesignPage, ANewPageIsAWhiteLetterSheetWithMarginControls) {
    // A letter sheet of 8.5 x 11 inches at 300 dots per inch: 8.5 * 300 = 2550 and 11 * 300 =
    // 3300.
    EXPECT_EQ(page->size(), QSize(2550, 3300));
    EXPECT_EQ(page->Color(), QColor(Qt::white));
    EXPECT_TRUE(page->MarginControls());
    EXPECT_FALSE(page->OverlayMacro());
    EXPECT_EQ(page->BackgroundImage, nullptr);
    EXPECT_TRUE(qor::ClassRegistry::Instance().ClassesOnPage(qor::palette::Extra).contains("TDocPage"));
    TDocPage named(nullptr, "front.page");
    named.StatusBar = &bar;
    // The status bar was attached after construction, so it is this change of name that brings the
    // text to the first panel.
    named.SetFileName("back.page");
    EXPECT_EQ(bar.PanelText(0), "back.page");
    QLabel title;
    named.TitleControl = &title;
    named.SetTitle("Death certificate");
    EXPECT_EQ(title.text(), "Death certificate");
}

TEST_F(DesignPage, LeftClicksPlaceTheWaitingElementAndRightClicksOpenThePageDialog) {
    QPushButton pointer;
    // A button that is not checkable would report unchecked forever, and the check after the
    // placing click could not succeed.
    pointer.setCheckable(true);
    TDocPage::PointerButton = &pointer;
    // Selected beforehand, so that the shift click can be seen to keep the selection and the plain
    // click to replace it.
    TDoc* selected = Place<TDocBlock>(10, 10, 40, 20, true);

    // Shift held: nothing is placed, and the element keeps waiting.
    auto* waiting = new TDocText(page.get());
    TDocPage::NewComponent = waiting;
    qor::test::MousePress(*page, {300, 400}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(TDocPage::NewComponent, waiting);
    EXPECT_EQ(page->Elements->IndexOf(waiting), -1);
    EXPECT_EQ(page->GetSelected(0), selected);

    // A plain click places it there, selected alone, and the palette's pointer is down again.
    qor::test::MousePress(*page, {300, 400});
    EXPECT_EQ(TDocPage::NewComponent, nullptr);
    EXPECT_EQ(QPoint(waiting->Left(), waiting->Top()), QPoint(300, 400));
    EXPECT_EQ(SelectedClasses(), QStringList{"TDocText"});
    // The element had the page from its construction on, but it joins the element list only when
    // the click places it.
    EXPECT_GE(page->Elements->IndexOf(waiting), 0);
    EXPECT_EQ(waiting->StatusBar(), &bar);
    EXPECT_TRUE(pointer.isChecked());

    // Nothing waiting: the click only deselects.
    qor::test::MousePress(*page, {500, 500});
    EXPECT_EQ(page->GetSelected(0), nullptr);
    // The block and the placed text are both still there; the click changed the selection and
    // nothing else.
    EXPECT_EQ(page->Elements->GetCount(), 2);

    // The answer to the dialog is queued before the click that opens it, because the script has to
    // act while the dialog is up.
    qor::test::Script().ExpectForm(
        [](QDialog& shown) {
            auto& dialog = static_cast<TModifyPageForm&>(shown);
            EXPECT_EQ(dialog.WidthEdit->value(), 2550);
            dialog.NameEdit->setText("Front");
            // Width and height are exchanged along with the orientation, so the page must take all
            // three values from the dialog.
            dialog.WidthEdit->setValue(3300);
            dialog.HeightEdit->setValue(2550);
            dialog.OrientationCombo->setCurrentIndex(1);
            dialog.OkButton->click();
        },
        "Modify Page");
    qor::test::MousePress(*page, {20, 20}, Qt::RightButton);
    EXPECT_EQ(page->Title(), "Front");
    EXPECT_EQ(page->size(), QSize(3300, 2550));
    EXPECT_EQ(page->Orientation(), 1);
}

TEST_F(DesignPage, MouseAndDragsShowWhereTheyAre) {
    qor::test::MouseMove(*page, {12, 34});
    EXPECT_EQ(bar.PanelText(1), "Panel: 12, 34");
    auto* block = Place<TDocBlock>(100, 100, 50, 50);
    // Starts out false, so that true afterwards can only come from DragOver.
    bool accepted = false;
    page->DragOver(block, 40, 60, accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(bar.PanelText(1), "Over: 40, 60");
}

// One element of each of eight classes, so each command's choice shows as a list of class names.
// The groups overlap: a user text counts both as data and as non-data, and an X box both as data
// and as a shape.
TEST_F(DesignPage, SelectionCommandsPickByClass) {
    Place<TDocText>(0, 0);
    Place<TDocData>(0, 30);
    Place<TDocUserText>(0, 60);
    Place<TDocXBox>(0, 90);
    Place<TDocBlock>(0, 120);
    Place<TDocHLine>(0, 150);
    Place<TDocClip>(0, 180);
    Place<TDocArc>(0, 210);
    const std::pair<void (TDocPage::*)(), QStringList> cases[] = {
        {&TDocPage::SelectAll,
         {"TDocArc", "TDocBlock", "TDocClip", "TDocData", "TDocHLine", "TDocText", "TDocUserText", "TDocXBox"}},
        {&TDocPage::SelectData, {"TDocData", "TDocUserText", "TDocXBox"}},
        {&TDocPage::SelectXBoxes, {"TDocXBox"}},
        {&TDocPage::SelectText, {"TDocText"}},
        {&TDocPage::SelectNonData, {"TDocArc", "TDocBlock", "TDocClip", "TDocHLine", "TDocText", "TDocUserText"}},
        {&TDocPage::SelectShapes, {"TDocArc", "TDocBlock", "TDocClip", "TDocHLine", "TDocXBox"}},
        {&TDocPage::DeSelectAll, {}},
    };
    for (const auto& [command, expected] : cases) {
        // With the X box selected first, SelectText must also drop an earlier selection, and
        // DeSelectAll has something to clear.
        page->SelectXBoxes();  // something selected before each command
        (page.get()->*command)();
        EXPECT_EQ(SelectedClasses(), expected) << expected.join(' ').toStdString();
    }
}

TEST_F(DesignPage, DeletedAndFreedElementsLeaveBothLists) {
    // Both elements are selected, so each removal has to be seen in the element list and in the
    // selection.
    auto* first = Place<TDocBlock>(0, 0, 40, 20, true);
    auto* second = Place<TDocText>(0, 40, 40, 20, true);
    page->Delete(first);
    EXPECT_EQ(page->Elements->GetCount(), 1);
    // The second element moves up to index 0 of the selection when the first one leaves it.
    EXPECT_EQ(page->GetSelected(0), second);
    // The page has to notice the destruction by itself. If it did not, both lists would keep a
    // pointer to a freed element, and the next walk through them would use it.
    delete second;  // freed by its owner, not through the page
    EXPECT_EQ(page->Elements->GetCount(), 0);
    EXPECT_EQ(page->GetSelected(0), nullptr);
}

TEST_F(DesignPage, BackgroundPictureFollowsTheImageName) {
    SaveFormPicture(Docs() + "/Form.BMP");
    page->SetImageName("form.bmp");  // found on disk whatever its case
    ASSERT_NE(page->BackgroundImage, nullptr);
    // A QPointer turns null when its object is destroyed, which lets the test check further down
    // that the picture was really freed.
    const QPointer<TImage> shown = page->BackgroundImage;
    EXPECT_EQ(shown->size(), QSize(200, 200));
    EXPECT_FALSE(shown->isEnabled());
    EXPECT_TRUE(shown->Transparent());

    page->SetImageName("form.bmp");
    // The same object, not merely an equal picture: setting an unchanged name must not load the
    // file again.
    EXPECT_EQ(page->BackgroundImage, shown) << "the same name changes nothing";

    // The file exists, so the missing background below comes from its kind and not from a failed
    // search.
    WriteBytes(Docs() + "/scan.pdf", "%PDF-1.4");
    page->SetImageName("scan.pdf");
    EXPECT_EQ(page->BackgroundImage, nullptr);
    EXPECT_TRUE(shown.isNull()) << "the old picture is freed";

    // A picture missing from the installed docs is installed from the masters.
    SaveFormPicture(Masters() + "/master.bmp");
    page->SetImageName("master.bmp");
    EXPECT_TRUE(QFile::exists(Docs() + "/master.bmp"));
    EXPECT_NE(page->BackgroundImage, nullptr);

    // The name is in neither folder, so there is nothing to show and InstallImage has nothing to
    // copy.
    page->SetImageName("nowhere.bmp");
    EXPECT_EQ(page->BackgroundImage, nullptr);
    EXPECT_FALSE(page->InstallImage());
}

TEST_F(DesignPage, ContractOnWhitePaperLeavesTwoByTwoAtTheBottomRightCorner) {
    SaveFormPicture(Docs() + "/form.bmp");
    page->SetImageName("form.bmp");
    auto* text = Place<TDocText>(20, 20, 50, 25);
    page->Contract(text);
    // The right and bottom edges stay where they were: 20 + 50 = 70 = 68 + 2, and 20 + 25 = 45 =
    // 43 + 2. With no printing to stop at, the shrinking ends at two by two instead of at nothing.
    EXPECT_EQ(text->geometry(), QRect(68, 43, 2, 2));
}

TEST_F(DesignPage, PictureFitToolsFindThePrinting) {
    SaveFormPicture(Docs() + "/form.bmp");
    page->SetImageName("form.bmp");
    ASSERT_NE(page->BackgroundImage, nullptr);
    // Covers columns 0 to 59, which ends just before the box at column 60.
    EXPECT_TRUE(page->IsEmpty(0, 0, 60, 200));
    // One column and one row decide it: 61 x 51 dots reach column 60 and row 50, the single black
    // corner pixel of the box.
    EXPECT_FALSE(page->IsEmpty(0, 0, 61, 51));
    // The area runs to column and row 209, while the picture ends at 199. The part outside counts
    // as not empty, so a search cannot run off the picture.
    EXPECT_FALSE(page->IsEmpty(190, 190, 20, 20)) << "beyond the picture";

    // Around the black box: one pixel outside it on every side.
    auto* clip = Place<TDocClip>(40, 30, 70, 60);
    page->Contract(clip);
    // The clip covered columns 40 to 109 and rows 30 to 89. Its corner moves to one dot before the
    // box, 60 - 1 and 50 - 1, and its far edges to 59 + 21 = 80 and 49 + 21 = 70, the first white
    // column and row after the box.
    EXPECT_EQ(clip->geometry(), QRect(59, 49, 21, 21));

    // Down and right to the first printing.
    auto* data = Place<TDocData>(65, 20, 5, 5);
    page->Expand(data);
    // To the right, row 20 is white up to the rule at column 150, which gives a width of 150 - 65
    // = 85. Downwards, column 65 meets the box at row 50, which gives a height of 50 - 20 = 30.
    EXPECT_EQ(data->geometry(), QRect(65, 20, 85, 30));
    auto* onTheRule = Place<TDocData>(150, 20, 5, 5);
    page->Expand(onTheRule);
    EXPECT_EQ(onTheRule->geometry(), QRect(150, 20, 1, 1)) << "printing at the corner: a dot";

    // Between the box and the rule.
    auto* text = Place<TDocText>(100, 55, 20, 10);
    page->CenterHorizontally(text);
    EXPECT_EQ(text->Justify(), JustifiedCenter);
    // The element is widened to the whole gap and its text centered in it: it starts at column 80,
    // right after the box, and 80 + 69 = 149 keeps it clear of the rule. Top and height stay as
    // they were.
    EXPECT_EQ(text->geometry(), QRect(80, 55, 69, 10));

    // Each tool leaves the classes it does not fit alone.
    auto* block = Place<TDocBlock>(20, 20, 30, 30);
    page->Contract(block);
    page->Expand(block);
    page->CenterHorizontally(block);
    EXPECT_EQ(block->geometry(), QRect(20, 20, 30, 30));
}

// There is no printing to measure against, so the tools must return before they touch the bounds;
// the elements are of classes that each tool does fit when a picture is present.
TEST_F(DesignPage, WithoutAPictureTheFitToolsChangeNothing) {
    auto* text = Place<TDocText>(20, 20, 50, 25);
    auto* data = Place<TDocData>(100, 20, 50, 25);
    page->Contract(text);
    page->CenterHorizontally(text);
    page->Expand(data);
    EXPECT_EQ(text->geometry(), QRect(20, 20, 50, 25));
    EXPECT_EQ(data->geometry(), QRect(100, 20, 50, 25));
}

// Only the length of a rule grows, ending five dots before the edge of the page; its corner and
// its thickness stay. An element that is not a rule is left as it is.
TEST_F(DesignPage, ExtendTakesRulesToThePageEdge) {
    auto* vertical = Place<TDocVLine>(100, 200, 3, 65);
    auto* horizontal = Place<TDocHLine>(100, 200, 65, 3);
    auto* text = Place<TDocText>(100, 200, 65, 30);
    // The casts give the list one element type, which the loop needs to deduce it.
    for (TDoc* element : {static_cast<TDoc*>(vertical), static_cast<TDoc*>(horizontal), static_cast<TDoc*>(text)})
        page->Extend(element);
    // Here 3300 - 200 - 5 = 3095 dots of height, and for the horizontal rule 2550 - 100 - 5 = 2445
    // dots of width.
    EXPECT_EQ(vertical->geometry(), QRect(100, 200, 3, 3300 - 200 - 5));
    EXPECT_EQ(horizontal->geometry(), QRect(100, 200, 2550 - 100 - 5, 3));
    EXPECT_EQ(text->geometry(), QRect(100, 200, 65, 30));
}

TEST_F(DesignPage, EditStoredDataTogglesBoxesAndOpensDataEdit) {
    auto* box = Place<TDocXBox>(100, 100, 30, 30);
    // Covers 100 to 299 across and 300 to 339 down, so the click at 150, 320 lies inside both this
    // element and the block.
    auto* data = Place<TDocData>(100, 300, 200, 40);
    data->SetField(Field("Last"));
    Place<TDocBlock>(90, 290, 300, 100);  // under the data element: the entry element wins

    EXPECT_TRUE(page->EditStoredData(110, 110));
    EXPECT_EQ(box->Text(), "x");
    // The second click on the same spot takes the mark away again.
    EXPECT_TRUE(page->EditStoredData(110, 110));
    EXPECT_EQ(box->Text(), "");

    qor::test::Script().ExpectFormResult(mrOk, "Data Edit");
    EXPECT_TRUE(page->EditStoredData(150, 320));

    EXPECT_FALSE(page->EditStoredData(1000, 1000)) << "empty paper";
    // This point is inside the block, which reaches to 389 both ways, but outside the data
    // element. A block has nothing to enter, so the click is not handled.
    EXPECT_FALSE(page->EditStoredData(380, 380)) << "fixed content";
}

// The font of an element changed in the Data Edit opened by a click on the page, then O&K: the
// document is marked changed, so that closing it asks before the change is lost.
TEST_F(DesignPage, AFontChangedInDataEditFromThePageMarksTheDocumentChanged) {
    auto* data = Place<TDocData>(100, 300, 200, 40);
    data->SetField(Field("Last"));
    // Two points larger than the current font, so that accepting it is a real change.
    QFont bigger = data->TTFont()->Font();
    bigger.setPointSize(bigger.pointSize() + 2);
    // Placing and binding the element may already have marked the document, so the flag is cleared
    // right before the step under test.
    TDoc::DocumentChanged = false;
    qor::test::Script().ExpectForm(
        [&bigger, data](QDialog& dialog) {
            // Queued from inside the Data Edit script, just before the drop-down that asks for the
            // font, so the two dialogs are answered in the order in which they open.
            qor::test::Script().ExpectFont(bigger, data->TTFont()->Color());
            static_cast<TDocDataEdit&>(dialog).FontCombo->DropDown();
            static_cast<TDocDataEdit&>(dialog).OkButton->click();
        },
        "Data Edit");
    EXPECT_TRUE(page->EditStoredData(150, 320));
    EXPECT_EQ(data->TTFont()->Size(), bigger.pointSize());
    EXPECT_TRUE(TDoc::DocumentChanged);
    // The flag is static and TearDown does not reset it, so the test does.
    TDoc::DocumentChanged = false;
}

// The same from the page after stepping: Next four times and Previous once bring the first entry
// back, and only its font size changed there is still a change of the document.
TEST_F(DesignPage, AFontChangedInDataEditAfterSteppingBackMarksTheDocumentChanged) {
    std::vector<TDocData*> entries;
    for (const char* field : {"Last", "Veteran", "Notes"}) {
        // The size is read before the element is added, so the entries get the tops 300, 400 and
        // 500 and the tab orders 0, 1 and 2. The click at 150, 320 hits the first.
        auto* data = Place<TDocData>(100, 300 + 100 * int(entries.size()), 200, 40);
        data->SetField(Field(field));
        data->SetTabOrder(int(entries.size()));
        entries.push_back(data);
    }
    TDocData* first = entries.front();
    QFont bigger = first->TTFont()->Font();
    bigger.setPointSize(bigger.pointSize() + 2);
    TDoc::DocumentChanged = false;
    qor::test::Script().ExpectForm(
        [&bigger, first](QDialog& shown) {
            auto& dialog = static_cast<TDocDataEdit&>(shown);
            // With three entries, Next goes round past the last one: 0, 1, 2, 0, 1. Previous then
            // leads from 1 back to 0, the entry that was clicked.
            for (int i = 0; i < 4; ++i) dialog.NextButton->click();
            dialog.PreviousButton->click();
            qor::test::Script().ExpectFont(bigger, first->TTFont()->Color());
            dialog.FontCombo->DropDown();
            dialog.OkButton->click();
        },
        "Data Edit");
    EXPECT_TRUE(page->EditStoredData(150, 320));
    EXPECT_EQ(first->TTFont()->Size(), bigger.pointSize());
    EXPECT_TRUE(TDoc::DocumentChanged);
    TDoc::DocumentChanged = false;
}

TEST_F(DesignPage, FillDataListTakesUserTextsAndBoundDataElements) {
    auto* user = Place<TDocUserText>(0, 0);
    auto* bound = Place<TDocData>(0, 30);
    // Being bound is what makes the difference: the second data element has no field and is left
    // out, as is the plain text.
    bound->SetField(Field("Last"));
    bound->SetTabOrder(1);
    Place<TDocData>(0, 60);  // no field
    Place<TDocText>(0, 90);
    TDocListBox list;
    page->FillDataList(&list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetObjectA(0), user);
    EXPECT_EQ(list.GetObjectA(1), bound);
}

// A list stands on whichever record its last print left its table: only the list clicked is
// offered, at the line clicked, never one reached by stepping from another element.
TEST_F(DesignPage, FillDataListTakesOnlyTheListClicked) {
    auto* bound = Place<TDocData>(0, 30);
    bound->SetField(Field("Last"));
    auto* clicked = Place<TDocDataList>(0, 60);
    auto* other = Place<TDocDataList>(0, 90);
    for (TDocDataList* list : {clicked, other}) {
        list->SetLoopTable(table);
        list->SetField(Field("Notes"));
    }
    TDocListBox offered;
    // The clicked element is passed as the second argument and is the only list let in; ordinary
    // bound elements are offered beside it as usual.
    page->FillDataList(&offered, clicked);
    EXPECT_GE(offered.IndexOf(bound), 0);
    EXPECT_GE(offered.IndexOf(clicked), 0);
    EXPECT_LT(offered.IndexOf(other), 0);
    TDocListBox none;
    // Without a clicked element no list is offered, not even one that has both a table and a
    // field.
    page->FillDataList(&none);
    EXPECT_LT(none.IndexOf(clicked), 0);
}

// A click on a line of a list opens Data Edit on that line's record, whichever record the table
// stands on; O&K stores there and nowhere else. A click below the lines opens nothing.
TEST_F(DesignPage, AClickOnALineOfAListEditsThatLine) {
    db->ExecuteNative("INSERT INTO Cases (Last) VALUES ('Jones')");
    db->ExecuteNative("INSERT INTO Cases (Last) VALUES ('Brown')");
    // The two records were added through the database and not through the table, so the table must
    // read its records again before the list prints them.
    table->Refresh();
    auto* list = Place<TDocDataList>(100, 300, 1500, 600);
    list->SetLoopTable(table);
    list->SetField(Field("Last"));
    qor::test::RecordingCanvas canvas;
    // The print puts the lines on the canvas, and the test takes from there the place where Jones
    // was drawn.
    list->Print(&canvas.report, DataStuff);
    // Stays at -1 when the name was not printed, and the assertion below then ends the test before
    // a click at a meaningless height. The printed position is in inches and is turned into page
    // dots.
    int jones = -1;
    for (const auto* op : qor::test::TextOps(canvas.Page()))
        if (op->text == "Jones") jones = int((op->rect.top() - 0.03) * TDoc::DotsPerInch);
    ASSERT_GT(jones, 0);
    // Moves the table to Smith, so that finding Jones in the dialog proves that the click chose
    // the record and not the table's position.
    table->First();
    QString shown;
    qor::test::Script().ExpectForm(
        [&shown](QDialog& dialog) {
            // The editor is looked up by the field name it carries as a property, so the test does
            // not depend on how the form arranges its editors.
            QLineEdit* editor = nullptr;
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
                if (edit->property("DataField").toString() == "Last") editor = edit;
            ASSERT_NE(editor, nullptr);
            shown = editor->text();
            // The editor can take the keyboard focus only in an active window, and the activation
            // has to be processed first. Selecting the whole text lets the typed name replace
            // Jones instead of adding to it.
            dialog.activateWindow();
            QCoreApplication::processEvents();
            editor->setFocus();
            editor->selectAll();
            qor::test::TypeKeys(*editor, "Jonas");
            static_cast<TDocDataEdit&>(dialog).OkButton->click();
        },
        "Data Edit");
    EXPECT_TRUE(page->EditStoredData(500, jones));
    EXPECT_EQ(shown, "Jones");
    // All names in the order of their records: only the middle one may have changed.
    EXPECT_EQ(db->QueryNative("SELECT group_concat(Last, ',') FROM (SELECT Last FROM Cases ORDER BY ID)")
                  .rows[0][0].AsString(),
              "Smith,Jonas,Brown");
    // The list spans 300 to 899 down the page, so this click is still inside its bounds; it fails
    // because no line was printed there.
    EXPECT_FALSE(page->EditStoredData(500, 880)) << "below the lines";
}

TEST_F(DesignPage, OpeningAsksTheUserTextsThatAskInListOrder) {
    const std::pair<const char*, bool> texts[] = {{"Cemetery", true}, {"Not asked", false}, {"Minister", true}};
    int order = 0;
    // The top uses the counter before it is raised and the tab order after it: tops 0, 30 and 60
    // go with tab orders 1, 2 and 3.
    for (const auto& [prompt, asks] : texts) {
        auto* text = Place<TDocUserText>(0, 30 * order);
        text->SetTabOrder(++order);
        text->SetUserPrompt(prompt);
        text->SetAutoPrompt(asks);
    }
    Place<TDocText>(0, 200);
    // Two answers for three user texts, queued in list order. An answer that went to the wrong
    // text would show in the checks below.
    for (const char* answer : {"Oak Hill", "Rev. Gray"})
        qor::test::Script().ExpectForm([answer](QDialog& dialog) {
            auto& box = static_cast<TQueryBox&>(dialog);
            box.EditBox->setText(answer);
            box.OkButton->click();
        });
    page->EditRuntimeData();
    const auto* cemetery = qobject_cast<TDocUserText*>(page->Elements->GetObjectA(0));
    const auto* minister = qobject_cast<TDocUserText*>(page->Elements->GetObjectA(2));
    EXPECT_EQ(cemetery->Text(), "Oak Hill");
    EXPECT_EQ(minister->Text(), "Rev. Gray");
    // The text that does not ask keeps its empty content, and its place in the list does not shift
    // the answers.
    EXPECT_EQ(page->Elements->GetObjectA(1)->Text(), "");
}

// Every element class of the designer, each on its own line of the page.
TEST_F(DesignPage, EveryElementClassSurvivesSaveAndLoad) {
    const auto& registry = qor::ClassRegistry::Instance();
    // The classes come from the registry and not from a fixed list, so an element class newly
    // added to these palette pages is tested without a change here.
    QStringList classes = registry.ClassesOnPage(qor::palette::Extra) + registry.ClassesOnPage(qor::palette::Samples);
    int line = 0;
    for (const QString& name : classes) {
        const auto* entry = registry.Find(name);
        // Classes on the palette pages that are not elements are skipped; the cast below would
        // give null for them.
        if (!entry->metaObject->inherits(&TDoc::staticMetaObject)) continue;
        auto* element = qobject_cast<TDoc*>(registry.Create(name, page.get()));
        element->SetBounds(30, 30 + 60 * line, 120, 40);
        element->SetTabOrder(++line);
        if (auto* data = qobject_cast<TDocData*>(element)) {
            // Each kind of element gets a field whose type it can show: a memo, a binary picture,
            // a logical value, or plain characters for the rest. The special classes are asked for
            // first, and Last is what remains.
            const QString field = qobject_cast<TDocMemo*>(element)    ? "Notes"
                                  : qobject_cast<TDocDbPic*>(element) ? "Photo"
                                  : qobject_cast<TDocXBox*>(element)  ? "Veteran"
                                                                      : "Last";
            data->SetField(Field(field));
        }
        if (auto* list = qobject_cast<TDocLoopList*>(element)) list->SetLoopTable(table);
        page->Add(element, false);
    }
    // Guards against an empty or shortened registry, with which the loops below would pass while
    // testing next to nothing.
    ASSERT_GT(line, 20);
    page->SetTitle("Front");
    page->SetFileName("front.page");
    page->SetXOffset(15);
    ASSERT_TRUE(page->Save());
    const QByteArray saved = Bytes(Docs() + "/front.page");

    TDocPage loaded;
    ASSERT_TRUE(loaded.Load(Docs() + "/front.page"));
    EXPECT_EQ(loaded.Title(), "Front");
    // Loaded through a full path, the page keeps the bare file name.
    EXPECT_EQ(loaded.FileName(), "front.page");
    EXPECT_EQ(loaded.XOffset(), 15);
    // Fatal on purpose: the loop below indexes both lists with the same number.
    ASSERT_EQ(loaded.Elements->GetCount(), page->Elements->GetCount());
    for (int i = 0; i < loaded.Elements->GetCount(); ++i) {
        const TDoc* before = page->Elements->GetObjectA(i);
        const TDoc* after = loaded.Elements->GetObjectA(i);
        EXPECT_EQ(after->ClassName(), before->ClassName());
        EXPECT_EQ(after->geometry(), before->geometry()) << before->ClassName().toStdString();
        if (const auto* data = qobject_cast<const TDocData*>(before)) {
            // The pointers themselves are compared: the loaded element must be bound to the very
            // field object of the open table, not just to a field of the same name.
            EXPECT_EQ(qobject_cast<const TDocData*>(after)->DataField(), data->DataField())
                << before->ClassName().toStdString();
        }
        if (const auto* list = qobject_cast<const TDocLoopList*>(after)) {
            EXPECT_EQ(list->LoopTable(), table);
        }
    }
    // Written again, the loaded page gives the same file: every property came back.
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(Bytes(Docs() + "/front.page"), saved);
}

TEST_F(DesignPage, PageFiles) {
    page->SetTitle("Only the page");
    // The folders in the given name are dropped, and the page lands in the docs folder under its
    // last part.
    ASSERT_TRUE(page->Save("outside/folder/front.page"));
    EXPECT_TRUE(QFile::exists(Docs() + "/front.page"));
    EXPECT_FALSE(QFile::exists(Docs() + "/outside"));
    // No text is left in the third panel once the save is done.
    EXPECT_EQ(bar.PanelText(2), "");

    // A page file with only the page's record is an empty page.
    TDocPage empty;
    ASSERT_TRUE(empty.Load(Docs() + "/front.page"));
    EXPECT_EQ(empty.Title(), "Only the page");
    EXPECT_EQ(empty.Elements->GetCount(), 0);

    // Saved twice in a row, no backup remains.
    Place<TDocText>(10, 10);
    ASSERT_TRUE(page->Save("front.page"));
    // The second save replaces an existing file, the case in which a backup is made on the way; it
    // must be gone after success.
    ASSERT_TRUE(page->Save("front.page"));
    EXPECT_FALSE(QFile::exists(Docs() + "/front.bak"));

    // An existing file spelt in another case is the one replaced.
    ASSERT_TRUE(page->Save("FRONT.PAGE"));
    // The file keeps its old spelling, and no second file appears that differs in case only.
    EXPECT_EQ(QDir(Docs()).entryList(QDir::Files), QStringList{"front.page"});

    QString message;
    EXPECT_FALSE(empty.Load(Docs() + "/missing.page", &message));
    EXPECT_FALSE(message.isEmpty());
    // The length is given explicitly: four signature letters, one length byte and the eight
    // letters of the class name make 13. Such a binary page is refused, unlike the text records
    // that Save writes.
    WriteBytes(Docs() + "/legacy.page", QByteArray("TPF0\x08TDocPage", 13));
    EXPECT_FALSE(empty.Load(Docs() + "/legacy.page", &message));
}

// An empty file holds no page, not an empty one; a page not read is never written over its file.
TEST_F(DesignPage, AZeroBytePageFileIsRefusedAndKept) {
    WriteBytes(Docs() + "/blank.page", QByteArray());
    TDocPage loaded;
    QString message;
    EXPECT_FALSE(loaded.Load(Docs() + "/blank.page", &message));
    EXPECT_TRUE(message.contains("blank.page")) << message.toStdString();
    // The reason stays with the page after the failed load, which is how a later Save knows not to
    // write.
    EXPECT_EQ(loaded.ReadFailure(), message);
    // Save reports success although it writes nothing, so a caller walking through several pages
    // is not stopped by the one that was not read.
    EXPECT_TRUE(loaded.Save());
    EXPECT_EQ(Bytes(Docs() + "/blank.page"), QByteArray());

    Place<TDocText>(10, 10);
    // Another page object, with no failed load behind it, may write under the same name.
    page->SetFileName("blank.page");
    ASSERT_TRUE(page->Save());
    // Without a path the page reads again the file it was asked for before; success clears the
    // stored failure and allows saving again.
    EXPECT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.ReadFailure().isEmpty());
    EXPECT_EQ(loaded.Elements->GetCount(), 1);
}

TEST_F(DesignPage, AFailingElementLeavesThePreviousPageFile) {
    Place<TDocText>(10, 10);
    ASSERT_TRUE(page->Save("front.page"));
    const QByteArray previous = Bytes(Docs() + "/front.page");

    // Put between two good elements, so that the failure comes when part of the page may already
    // have been written.
    auto* broken = new PageTestBrokenElement(page.get());
    broken->setObjectName("Broken");
    page->Add(broken, false);
    Place<TDocBlock>(10, 100);
    qor::test::Script().ExpectMessage("Broken: the disk is full");
    EXPECT_FALSE(page->Save("front.page"));
    EXPECT_EQ(Bytes(Docs() + "/front.page"), previous);
    // After a failed save the backup stays, with the same content as the untouched page file;
    // compare the successful saves, which leave none.
    EXPECT_EQ(Bytes(Docs() + "/front.bak"), previous);
    EXPECT_EQ(QDir(Docs()).entryList(QDir::Files), (QStringList{"front.bak", "front.page"})) << "no temporary left";
}

TEST_F(DesignPage, ADamagedRecordAsksWhetherToGoOn) {
    Place<TDocBlock>(10, 10);
    Place<TDocHLine>(10, 100);
    Place<TDocText>(10, 200);
    ASSERT_TRUE(page->Save("front.page"));
    QByteArray bytes = Bytes(Docs() + "/front.page");
    ASSERT_TRUE(bytes.contains("object TDocHLine"));
    // Only the class name changes, so the damaged record sits between two intact ones and a loader
    // that goes on must find the start of the next.
    bytes.replace("object TDocHLine", "object TNoSuchElement");
    WriteBytes(Docs() + "/front.page", bytes);

    // Yes skips the unknown record and reads on to the text; No stops there and keeps the block
    // read before it.
    const std::pair<int, QStringList> cases[] = {{IDYES, {"TDocBlock", "TDocText"}}, {IDNO, {"TDocBlock"}}};
    for (const auto& [answer, kept] : cases) {
        qor::test::Script().ExpectMessage("Continue?", answer);
        if (answer == IDYES) qor::test::Script().ExpectMessage("TNoSuchElement");
        TDocPage loaded;
        // Load succeeds with either answer, since the user decided about the damage and the page
        // holds what was kept.
        EXPECT_TRUE(loaded.Load(Docs() + "/front.page"));
        QStringList classes;
        for (int i = 0; i < loaded.Elements->GetCount(); ++i) classes << loaded.Elements->GetObjectA(i)->ClassName();
        EXPECT_EQ(classes, kept);
    }
}

TEST_F(DesignPage, ANewerMasterPictureIsDeletedForTheNextLoad) {
    SaveFormPicture(Docs() + "/form.bmp");
    page->SetImageName("form.bmp");
    ASSERT_TRUE(page->Save("front.page"));
    SaveFormPicture(Masters() + "/form.bmp");
    QFile installed(Docs() + "/form.bmp");
    // QFile can set a time on an open file only. ReadWrite keeps the content, while WriteOnly
    // alone would empty the picture.
    ASSERT_TRUE(installed.open(QIODevice::ReadWrite));
    // Two days back, so the master counts as newer however coarse the file times are.
    installed.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    installed.close();

    qor::test::Script().ExpectMessage("uninstalled newer");
    TDocPage loaded;
    ASSERT_TRUE(loaded.Load(Docs() + "/front.page"));
    // The outdated copy is only removed in this load. With none installed, the next load can take
    // the picture from the masters, as a missing one is.
    EXPECT_FALSE(QFile::exists(Docs() + "/form.bmp"));
}

TEST_F(DesignPage, PasteLandsNearTheVisibleCorner) {
    // The block gives the group its left and top edge, and the text lies 50 to the right and 60
    // below it.
    auto* first = Place<TDocBlock>(100, 200, 40, 20, true);
    auto* second = Place<TDocText>(150, 260, 40, 20, true);
    const QString cut = tree.File("group.cut");
    // With a file name, Delete works as a cut: the selection is written to the file and then
    // removed from the page.
    ASSERT_TRUE(page->Delete(cut));
    EXPECT_EQ(page->Elements->GetCount(), 0) << "the cut elements are gone";
    Q_UNUSED(first);
    Q_UNUSED(second);

    QScrollArea area;
    area.setWidget(page.get());
    // The scroll area owns the widget set into it and would delete the page, which the fixture
    // also owns. Declared after the area, this guard runs before the area is destroyed, and it
    // does so even when a failed assertion leaves the test early.
    struct Release {
        QScrollArea& area;
        ~Release() { area.takeWidget(); }
    } release{area};
    page->ScrollBox = &area;
    area.resize(400, 400);
    // The scroll bars have no range until the area is laid out, and a value set before that would
    // be cut back to zero.
    area.show();
    QCoreApplication::processEvents();
    area.horizontalScrollBar()->setValue(400);
    area.verticalScrollBar()->setValue(900);
    ASSERT_TRUE(page->Paste(cut));
    ASSERT_EQ(page->Selection->GetCount(), 2);
    // Ten dots in from the visible corner on both axes: 400 + 10 across and 900 + 10 down.
    EXPECT_EQ(page->Selection->GetLeftMost(), 410);
    EXPECT_EQ(page->Selection->GetTopMost(), 910);
    const TDoc* text = page->Elements->GetObjectA(page->Elements->GetCount() - 1);
    // The text keeps its distance from the block: 410 + 50 = 460 and 910 + 60 = 970.
    EXPECT_EQ(QPoint(text->Left(), text->Top()), QPoint(460, 970)) << "the group keeps its shape";

    QString message;
    EXPECT_FALSE(page->Paste(tree.File("missing.cut"), &message));
    // A paste that fails adds nothing; the two elements are those of the first paste.
    EXPECT_EQ(page->Elements->GetCount(), 2);
}

TEST_F(DesignPage, CopyAndCloneDuplicateTheSelection) {
    Place<TDocBlock>(100, 200, 40, 20, true);
    ASSERT_TRUE(page->Copy(tree.File("one.cut")));
    EXPECT_EQ(page->Elements->GetCount(), 1);
    ASSERT_TRUE(page->Paste(tree.File("one.cut")));
    EXPECT_EQ(page->Elements->GetCount(), 2);
    // Only the pasted element is selected, so the clone below copies that one and not both.
    EXPECT_EQ(page->Selection->GetCount(), 1);

    ASSERT_TRUE(page->Clone());
    EXPECT_EQ(page->Elements->GetCount(), 3);
    // Clone works through a cut file of its own in the folder named by TEMP, which the fixture
    // points into the temporary installation.
    EXPECT_TRUE(QFile::exists(tree.File("Temp/Temp.cut")));
}

// In a temporary folder others can write, a link planted under the cut file's name leads nowhere:
// the clone goes through a cut file in the user's own folder there.
TEST_F(DesignPage, ACloneInASharedTempFolderFollowsNoPlantedLink) {
    const QString shared = tree.File("shared");
    qor::test::MakeSharedLikeTmp(shared);
    // Takes the place of the fixture's TEMP for this test, so Clone looks for its folder here.
    qor::test::EnvVar sharedTemp{"TEMP", shared};
    WriteBytes(tree.File("victim.txt"), "victim");
    // The link bears the name that Clone uses in an ordinary temporary folder, so a write to that
    // path would end up in victim.txt.
    ASSERT_TRUE(QFile::link(tree.File("victim.txt"), shared + "/Temp.cut"));
    Place<TDocBlock>(100, 200, 40, 20, true);
    QString message;
    ASSERT_TRUE(page->Clone(&message)) << message.toStdString();
    EXPECT_EQ(page->Elements->GetCount(), 2);
    EXPECT_EQ(Bytes(tree.File("victim.txt")), "victim");
    // The link is neither followed nor replaced, while the clone itself succeeds.
    EXPECT_TRUE(QFileInfo(shared + "/Temp.cut").isSymLink());
}

TEST_F(DesignPage, AnEmptySelectionWritesAndDeletesNothing) {
    WriteBytes(tree.File("Temp/Temp.cut"), "earlier");
    WriteBytes(tree.File("earlier.cut"), "earlier");
    // Not selected, so every command below has an element it could wrongly take.
    Place<TDocBlock>(100, 200);
    EXPECT_TRUE(page->Clone());
    // Nothing to do counts as success, and an earlier cut must survive so that it can still be
    // pasted.
    EXPECT_TRUE(page->Delete(tree.File("earlier.cut")));
    EXPECT_TRUE(page->Delete(tree.File("never.cut")));
    EXPECT_EQ(Bytes(tree.File("Temp/Temp.cut")), "earlier");
    EXPECT_EQ(Bytes(tree.File("earlier.cut")), "earlier");
    EXPECT_FALSE(QFile::exists(tree.File("never.cut")));
    EXPECT_EQ(page->Elements->GetCount(), 1);
}

// The file is written before anything is removed. In the other order, a full disk or a missing
// folder would cost the user the elements.
TEST_F(DesignPage, ACutThatCannotBeWrittenKeepsTheElements) {
    Place<TDocBlock>(100, 200, 40, 20, true);
    QString message;
    EXPECT_FALSE(page->Delete(tree.File("no/such/folder/x.cut"), &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(page->Elements->GetCount(), 1);
}

}  // namespace
