// The places address book on SQLite fixtures with the scripted UI: the type filter and roles,
// no-browse editing of an empty book, New from the search text and from a picker's record,
// the usage check, replace and delete empties, the SelectPlace picker, and the logo.
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorpagecontrol.h"
#include "data/Datapaths.h"
#include "editors/Placeeditform.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/DBImageBox.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "printing/Qorletter.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "records/NewPlaceData.h"
#include "records/QorPermissionComponent.h"
#include "records/Qorplacestable.h"
#include "tests/editors/PlaceBookFixture.h"
#include "tests/support/MouseEvents.h"
#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolBar>

using qor::test::PlaceBookFixture;
using qor::test::Script;

namespace {

// Typically a test seeds rows through the fixture, builds a TPlaceEdit and hands ShowBook a
// callback that works the form's widgets while it is on the screen. Message boxes, file dialogs
// and forms opened by the code under test are queued on Script() before the click or call that
// raises them, in the order they will appear. The callback ends by pressing a button that closes
// the form. Stored results are then read from outside the form, with SQL through Rows or by a
// second TPlaceEdit that loads the record afresh.
class PlaceEditTest : public PlaceBookFixture {};

TEST_F(PlaceEditTest, TheTypeFilterSetsTheRoleAndTheCaptions)
{
    // Two roles with one place each, so a working filter counts 1 and a cleared one counts 2.
    AddPlace(1, "Funeral Home", "Alpha Home");
    AddPlace(2, "Cemetery", "Bravo Fields");
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        EXPECT_EQ(shown.Caption(), "Address Book: Places (Browse)");
        EXPECT_FALSE(shown.FilterCombo->isHidden());
        // One change of the combo's text has to reach the table's bond, its filter and the caption
        // together.
        shown.FilterCombo->SetText("Cemetery");
        EXPECT_EQ(shown.Places->GetBond(), "Cemetery");
        EXPECT_TRUE(shown.Places->Filtered());
        EXPECT_EQ(shown.Places->RecordCount(), 1);
        EXPECT_EQ(shown.Caption(), "Address Book: Cemetery (Browse)");
        shown.EditButton->click();
        EXPECT_EQ(shown.Caption(), "Address Book: Cemetery (Edit)");
        // With a role chosen the type is settled by the filter, so the edit page hides its own
        // type combo. Bookkeeping and the location number are off for a cemetery; the Funeral Home
        // steps further down check the opposite.
        EXPECT_TRUE(shown.BondCombo->isHidden());
        EXPECT_FALSE(shown.BookkeepingButton->isEnabled());
        EXPECT_TRUE(shown.LocationNoEdit->isHidden());
        shown.EditCancelButton->click();
        // The word "All" and an empty text both mean no role. Each pass picks Funeral Home first,
        // so there is a filter to clear; without that the second pass would start from an already
        // cleared book and prove nothing.
        for (const char* all : {"All", ""}) {
            shown.FilterCombo->SetText("Funeral Home");
            shown.FilterCombo->SetText(all);
            EXPECT_EQ(shown.Places->GetBond(), "") << all;
            EXPECT_FALSE(shown.Places->Filtered()) << all;
            EXPECT_EQ(shown.Places->RecordCount(), 2) << all;
            EXPECT_EQ(shown.Caption(), "Address Book: Places (Browse)") << all;
        }
        shown.FilterCombo->SetText("Funeral Home");
        shown.EditButton->click();
        EXPECT_TRUE(shown.BookkeepingButton->isEnabled());
        EXPECT_FALSE(shown.LocationNoEdit->isHidden());
        shown.EditCancelButton->click();
        // Without a role nothing settles the record's type, so here the edit page must offer the
        // combo.
        shown.FilterCombo->SetText("");
        shown.EditButton->click();
        EXPECT_FALSE(shown.BondCombo->isHidden());
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
}

TEST_F(PlaceEditTest, APickerWithAFixedRoleShowsNoFilterAndNoBondCombo)
{
    AddPlace(1, "Cemetery", "Bravo Fields");
    TPlaceEdit book;
    // Both settings are made before the form is shown: the role comes from the caller's bond
    // rather than from the combo, which stays hidden with its label.
    book.SetAllowFilterChange(false);
    book.Places->SetBond("Cemetery");
    ShowBook(book, [&](TPlaceEdit& shown) {
        EXPECT_EQ(shown.Caption(), "Address Book: Cemetery (Browse)");
        EXPECT_TRUE(shown.FilterCombo->isHidden());
        EXPECT_TRUE(shown.FilterComboLabel->isHidden());
        shown.EditButton->click();
        EXPECT_TRUE(shown.BondCombo->isHidden());
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
}

TEST_F(PlaceEditTest, TheLookupGridShowsTheAddressColumnsWithTheirTitlesAndWidths)
{
    TPlaceEdit book;
    // No Hospital is on file, so the form opens straight on its edit page. That is why the edit
    // page's Cancel alone ends the form below, with no press of the lookup page's Cancel.
    book.Places->SetBond("Hospital");
    ShowBook(book, [&](TPlaceEdit& shown) {
        QStringList columns;
        // Title and width are joined as "Name:30", so the single comparison below covers the
        // number of columns, their order, their titles and their widths in characters.
        for (int column = 0; column < shown.PlacesGrid->Model()->columnCount(); ++column)
            columns << shown.PlacesGrid->Model()->headerData(column, Qt::Horizontal).toString() + ":" +
                           QString::number(shown.PlacesGrid->Model()->ColumnWidthChars(column));
        EXPECT_EQ(columns.join(' '), "Name:30 Address 1:30 Address 2:30 City:30 State:2 Zip:10 Contact:40 Phone:14");
        shown.EditCancelButton->click();
    });
}

TEST_F(PlaceEditTest, AnEmptyBookOpensOnANewRecordAndItsOKEndsTheForm)
{
    TPlaceEdit book;
    // The role matters twice here: it makes the book empty, and it is the bond the new record gets
    // without anyone entering it, as the final query shows.
    book.Places->SetBond("Hospital");
    const int result = ShowBook(book, [&](TPlaceEdit& shown) {
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        EXPECT_EQ(shown.Places->State(), dsInsert);
        EXPECT_EQ(shown.EmptyRecLabel->text(), "Enter Hospital Information As Needed");
        // The first OK is refused for want of a name and has to leave the insert pending on the
        // same page; the second OK then stores that same record.
        Script().ExpectMessage("Can't save without a name");
        shown.EditOkButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        shown.Places->FieldByName("Name")->SetAsString("Mercy");
        shown.EditOkButton->click();
    });
    // With no list to return to, a successful OK on the edit page closes the whole form and gives
    // mrOk.
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Rows("SELECT Name, Bond FROM Places"), QStringList{"Mercy|Hospital"});
}

TEST_F(PlaceEditTest, NewTakesTheSearchText)
{
    AddPlace(1, "Church", "St. Paul");
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        // "Gr" matches no place in the book, and New carries it over as the name of the record
        // being inserted.
        shown.SearchBox->setText("Gr");
        shown.NewButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        EXPECT_EQ(shown.Places->FieldByName("Name")->AsString(), "Gr");
        shown.EditCancelButton->click();
        // This book has a row, so cancelling the insert goes back to the list instead of ending
        // the form, and a second Cancel is needed to close it.
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        shown.CancelButton->click();
    });
}

TEST_F(PlaceEditTest, DeleteChecksWhereThePlaceIsUsed)
{
    AddPlace(7, "Church", "St. Paul");
    AddPlace(8, "Church", "St. Mark");
    AddEr(7, "Church");
    // Together with the AddEr row these give place 7 one service and two at-need contracts, the 1,
    // 2 and 0 of the expected message.
    db->ExecuteNative("INSERT INTO Atneed (ID, DeceasedID, LocationID) VALUES ('A1', 101, 7), ('A2', 102, 7)");
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        // Delete acts on the table's current record, so Locate decides which place is asked about.
        shown.Places->Locate("ID", Variant(7));
        // A place in use gets this notice and no delete question. Place 8 has no references, so it
        // goes straight to the question.
        Script().ExpectMessage("This Place appears in 1 services, 2 atneed contracts and 0 preneed contracts. "
                               "\n\nUser the Maintenance button to replace this record instead.");
        shown.DeleteButton->click();
        shown.Places->Locate("ID", Variant(8));
        // Refusing must leave the record both stored and current, since the next click asks about
        // the same place again without another Locate.
        Script().ExpectMessage("Delete this place?", IDCANCEL);
        shown.DeleteButton->click();
        Script().ExpectMessage("Delete this place?", IDOK);
        shown.DeleteButton->click();
        shown.CancelButton->click();
    });
    EXPECT_EQ(Rows("SELECT ID FROM Places"), QStringList{"7"});
}

TEST_F(PlaceEditTest, ReplaceMovesContractsLinksAndBooksToTheKeptPlace)
{
    AddPlace(7, "Funeral Home", "Alpha Home");
    AddPlace(8, "Funeral Home", "Alpha Home Inc");
    // Place 8 is referenced once from each of three tables: PersonEr, Atneed and books. The
    // queries at the end check that all three references moved.
    AddEr(8, "Funeral Home");
    AddContract("Atneed", "A1", 8, 0);
    AddBooks("TX-01", 8);
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        // The place to keep is the current record of Places. The place to give up is the current
        // record of the maintenance page's own table, so the two are positioned separately.
        shown.Places->Locate("ID", Variant(7));
        shown.MaintenanceButton->click();
        shown.MaintReplaceButton->click();   // the kept place itself: nothing asked
        shown.MaintPlacesTable->Locate("ID", Variant(8));
        // Both questions belong to one click, so both are queued before it. The reference moves do
        // not depend on the second answer: No only spares the old record.
        Script().ExpectMessage("Replace Alpha Home Inc (8) with Alpha Home (7)", IDYES);
        Script().ExpectMessage("Delete Alpha Home Inc (8)?", IDNO);
        shown.MaintReplaceButton->click();
        // Place 8 has lost its references by now but still has a name, and it does not count as
        // empty: nothing is removed.
        Script().ExpectMessage("0 records removed");
        shown.MaintEmptiesButton->click();
        shown.MaintBrowseButton->click();
        shown.CancelButton->click();
    });
    EXPECT_EQ(Rows("SELECT PersonID FROM PersonEr"), QStringList{"7"});
    EXPECT_EQ(Rows("SELECT LocationID FROM Atneed"), QStringList{"7"});
    EXPECT_EQ(Rows("SELECT Location FROM books"), QStringList{"7"});
    EXPECT_EQ(Rows("SELECT ID FROM Places ORDER BY ID"), (QStringList{"7", "8"}));   // No kept the old place
}

TEST_F(PlaceEditTest, AFailingReplaceLeavesEverythingAsItWas)
{
    AddPlace(7, "Funeral Home", "Alpha Home");
    AddPlace(8, "Funeral Home", "Alpha Home Inc");
    AddEr(8, "Funeral Home");
    AddContract("Atneed", "A1", 8, 0);
    AddBooks("TX-01", 8);
    // The trigger refuses the update of just one of the tables a replace writes. Whatever was
    // already changed in the others must be rolled back too, which is what the snapshot comparison
    // checks.
    db->ExecuteNative("CREATE TRIGGER refuse BEFORE UPDATE ON books BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The books rows are added to the snapshot by hand so that the refused table is compared as
    // well.
    const QStringList before = Snapshot() + Rows("SELECT Location FROM books");
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        shown.Places->Locate("ID", Variant(7));
        shown.MaintenanceButton->click();
        shown.MaintPlacesTable->Locate("ID", Variant(8));
        Script().ExpectMessage("Replace Alpha Home Inc (8) with Alpha Home (7)", IDYES);
        // Two messages follow the Yes: first the database's own text, then the form's statement
        // that everything was undone.
        Script().ExpectMessage("refused");
        Script().ExpectMessage("Replacing place 8 with place 7 failed. Every change was undone");
        shown.MaintReplaceButton->click();   // and no delete question
        shown.CancelButton->click();
    });
    EXPECT_EQ(Snapshot() + Rows("SELECT Location FROM books"), before);
}

TEST_F(PlaceEditTest, SelectPlaceFindsThePlaceAndCopiesTheChoiceBackOnOK)
{
    AddPlace(1, "Cemetery", "Bravo Fields", "Dayton", "OH");
    AddPlace(2, "Cemetery", "Oak Hill", "Xenia", "OH");
    // With an ID given, the place is found by that ID. Oak Hill is the second cemetery, so a
    // picker that merely opened on the first row would fail.
    NewPlaceData byId;
    byId.ID = 2;
    byId.Bond = "Cemetery";
    // SelectPlace builds the form itself, so the test can reach it only through this queued
    // callback. The cast relies on the class name given with it.
    Script().ExpectForm(
        [](QDialog& form) {
            auto& shown = static_cast<TPlaceEdit&>(form);
            EXPECT_EQ(shown.Caption(), "Address Book: Cemetery (Browse)");
            EXPECT_TRUE(shown.FilterCombo->isHidden());
            EXPECT_EQ(shown.PlacesName->AsString(), "Oak Hill");
            shown.OkButton->click();
        },
        "TPlaceEdit");
    EXPECT_TRUE(SelectPlace(byId));
    // Only ID and Bond were filled in; name and city come from the chosen record.
    EXPECT_EQ(byId.Name, "Oak Hill");
    EXPECT_EQ(byId.City, "Xenia");

    // No ID is set this time, so the search goes by name. The beginning "Bra" is enough to land on
    // Bravo Fields, and OK replaces the partial name with the full one and fills in ID 1.
    NewPlaceData byName;
    byName.Bond = "Cemetery";
    byName.Name = "Bra";
    Script().ExpectForm(
        [](QDialog& form) {
            auto& shown = static_cast<TPlaceEdit&>(form);
            EXPECT_EQ(shown.NewNameLabel->text(), "Bra");
            EXPECT_EQ(shown.PlacesName->AsString(), "Bravo Fields");
            shown.OkButton->click();
        },
        "TPlaceEdit");
    EXPECT_TRUE(SelectPlace(byName));
    EXPECT_EQ(byName.ID, 1);
    EXPECT_EQ(byName.Name, "Bravo Fields");

    NewPlaceData cancelled;
    cancelled.ID = 2;
    cancelled.Name = "Sought";
    // Place 2 exists with the city Xenia, so the empty city and the unchanged name below show that
    // a cancelled picker copies nothing back.
    Script().ExpectFormResult(mrCancel, "TPlaceEdit");
    EXPECT_FALSE(SelectPlace(cancelled));
    EXPECT_EQ(cancelled.Name, "Sought");
    EXPECT_EQ(cancelled.City, "");
}

TEST_F(PlaceEditTest, NewInAPickerTakesTheSoughtPlace)
{
    // One existing cemetery makes the picker open on its list, where New can be pressed, instead
    // of directly on a new record.
    AddPlace(1, "Cemetery", "Bravo Fields");
    NewPlaceData sought;
    sought.Bond = "Cemetery";
    sought.Name = "Quiet Acres";
    sought.Address1 = "1 Elm St";
    sought.City = "Troy";
    sought.County = "Miami";
    sought.State = "OH";
    sought.Zip = "45373";
    sought.Phone = "937-555-0100";
    sought.License = "L-9";
    Script().ExpectForm(
        [](QDialog& form) {
            auto& shown = static_cast<TPlaceEdit&>(form);
            // The search text and the sought name disagree on purpose: the record is stored as
            // "Quiet Acres", so the sought place wins over "Qu". In a book opened without a sought
            // place the search text is used.
            shown.SearchBox->setText("Qu");
            shown.NewButton->click();
            shown.EditOkButton->click();
            // OK on the edit page returns to the list because the book was not empty; a second OK
            // on the lookup page then chooses the new record.
            EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
            shown.OkButton->click();
        },
        "TPlaceEdit");
    EXPECT_TRUE(SelectPlace(sought));
    // The new record's ID travels back into the struct, and the query relies on it to find the
    // row.
    EXPECT_NE(sought.ID, 0);
    EXPECT_EQ(Rows("SELECT Bond, Name, Address1, City, County, State, Zip, Phone, License FROM Places WHERE ID = " +
                   QString::number(sought.ID)),
              QStringList{"Cemetery|Quiet Acres|1 Elm St|Troy|Miami|OH|45373|937-555-0100|L-9"});
}

// The filter a caller set is put back when the form goes; the table's open state follows the
// form's close.
TEST_F(PlaceEditTest, TheFilterIsPutBackWhenTheFormGoes)
{
    AddPlace(1, "Cemetery", "Bravo Fields");
    AddPlace(2, "Church", "St. Paul");
    // Held by pointer so that the test can destroy the form at a chosen moment and look at the
    // table afterwards.
    auto book = std::make_unique<TPlaceEdit>();
    // The caller's filter admits only St. Paul. Bravo Fields can appear below only if the form's
    // role filter takes the place of this one instead of being combined with it.
    book->Places->SetFilterText("ID = 2");
    book->Places->SetFiltered(true);
    ShowBook(*book, [&](TPlaceEdit& shown) {
        shown.FilterCombo->SetText("Cemetery");
        EXPECT_EQ(shown.PlacesName->AsString(), "Bravo Fields");
        shown.CancelButton->click();
    });
    EXPECT_TRUE(book->Places->Active());
    QORPlacesTable* places = book->Places;
    // A QObject deletes its children when it is destroyed. The form is taken from its own parent
    // so that reset() is its one deletion, and the table is taken from the form so that it
    // survives that deletion.
    book->setParent(nullptr);
    places->setParent(nullptr);   // the table outlives the form here to show its filter
    book.reset();
    EXPECT_EQ(places->Filter(), "ID = 2");
    EXPECT_TRUE(places->Filtered());
    // Without a parent nothing else deletes the table, so the test does.
    delete places;
}

TEST_F(PlaceEditTest, TheLogoIsStoredAsJpegAndOtherFormatsAreRefused)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    // The uneven size 40 by 20 is checked again at the end to show that this picture was stored,
    // and not the refused one.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = tree.File("logo.png");
    ASSERT_TRUE(red.save(png));
    const QString pcx = tree.File("logo.pcx");
    // Plain text under a picture's file name, so loading must fail on the content and report the
    // file by name.
    qor::test::InstallTree::Write(pcx, "not a picture this installation reads");
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        shown.EditButton->click();
        EXPECT_FALSE(shown.LogoImageBox->ScanAction->isEnabled());
        Script().ExpectOpenFile(png);
        shown.LogoImageBox->OpenClick();
        Script().ExpectMessage("logo.pcx cannot be read");
        // The refusal must leave the picture opened just before it in place, because OK then
        // stores whatever the box holds.
        EXPECT_FALSE(shown.LogoImageBox->LoadFromFile(pcx));
        shown.EditOkButton->click();
        shown.CancelButton->click();
    });
    // A new form reads the row from the database, so the checks see the stored bytes and not the
    // first form's image.
    TPlaceEdit reread;
    reread.Places->Locate("ID", Variant(1));
    const auto* logo = qobject_cast<TBlobField*>(reread.Places->FieldByName("LogoImage"));
    ASSERT_NE(logo, nullptr);
    // A JPEG file begins with the bytes FF D8. The file opened was a PNG, so the picture must have
    // been converted on its way into the field.
    EXPECT_TRUE(logo->AsBytes().startsWith("\xFF\xD8")) << "stored as JPEG";
    EXPECT_EQ(reread.LogoImageBox->Image().size(), QSize(40, 20));
}

// A logo with a transparent background is printed on paper: stored as JPEG, what was
// transparent comes back white, not as the dark colour the transparent pixels held.
TEST_F(PlaceEditTest, ATransparentLogoIsStoredOnWhite)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    QImage dove(40, 20, QImage::Format_ARGB32);
    // Fully transparent, but with grey 64 underneath: simply dropping the alpha channel would give
    // a dark background of 64, far below the 240 demanded later.
    dove.fill(qRgba(64, 64, 64, 0));
    // An opaque red square covering x 15 to 24 and y 5 to 14. It contains the pixel (20, 10) that
    // is sampled at the end.
    for (int y = 5; y < 15; ++y)
        for (int x = 15; x < 25; ++x)
            dove.setPixel(x, y, qRgba(200, 0, 0, 255));
    const QString png = tree.File("dove.png");
    ASSERT_TRUE(dove.save(png));
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        shown.EditButton->click();
        Script().ExpectOpenFile(png);
        shown.LogoImageBox->OpenClick();
        shown.LogoImageBox->BestFit();
        // The background has to be white in the box already, before anything is posted, so that
        // the user sees what will be printed.
        EXPECT_GE(qGray(shown.LogoImageBox->Image().pixel(1, 1)), 240) << "shown before OK";
        shown.EditOkButton->click();
        shown.CancelButton->click();
    });
    TPlaceEdit reread;
    reread.Places->Locate("ID", Variant(1));
    const QImage stored = reread.LogoImageBox->Image();
    ASSERT_EQ(stored.size(), QSize(40, 20));
    // JPEG is lossy, so the colours are held to bounds instead of exact values: near white at the
    // four corners, and for the square, drawn with red 200 and green 0, red above 150 and green
    // below 80.
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19)})
        EXPECT_GE(qGray(stored.pixel(corner)), 240) << corner.x() << "," << corner.y();
    EXPECT_GT(qRed(stored.pixel(20, 10)), 150);
    EXPECT_LT(qGreen(stored.pixel(20, 10)), 80);
}

// The letters page names the place a letter goes to in full beside its Print All button, not
// cut to "Oak Ridge Cem".
TEST_F(PlaceEditTest, TheLettersPageShowsThePlacesNameWhole)
{
    AddPlace(1, "Cemetery", "Oak Ridge Cemetery");
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        shown.LetterButton->click();
        // Lets the page finish its layout; the label's position and width mean nothing before
        // that.
        QCoreApplication::processEvents();
        const TDBText& name = *shown.Letter->FieldText1;
        ASSERT_EQ(name.text(), "Oak Ridge Cemetery");
        EXPECT_TRUE(name.isVisible());
        // The needed width is measured in the label's own font, so the checks do not depend on
        // which font the machine supplies.
        const int needed = name.fontMetrics().horizontalAdvance(name.text());
        EXPECT_GE(name.contentsRect().width(), needed);
        // A label can be wide enough for its text and still run past the panel's edge, where it
        // would be clipped, so both are checked.
        EXPECT_LE(name.x() + needed, name.parentWidget()->width()) << "inside the panel that holds it";
        shown.CancelButton->click();
    });
}

// A place's name longer than most shows whole beside Print All where the panel has the room for
// it, and one longer still ends in "…" with the whole name as its tip.
TEST_F(PlaceEditTest, ALongerPlaceNameOnTheLettersPageShowsWholeOrSaysItIsCut)
{
    // One name that fits the panel and one that does not; the flag selects which set of checks
    // applies.
    const struct {
        int id;
        const char* name;
        bool whole;
    } names[] = {{1, "Riverside Memorial Cemetery", true}, {2, "Saint Bartholomew Memorial Park Cemetery", false}};
    for (const auto& n : names)
        AddPlace(n.id, "Cemetery", n.name);
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        shown.LetterButton->click();
        const TDBText& name = *shown.Letter->FieldText1;
        for (const auto& n : names) {
            SCOPED_TRACE(n.name);
            // The letters page stays open while the record changes underneath it, so the label has
            // to follow the table and decide afresh whether the name fits.
            ASSERT_TRUE(shown.Places->Locate("ID", Variant(n.id)));
            QCoreApplication::processEvents();
            // text() gives the full name in both cases. Whether it is drawn cut is told by
            // Elided(), and the tip is what still shows a cut name in full.
            ASSERT_EQ(name.text(), n.name);
            EXPECT_TRUE(name.isVisible());
            EXPECT_LE(name.x() + name.width(), name.parentWidget()->width()) << "inside the panel that holds it";
            const int needed = name.fontMetrics().horizontalAdvance(name.text());
            if (n.whole) {
                EXPECT_GE(name.contentsRect().width(), needed);
                EXPECT_FALSE(name.Elided());
            } else {
                EXPECT_TRUE(name.Elided());
                EXPECT_EQ(name.toolTip(), n.name);
            }
        }
        shown.CancelButton->click();
    });
}

// The logo is shown whole, as large as its box allows.
void ExpectFitted(qor::DBImageBox& logo)
{
    // The scroll area's widget is the picture at its current zoom and the viewport is the part of
    // the box that can be seen, so comparing the two tells whether the picture fits.
    QScrollArea& box = *logo.findChild<QScrollArea*>();
    QCoreApplication::processEvents();
    // A zoom below 1 is demanded, so callers must supply a picture larger than the box.
    EXPECT_LT(logo.Zoom(), 1.0);
    EXPECT_LE(box.widget()->width(), box.viewport()->width());
    EXPECT_LE(box.widget()->height(), box.viewport()->height());
    // Only one side has to fill the box, as the proportions are kept. For example, 900 by 600 in a
    // viewport of 400 by 300 shrinks by 400/900 to 400 by 267: full width, spare height. One pixel
    // is allowed for rounding.
    EXPECT_TRUE(box.widget()->width() >= box.viewport()->width() - 1 ||
                box.widget()->height() >= box.viewport()->height() - 1)
        << "as large as the box allows";
}

// A logo shows whole in its box, as opened and as stored, and the pictures to open are looked
// for in the clipart folder. The record's numbers beside it say what they are.
TEST_F(PlaceEditTest, TheLogoShowsWholeInItsBoxAndPicturesOpenFromTheClipart)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    // Larger than the logo's box, as ExpectFitted requires.
    QImage dove(900, 600, QImage::Format_RGB32);
    dove.fill(Qt::blue);
    const QString png = tree.File("dove.png");
    ASSERT_TRUE(dove.save(png));
    const auto expectWhole = [](qor::DBImageBox& logo) {
        ExpectFitted(logo);
        QScrollArea& box = *logo.findChild<QScrollArea*>();
        EXPECT_FALSE(box.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(box.verticalScrollBar()->isVisible());
    };
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        shown.EditButton->click();
        Script().ExpectOpenFile(png);
        shown.LogoImageBox->OpenClick();
        // The script records each dialog it answers; the last one is the file dialog just opened,
        // along with the folder it started in.
        EXPECT_EQ(Script().Shown().back().folder, InClipartDir());
        expectWhole(*shown.LogoImageBox);
        shown.EditOkButton->click();
        shown.CancelButton->click();
    });
    // The same check on a second form covers the logo as loaded from the record, not as just
    // opened from a file.
    TPlaceEdit reread;
    ShowBook(reread, [&](TPlaceEdit& shown) {
        shown.EditButton->click();
        expectWhole(*shown.LogoImageBox);
        for (auto [name, label] : {std::pair{"IDTextLabel", "ID:"}, std::pair{"DBText2Label", "Old ID:"}}) {
            const auto* caption = shown.findChild<QLabel*>(name);
            // Stops here when a label is missing, before the pointer is used.
            ASSERT_NE(caption, nullptr) << name;
            EXPECT_EQ(caption->text(), label);
            EXPECT_TRUE(caption->isVisible()) << name;
        }
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
}

// The pan/zoom button stands between the scanner's buttons and Zoom In; while it is on, the
// wheel over the picture zooms and dragging moves the picture.
TEST_F(PlaceEditTest, PanZoomLetsTheMouseZoomAndDragTheLogo)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    QImage large(900, 900, QImage::Format_RGB32);
    large.fill(Qt::blue);
    const QString png = tree.File("large.png");
    ASSERT_TRUE(large.save(png));
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        qor::DBImageBox& logo = *shown.LogoImageBox;
        QStringList first;
        for (const QAction* action : logo.ToolBar->actions())
            first << action->text();
        // mid(3, 3) takes the actions at positions 3, 4 and 5, so the order is checked as well as
        // the presence.
        EXPECT_EQ(first.mid(3, 3), (QStringList{"Select Scanner", "Pan/Zoom", "Zoom In"}));
        shown.EditButton->click();
        Script().ExpectOpenFile(png);
        logo.OpenClick();
        EXPECT_LT(logo.Zoom(), 1.0) << "opened fitted to the box";
        // Opening fitted the picture to some fraction; going back to exactly 1.0 gives the zoom
        // checks below a known start.
        logo.ResetZoom();
        QWidget& viewport = *logo.findChild<QScrollArea*>()->viewport();
        // An angle delta of 120 is one notch of an ordinary wheel. The same event is sent twice,
        // once with pan/zoom off and once with it on.
        QWheelEvent notch(QPointF(10, 10), viewport.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&viewport, &notch);
        EXPECT_EQ(logo.Zoom(), 1.0) << "the wheel scrolls while pan/zoom is off";
        logo.PanZoomAction->trigger();
        QCoreApplication::sendEvent(&viewport, &notch);
        // One notch multiplies the zoom by 1.25, from 1.0 to 1.25, and leaves the picture wider
        // than the box so that it can be dragged.
        EXPECT_EQ(logo.Zoom(), 1.25);
        QScrollBar& across = *logo.findChild<QScrollArea*>()->horizontalScrollBar();
        // Starting from the middle leaves room to scroll either way, so the drag is not stopped by
        // the end of the range.
        across.setValue(across.maximum() / 2);
        const int before = across.value();
        qor::test::MousePress(viewport, QPoint(50, 50));
        qor::test::MouseMove(viewport, QPoint(20, 50), true);
        qor::test::MouseRelease(viewport, QPoint(20, 50));
        // The pointer went from x 50 to x 20, 30 pixels left. The picture follows it, so the
        // scroll position grows by the same 30.
        EXPECT_EQ(across.value(), before + 30);
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
}

// A zoom belongs to the picture it was made on: another place's logo, and the same logo read
// again, show fitted to the box as a logo first shows.
TEST_F(PlaceEditTest, AZoomedLogoIsFittedAgainWhenAPictureIsShownAnew)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    AddPlace(2, "Funeral Home", "Bravo Home");
    // No form is needed here: table, source and image box are wired together directly. Locals are
    // destroyed in reverse order, so the box goes before the source it reads from, and the source
    // before the table.
    QORPlacesTable places;
    ASSERT_TRUE(places.Open());
    TDataSource source;
    source.SetDataSet(&places);
    qor::DBImageBox logo;
    logo.resize(400, 300);
    logo.SetDataSource(&source);
    logo.SetDataField("LogoImage");
    logo.show();
    // One wide and one tall picture, so a scale kept from one logo would be wrong for the other.
    for (const auto& [id, size] : {std::pair{1, QSize(900, 600)}, std::pair{2, QSize(600, 900)}}) {
        ASSERT_TRUE(places.Locate("ID", Variant(id)));
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(logo.SetImage(picture));
        places.Post();
    }
    QScrollArea& box = *logo.findChild<QScrollArea*>();
    const auto expectFitted = [&] { ExpectFitted(logo); };
    // Leaves the picture wider than the viewport. Any zoom carried over to the next showing would
    // then fail ExpectFitted.
    const auto zoomIn = [&] {
        logo.ResetZoom();
        logo.ZoomIn();
        EXPECT_GT(box.widget()->width(), box.viewport()->width());
    };
    const struct {
        const char* name;
        std::function<void()> showAnew;
    } anew[] = {
        {"another place", [&] { places.Locate("ID", Variant(places.FieldByName("ID")->AsInteger() == 1 ? 2 : 1)); }},
        {"read again", [&] { places.Refresh(); }},
        {"its edit cancelled", [&] {
             // Nothing is changed between Edit and Cancel, but cancelling shows the field's
             // picture again, and that counts as a new showing.
             places.Edit();
             places.Cancel();
         }},
    };
    // Starts on place 1. The first case moves to place 2, and the refresh and the cancelled edit
    // then run on whichever record is current.
    ASSERT_TRUE(places.Locate("ID", Variant(1)));
    expectFitted();
    for (const auto& a : anew) {
        SCOPED_TRACE(a.name);
        zoomIn();
        a.showAnew();
        expectFitted();
    }
}

}  // namespace

// After the edit page's Cancel the lookup page alone is on the screen; the bookkeeping button
// follows the role as it did when the edit page showed.
TEST_F(PlaceEditTest, EditThenCancelLeavesOnlyTheListShowing)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    TPlaceEdit book;
    ShowBook(book, [](TPlaceEdit& shown) {
        shown.EditButton->click();
        // Shows that the edit page really was on the screen, so that finding nothing of it visible
        // later means something.
        ASSERT_TRUE(shown.NameEdit->isVisible());
        shown.EditCancelButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        QStringList showing;
        // Each widget still visible is noted by object name and class, so a failure names what was
        // left behind.
        for (QWidget* child : shown.EditPage->findChildren<QWidget*>())
            if (child->isVisible())
                showing << child->objectName() + ":" + child->metaObject()->className();
        EXPECT_TRUE(showing.isEmpty()) << showing.join(", ").toStdString();
        // The button must be showing although nothing inside the edit page is, and it is enabled
        // because the record is a funeral home.
        EXPECT_TRUE(shown.BookkeepingButton->isVisible());
        EXPECT_TRUE(shown.BookkeepingButton->isEnabled());
        shown.CancelButton->click();
    });
}
