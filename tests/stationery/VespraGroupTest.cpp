// The stationery panel on a host form, offscreen, over a Cards table with names and a Verses
// table without them; questions answered by the script.
#include "controls/BusyButton.h"
#include "controls/Qorfilecombo.h"
#include "data/Datafiles.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "stationery/QORCard.h"
#include "stationery/QORVespraGroup.h"
#include "stationery/QorRtfResizer.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include <QBuffer>
#include <QCheckBox>
#include <QScrollArea>
#include "tests/data/TableFixture.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QWidget>
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TFont.h"
#include "platform/wordproc/TWPTextObj.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/MouseEvents.h"
#include <QLineEdit>

using qor::test::Column;
using qor::test::Script;

namespace {

// Holds three opened tables over one database: Cards with names and one stored card, Verses
// without names and empty, Prayers with three rows. The panel starts with no parent; a test calls
// Place to have its controls built, Bind to tie its card to the Memo field, and ShowActive when
// the focus matters.
class VespraGroup : public qor::test::TableFixture {
protected:
    void SetUp() override {
        tree.WriteAdsIni("[Databases]\r\nQOR=" + DataFolder() + ";A\r\n");
        QDir().mkpath(DataFolder());
        qor::db::TableDef cardsDef;
        cardsDef.name = "Cards";
        cardsDef.fields = {Column("ID", aftInteger), Column("Memo", aftMemo), Column("Name", aftCharacter, 30)};
        cardsDef.indexes = {qor::test::KeyIndex("ID", "ID", true)};
        cardsDef.primaryIndex = "ID";
        // The copy brings along the ID index and primary key, so that each table can be opened in
        // ID order; the name and the fields are then replaced.
        qor::db::TableDef versesDef = cardsDef;
        versesDef.name = "Verses";
        versesDef.fields = {Column("ID", aftInteger), Column("Verse", aftMemo)};
        qor::db::TableDef prayersDef = cardsDef;
        prayersDef.name = "Prayers";
        prayersDef.fields = {Column("ID", aftInteger), Column("Name", aftCharacter, 30), Column("Title", aftMemo),
                             Column("Verse", aftMemo)};
        db = qor::db::Database::Open(DataFolder(), {cardsDef, versesDef, prayersDef});
        db->ExecuteNative("INSERT INTO Cards (ID, Memo, Name) VALUES (1, 'stored preview', 'Rose')");
        // Row order matters: in ID order John 14 is the second row, index 1, and so not where a
        // newly opened table stands.
        db->ExecuteNative("INSERT INTO Prayers (ID, Name, Title, Verse) VALUES (1, 'Psalm 121', 'Psalm 121', "
                          "'I will lift up mine eyes unto the hills.'), (2, 'John 14', 'John 14', "
                          "'Let not your heart be troubled.'), (3, 'Psalm 23', 'Psalm 23', 'The Lord is my shepherd.')");
        cards = OpenTable("Cards");
        verses = OpenTable("Verses");
        prayers = OpenTable("Prayers");
        cardSource.SetDataSet(cards.get());
        verseSource.SetDataSet(verses.get());
        prayerSource.SetDataSet(prayers.get());
        panel = new QORVespraGroup;
        panel->setObjectName("Prayer");
        cardFont.SetName("Liberation Serif");
        cardFont.SetSize(12);
    }
    void TearDown() override {
        // Deleted first, while the tables, the sources and the form it may be using still exist;
        // that also takes it off the form, whose destructor would otherwise delete it a second
        // time.
        delete panel;
        cards.reset();
        verses.reset();
        prayers.reset();
    }
    std::unique_ptr<QORTable> OpenTable(const QString& name) {
        auto table = Table(AsDataFile(name), name);
        table->SetIndexName("ID");
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_TRUE(table->Open());
        return table;
    }
    // Parenting the panel builds its combos, card and grid, so a test has to call this before it
    // touches any of them.
    void Place() {
        panel->setParent(&form);
        panel->resize(900, 500);
    }
    void Bind() {
        panel->SetRtfSource(&cardSource);
        panel->SetRtfField("Memo");
    }

    // The form shown and active, as a user sees it: the focus moves as the user moves it.
    void ShowActive() {
        form.resize(1000, 640);
        panel->resize(1000, 640);
        form.show();
        form.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &form);
    }

    // What the tests build a card of: a 12 pt serif text and a small picture.
    static QImage CardImage() {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        return image;
    }
    TFont cardFont;
    const TBitmap cardPicture{CardImage()};
    std::unique_ptr<QORTable> cards;
    std::unique_ptr<QORTable> verses;
    std::unique_ptr<QORTable> prayers;
    TDataSource cardSource;
    TDataSource verseSource;
    TDataSource prayerSource;
    // A host's form is a dialog, whose buttons Enter may press.
    QDialog form;
    QORVespraGroup* panel = nullptr;
};

// Three states in turn: fallbacks with no controls, the controls' own defaults after parenting,
// and a second parenting, which must keep the same card. The two sets differ: the data file goes
// from Basic.pc to empty, and the font set before placing is lost.
TEST_F(VespraGroup, FallbacksBeforeParentingAndDefaultsAfter) {
    EXPECT_EQ(panel->FontIni(), "Roman (Garamond10).font");
    EXPECT_EQ(panel->DataIni(), "Basic.pc");
    EXPECT_EQ(panel->LayoutIni(), "Default.layout");
    EXPECT_EQ(panel->DataExt(), "");
    EXPECT_EQ(panel->VerseType(), QorNoVerse);
    EXPECT_EQ(panel->PanelNumber(), 0);
    EXPECT_EQ(panel->RtfField(), "");
    EXPECT_EQ(panel->CardName, "Untitled");
    panel->SetFontIni("Script.font");  // no combo yet: nothing to set
    Place();
    EXPECT_EQ(panel->FontIni(), "Roman Medium (Garamond).font");
    EXPECT_EQ(panel->LayoutIni(), "No Background.layout");
    EXPECT_EQ(panel->DataIni(), "");
    ASSERT_TRUE(panel->Card);
    // Child names are the panel's object name plus a suffix, so Prayer gives PrayerCard.
    EXPECT_EQ(panel->Card->objectName(), "PrayerCard");
    EXPECT_EQ(panel->VerseGrid->objectName(), "PrayerVerseGrid");
    EXPECT_TRUE(panel->SampleButton->isHidden());
    QORCard* card = panel->Card;
    panel->setParent(nullptr);
    panel->setParent(&form);
    EXPECT_EQ(panel->Card, card);
}

TEST_F(VespraGroup, DefaultsNeverOverwriteAChosenFile) {
    Place();
    panel->SetFontIni("Script.font");
    panel->SetFontDefault("Other.font");
    EXPECT_EQ(panel->FontIni(), "Script.font");
    // The data file is empty after placing, so the first default fills it. The second finds
    // Basic.pc there and leaves it, even though that came from a default.
    panel->SetDataDefault("Basic.pc");
    EXPECT_EQ(panel->DataIni(), "Basic.pc");
    panel->SetDataDefault("Other.pc");
    EXPECT_EQ(panel->DataIni(), "Basic.pc");
}

TEST_F(VespraGroup, VerseTypesBindTheGridAndShowOnlyNames) {
    Place();
    // The sources are handed over first, since the verse type picks which of them the grid is
    // bound to. The Cards table serves as the prayer source for its Name column.
    panel->PrayerSource = &cardSource;
    panel->AckSource = &verseSource;
    panel->SetVerseType(QorPrayerVerse);
    EXPECT_FALSE(panel->VerseGrid->isHidden());
    EXPECT_EQ(panel->VerseSource(), &cardSource);
    EXPECT_TRUE(cards->FieldByName("Name")->Visible());
    EXPECT_FALSE(cards->FieldByName("Memo")->Visible());
    panel->SetVerseType(QorAckVerse);
    EXPECT_EQ(panel->VerseSource(), &verseSource);
    EXPECT_TRUE(verses->FieldByName("Verse")->Visible());  // no "Name": every column stays
    panel->SetVerseType(QorNoVerse);
    EXPECT_TRUE(panel->VerseGrid->isHidden());
    EXPECT_EQ(panel->VerseSource(), nullptr);
}

TEST_F(VespraGroup, APickedFileRemakesOnceAndCodeDoesNot) {
    Place();
    Bind();
    std::vector<QObject*> remakes;
    panel->OnRemake = [&](QObject* sender) { remakes.push_back(sender); };
    panel->SetLayoutIni("Other.layout");
    EXPECT_TRUE(remakes.empty());
    // Stands for a pick by the user. The handler acts when the sender is a file combo, which is
    // why the print button below brings no second remake.
    panel->ComboChange(panel->LayoutCombo);
    EXPECT_EQ(remakes, std::vector<QObject*>{panel});
    panel->ComboChange(panel->PrintButton);
    EXPECT_EQ(remakes.size(), 1u);
}

TEST_F(VespraGroup, PrintAndSampleFireOnlyTheirEvents) {
    Place();
    int never = 0;
    // The three handlers share one counter by reference, so a single check at the end covers them.
    panel->BeforePrint = panel->OnPrint = panel->AfterPrint = [&](QObject*) { ++never; };
    std::vector<QObject*> printed;
    bool sampleMode = false;
    panel->MasterPrint = [&](QObject* sender) { printed.push_back(sender); };
    panel->OnSamplePrint = [&](QObject* sender) {
        printed.push_back(sender);
        // Read inside the handler, because the panel turns sample mode on just for the length of
        // the event; after SampleClick it is off again.
        sampleMode = panel->Card->SampleMode;
    };
    panel->PrintButton->Click();  // a card bound to no field still prints
    Bind();
    panel->PrintButton->Click();
    panel->SampleClick();
    EXPECT_EQ(printed, (std::vector<QObject*>{panel, panel, panel}));
    EXPECT_TRUE(sampleMode);
    EXPECT_FALSE(panel->Card->SampleMode);
    EXPECT_EQ(never, 0);
}

TEST_F(VespraGroup, ClearPreviews) {
    Place();
    // Each No leads on to the next question, so declining takes three answers; a Yes to the first
    // ends the questions, as the second round shows with its single expectation.
    Script().ExpectMessage("Clear just this preview?", IDNO);
    Script().ExpectMessage("intended for use by QOR Technicians", IDNO);
    Script().ExpectMessage("old pictures file", IDNO);
    Bind();
    panel->ClearPreviewButton->Click();
    // Reads the record again, so that the check sees what is stored and not a pending change.
    cards->Refresh();
    EXPECT_EQ(cards->FieldByName("Memo")->AsString(), "stored preview");
    Script().ExpectMessage("Clear just this preview?", IDYES);
    panel->ClearPreviewButton->Click();
    cards->Refresh();
    EXPECT_EQ(cards->FieldByName("Memo")->AsString(), "");
}

TEST_F(VespraGroup, ClearingThisPreviewOfAnUnboundCardSaysSo) {
    Place();
    Script().ExpectMessage("Clear just this preview?", IDYES);
    Script().ExpectMessage("No stored preview is bound to this card.");
    panel->ClearPreviewButton->Click();
}

TEST_F(VespraGroup, LoadedRenamesTheFileCombosAndHandsThemToTheCard) {
    Place();
    // Placing has already named the combos after Prayer; Loaded names them again from the name the
    // panel has by then.
    panel->setObjectName("Memorial");
    panel->Loaded();
    EXPECT_EQ(panel->FontCombo->objectName(), "MemorialFontCombo");
    EXPECT_EQ(panel->DataCombo->objectName(), "MemorialDataCombo");
    EXPECT_EQ(panel->LayoutCombo->objectName(), "MemorialLayoutCombo");
    EXPECT_EQ(panel->Card->FontCombo(), panel->FontCombo);
    EXPECT_EQ(panel->Card->LayoutCombo(), panel->LayoutCombo);
}

TEST_F(VespraGroup, AResizeRefreshesTheResizerWhileShowing) {
    Place();
    Bind();
    QCheckBox* shrink = panel->Resizer->AutoShrinkCheckBox;
    // Set against the card's flag, so a refresh shows as the two agreeing.
    shrink->setChecked(!panel->Card->AutoShrink);
    panel->resize(800, 400);
    EXPECT_NE(shrink->isChecked(), panel->Card->AutoShrink);  // hidden: nothing refreshed
    form.show();
    // The size has to differ from the last one, as setting the same size again sends no resize
    // event.
    panel->resize(700, 400);
    EXPECT_EQ(shrink->isChecked(), panel->Card->AutoShrink);
}

TEST_F(VespraGroup, AStreamedPanelKeepsItsProperties) {
    Place();
    panel->CardName = "Prayer card";
    panel->SetFontIni("Script.font");
    panel->SetDataIni("Basic.pc");
    panel->SetVerseType(QorMemorialVerse);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qor::ComponentWriter writer(buffer);
    writer.WriteComponent(*panel);
    // Writing left the buffer at its end; the reader would find nothing without going back.
    buffer.seek(0);
    qor::ComponentReader reader(buffer);
    // Also given the form as owner, but deleted by the unique_ptr when the test ends, while the
    // form still exists.
    std::unique_ptr<QObject> read(reader.ReadComponent(&form));
    reader.Finish([](const QMetaObject&, const QString&) -> QObject* { return nullptr; });
    auto* copy = qobject_cast<QORVespraGroup*>(read.get());
    ASSERT_NE(copy, nullptr);
    copy->Loaded();
    EXPECT_EQ(copy->CardName, "Prayer card");
    EXPECT_EQ(copy->FontIni(), "Script.font");
    EXPECT_EQ(copy->DataIni(), "Basic.pc");
    EXPECT_EQ(copy->VerseType(), QorMemorialVerse);
    EXPECT_EQ(copy->FontCombo->objectName(), "PrayerFontCombo");
    EXPECT_EQ(copy->Card->FontCombo(), copy->FontCombo);
}

}  // namespace

namespace {

// Every visible child of a widget, as rectangles in the coordinates of the given ancestor.
QRect InAncestor(const QWidget* widget, const QWidget* ancestor) {
    // geometry() counts from a widget's direct parent. Mapping the top left corner to a shared
    // ancestor makes rectangles from different parents comparable; the ancestor must contain the
    // widget.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The settings column sits beside the card, never on it; the resizing controls are laid out
// at their full width, every control of theirs inside them and none squeezed.
TEST_F(VespraGroup, TheSettingsColumnSitsBesideTheCardAndItsControlsAreLaidOut) {
    Place();
    Bind();
    form.resize(1000, 640);
    panel->resize(1000, 640);
    form.show();
    QorRtfResizer* resizer = panel->Resizer;
    EXPECT_EQ(resizer->width(), 350);
    EXPECT_EQ(resizer->AutoShrinkCheckBox->pos(), QPoint(200, 20));
    const QRect card = InAncestor(panel->Card, panel);
    const QRect column = InAncestor(panel->ScrollBox, panel);
    EXPECT_FALSE(card.intersects(column)) << card.right() << " " << column.left();
    EXPECT_GT(card.width(), 300);
    for (QWidget* child : resizer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden controls are left out, since their geometry need not have been laid out.
        if (!child->isVisible())
            continue;
        EXPECT_TRUE(resizer->rect().contains(child->geometry())) << child->objectName().toStdString();
        // The floor is the smaller of the size hint and 40: a hint of 75 asks for 40, a hint of 17
        // for 17.
        EXPECT_GE(child->width(), std::min(child->sizeHint().width(), 40)) << child->objectName().toStdString();
    }
    EXPECT_GE(resizer->SwapArtButton->width(), resizer->SwapArtButton->fontMetrics().horizontalAdvance("Swap Art"));
    // With the verse grid showing, the grid narrows before the card is cut.
    panel->SetVerseType(QorPrayerVerse);
    const int cardPage = panel->Card->sizeHint().width();
    // Leaves just 120 for the grid beside a full card, the column and 10 to spare, so a card given
    // less than its hint would show here.
    panel->resize(120 + cardPage + panel->ScrollBox->width() + 10, 640);
    EXPECT_TRUE(panel->VerseGrid->isVisible());
    EXPECT_GE(panel->Card->width(), cardPage);
    EXPECT_GE(panel->VerseGrid->width(), 120);
}

// A card with nothing stored is made as soon as the panel shows it; a stored card is not
// made again.
TEST_F(VespraGroup, AnEmptyCardIsMadeWhenThePanelShows) {
    db->ExecuteNative("INSERT INTO Cards (ID, Memo, Name) VALUES (2, '', 'Lily')");
    int remakes = 0;
    panel->OnRemake = [&](QObject* sender) {
        EXPECT_EQ(sender, panel);
        ++remakes;
    };
    Place();
    Bind();
    cards->Last();
    form.show();
    EXPECT_EQ(remakes, 1);
    form.hide();
    // Back to the record with a stored preview, so this showing has nothing to make and the count
    // stays at 1.
    cards->First();
    form.show();
    EXPECT_EQ(remakes, 1);
}

namespace {

// What the user types into a value edit of the card, entered or left, is what the card gets;
// the arrows still move the card at once.
TEST_F(VespraGroup, AValueTypedIntoTheCardsEditsIsTheValueTheCardGets) {
    Place();
    Bind();
    ShowActive();
    QORCard& card = *panel->Card;
    QorRtfResizer& resizer = *panel->Resizer;
    card.Changing();
    card.Clear();
    card.InputParagraph("In loving memory", &cardFont);
    card.InsertSpacer("\r");
    card.InputParagraph("Forever in our hearts", &cardFont);
    card.InsertPic(&cardPicture, 720, qaNone);
    // The card was built without the resizer, so its edits have to be filled from it before typing
    // starts.
    resizer.InitializeEdits();
    QLineEdit outside(&form);
    // A child added to a form already showing stays hidden until shown, and a hidden edit cannot
    // take the focus.
    outside.show();
    // The typed text is in the edit's own unit: 0.75, 1.25 and 1.5 are inches, at 1440 twips each,
    // and 14 is points, at 20 twips each, hence 14 * 20 = 280.
    const struct {
        const char* name;
        TWPValueEdit* edit;
        QString typed;
        int twips;
        std::function<int()> cardValue;
        bool leave;  // leaving the edit rather than Enter
    } cases[] = {
        {"shift", resizer.TopEdit, "0.75", 1080, [&] { return int(card.GetTopMargin()); }, false},
        {"spread", resizer.SpacerEdit, "14", 280, [&] { return card.GetSpacerTwips(); }, true},
        {"picture", resizer.PictureEdit, "1.25", 1800, [&] { return card.FindFirstPic()->Height(); }, false},
        {"picture, left", resizer.PictureEdit, "1.5", 2160, [&] { return card.FindFirstPic()->Height(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setFocus();
        ASSERT_TRUE(c.edit->hasFocus());
        c.edit->selectAll();
        qor::test::TypeKeys(*c.edit, c.typed);
        if (c.leave)
            outside.setFocus();
        else
            qor::test::PressKey(*c.edit, Qt::Key_Return);
        EXPECT_EQ(c.edit->Value(), c.twips);
        EXPECT_EQ(c.cardValue(), c.twips);
        EXPECT_TRUE(c.edit->text().startsWith(c.typed)) << c.edit->text().toStdString();
        // Enter must leave the focus in the edit, although the form is a dialog, where that key
        // can press a button.
        EXPECT_EQ(QApplication::focusWidget(), c.leave ? static_cast<QWidget*>(&outside) : c.edit);
        const int before = c.cardValue();
        c.edit->setFocus();
        qor::test::PressKey(*c.edit, Qt::Key_Up);
        EXPECT_GT(c.cardValue(), before);
        EXPECT_EQ(c.cardValue(), c.edit->Value());
    }
}

// The verse list shows the verse the card was made with, also when the card is opened again
// with the list on another verse; a double-click makes the card with the verse clicked and
// leaves its name as it is.
TEST_F(VespraGroup, TheVerseListShowsTheCardsVerse) {
    Place();
    panel->PrayerSource = &prayerSource;
    panel->SetVerseType(QorPrayerVerse);
    Bind();
    // Makes the card from whatever verse the list stands on. Posting stores it, and the reopening
    // below depends on that stored card.
    panel->OnRemake = [&](QObject*) {
        panel->Card->BeginBuild();
        panel->Card->AppendRtfVerse(&prayerSource, &cardFont, &cardFont, qaNone);
        panel->Card->EndBuild();
        cards->Post();
    };
    ShowActive();
    const auto currentName = [&] { return prayers->FieldByName("Name")->AsString(); };
    TwwDBGrid& grid = *panel->VerseGrid;
    const QRect john = grid.visualRect(grid.model()->index(1, grid.model()->columnCount() - 1));
    ASSERT_TRUE(john.isValid());
    // The sequence Qt sends for a real double-click: press, release, double-click, release.
    qor::test::MousePress(*grid.viewport(), john.center());
    qor::test::MouseRelease(*grid.viewport(), john.center());
    qor::test::SendMouse(*grid.viewport(), QEvent::MouseButtonDblClick, john.center(), Qt::LeftButton, Qt::LeftButton);
    qor::test::MouseRelease(*grid.viewport(), john.center());
    QCoreApplication::processEvents();
    // The second click on a current cell could open an editor over the name; none may be left.
    for (const QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>()) EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(currentName(), "John 14");
    EXPECT_TRUE(panel->Card->Text().contains("Let not your heart be troubled."));
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // Opened again: the tables come back at their first records.
    form.hide();
    for (QORTable* table : {cards.get(), prayers.get()}) {
        table->Close();
        ASSERT_TRUE(table->Open());
    }
    // Proves that the list is away from John 14, so showing the form has to bring it back.
    ASSERT_EQ(currentName(), "Psalm 121");
    form.show();
    EXPECT_EQ(currentName(), "John 14");
    EXPECT_EQ(grid.currentIndex().row(), 1);
    prayers->Refresh();
    // Asked of the database itself: moving the list must not have written the name of one verse
    // into another's record.
    EXPECT_EQ(db->QueryNative("SELECT Name FROM Prayers WHERE ID = 2").rows.at(0).at(0).AsString(), "John 14");
}

// Debug Size says which files and which record the card stands on.
TEST_F(VespraGroup, DebugSizeReportsTheCardsFilesAndSource) {
    Place();
    // The report names the source by its object name, which is empty until set.
    cardSource.setObjectName("CardSource");
    Bind();
    panel->SetFontIni("Prayer Card.font");
    panel->SetDataIni("Prayer Card.pc");
    panel->SetLayoutIni("Prayer Card.layout");
    form.show();
    Script().ExpectMessage("DataSource = CardSource\nDataField = Memo\nField = Memo");
    panel->Resizer->DebugButton->Click();
    const QString text = Script().Shown().back().text;
    EXPECT_TRUE(text.contains("\nFont: Prayer Card.font\nData: Prayer Card.pc\nLayout: Prayer Card.layout\n"))
        << text.toStdString();
}

}  // namespace

namespace {

// After a remake the card is what its files make, not what the edits were set to: the edits say
// what the card is, also when the panel is opened again.
TEST_F(VespraGroup, TheEditsSayWhatTheCardIsAfterARemake) {
    Place();
    Bind();
    constexpr int kMadePicture = 1584;  // 1.10"
    // Makes the same card each time, whatever the edits were set to. The steps after EndBuild work
    // on the finished text, and Post comes last so that the stored card includes them.
    panel->OnRemake = [&](QObject*) {
        QORCard& card = *panel->Card;
        card.BeginBuild();
        card.InputParagraph("In loving memory", &cardFont);
        card.InsertLeadingSpacer("\r");
        card.InsertPic(&cardPicture, kMadePicture, qaNone);
        card.EndBuild();
        card.Respace(0, 14, 1.0f, QorCenterText);
        card.WriteInfo();
        cards->Post();
    };
    ShowActive();
    panel->RemakeClick();
    QORCard& card = *panel->Card;
    QorRtfResizer& resizer = *panel->Resizer;
    // A failed ASSERT leaves this lambda, not the test; it is there to keep the picture pointer
    // from being used when null.
    const auto expectEditsSayTheCard = [&] {
        ASSERT_NE(card.FindFirstPic(), nullptr);
        EXPECT_EQ(resizer.PictureEdit->Value(), card.FindFirstPic()->Height());
        EXPECT_EQ(resizer.TopEdit->Value(), int(card.GetTopMargin()));
        EXPECT_EQ(resizer.SpacerEdit->Value(), card.GetSpacerTwips());
    };
    expectEditsSayTheCard();
    const int madeTop = int(card.GetTopMargin());
    resizer.PictureEdit->setFocus();
    qor::test::PressKey(*resizer.PictureEdit, Qt::Key_Up);
    resizer.TopEdit->setFocus();
    qor::test::PressKey(*resizer.TopEdit, Qt::Key_Down);
    // One arrow step is 144 twips, a tenth of an inch: 1584 + 144 = 1728. ASSERT, because if the
    // steps had not worked the remake would have nothing to undo.
    ASSERT_EQ(card.FindFirstPic()->Height(), kMadePicture + 144);
    ASSERT_EQ(resizer.TopEdit->Value(), madeTop - 144);

    panel->RemakeButton->Click();
    EXPECT_EQ(card.FindFirstPic()->Height(), kMadePicture);
    EXPECT_EQ(int(card.GetTopMargin()), madeTop);
    expectEditsSayTheCard();
    // The next step goes from what the card is.
    resizer.PictureEdit->setFocus();
    qor::test::PressKey(*resizer.PictureEdit, Qt::Key_Up);
    // An edit left at its old 1728 would step to 1872; the right answer is again 1728, counted
    // from the remade 1584.
    EXPECT_EQ(card.FindFirstPic()->Height(), kMadePicture + 144);
    EXPECT_EQ(resizer.PictureEdit->Value(), kMadePicture + 144);
    resizer.TopEdit->setFocus();
    qor::test::PressKey(*resizer.TopEdit, Qt::Key_Down);
    ASSERT_EQ(int(card.GetTopMargin()), madeTop - 144);

    // Set and not kept: the panel closed and opened again reads the stored card.
    form.hide();
    for (QORTable* table : {cards.get(), prayers.get()}) {
        table->Close();
        ASSERT_TRUE(table->Open());
    }
    form.show();
    EXPECT_EQ(card.FindFirstPic()->Height(), kMadePicture);
    EXPECT_EQ(int(card.GetTopMargin()), madeTop);
    expectEditsSayTheCard();
}

}  // namespace
