// The letter panel: merge tokens filled from the bound tables and the system table, templates
// loaded and saved, the button sets, the letter settings, printing one letter or one per loop
// record, the navigators and the envelope button's tables.
#include "controls/BusyButton.h"
#include "controls/Qorfilecombo.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/report/FakePrinterDevice.h"
#include "platform/richtext/RichText.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/CurrentPrinter.h"
#include "printing/Envelopeform.h"
#include "printing/Qorenvelopebutton.h"
#include "printing/Qorletter.h"
#include "records/Qorcontracttable.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include "support/PrinterDeviceScope.h"
#include "support/QtPrinters.h"
#include "tests/records/ContractFixture.h"
#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QStyle>
#include <QToolButton>

using qor::VisibleFlag;
using qor::test::Script;

namespace {

// Must equal the Registrant that SetUp inserts into System, since the expected texts are built
// from it.
const QString kLetterOffice = QStringLiteral("Hillside Funeral Home");

// The names are sorted, so a comparison does not depend on the buttons' places in the row;
// expected lists have to be written in alphabetical order.
QStringList VisibleRowButtons(const QORLetter& letter)
{
    QStringList shown;
    // The panel's host window is never shown, and Qt's isVisible() is false for the children of a
    // hidden window. The buttons are therefore judged by VisibleFlag.
    for (BusyButton* button : {letter.PreviewButton, letter.EditButton, letter.PrintButton, letter.SaveButton,
                               letter.ClearButton, letter.DoneButton, letter.DebugButton})
        if (VisibleFlag(button))
            shown << button->objectName();
    if (VisibleFlag(letter.EnvelopeButton))
        shown << letter.EnvelopeButton->objectName();
    shown.sort();
    return shown;
}

}  // namespace

// Gives each test a panel named "Letter" on top of the contract database. Tests set the template
// with UseTemplate, or merge and read in one step with Merged.
class LetterTest : public qor::test::ContractFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the folder and the database used below are its work.
        ContractFixture::SetUp();
        QDir().mkpath(Local());
        // Maps the two database names to folders: QOR to the shared data and QorLocal to the Local
        // folder made just above, where the tests keep their templates.
        folder_.Write("ads.ini", "[Databases]\r\nQOR=" + DataFolder().toUtf8() + ";A\r\nQorLocal=" +
                                     Local().toUtf8() + ";A\r\n");
        // The main office's row. The merge falls back on it when no funeral home is bound.
        Sql("INSERT INTO System (Registrant, Address1, City, State, Zip) "
            "VALUES ('Hillside Funeral Home', '12 Oak St', 'Salem', 'OR', '97301')");
        letter = new QORLetter(&host);
        // The name has to be set before Loaded(), because Loaded() reads the settings from the
        // section that bears the panel's name.
        letter->SetName("Letter");
        letter->Loaded();
    }
    void TearDown() override
    {
        // The panel is deleted by hand while the database still exists. As a child of host it
        // would otherwise live until the fixture is destroyed, after the base's TearDown.
        delete letter;
        // The current printer and the debugger flag are not part of the panel, so they are reset
        // here to keep one test's choice from reaching the next.
        qor::SetCurrentPrinter(QString());
        Script().SetDebuggerAttached(false);
        ContractFixture::TearDown();
    }
    QString Local() const { return folder_.File("Local"); }
    // A template of plain text, saved as the panel saves one.
    void UseTemplate(const QString& text)
    {
        letter->Body->setPlainText(text);
        // Saving makes the body's text the panel's template, which later previews merge from.
        letter->Save(Local() + "/Test.ltr");
    }
    QString Merged(const QString& text)
    {
        // Every call saves a new template before previewing, so tokens already replaced by an
        // earlier merge cannot affect the result.
        UseTemplate(text);
        letter->PreviewHandler(letter);
        return letter->Body->toPlainText();
    }
    // The main office's city line is whole, as every other address's.
    QString CityLine() const { return QStringLiteral("Salem, OR 97301"); }

    QWidget host;
    // Owned by the test: TearDown deletes it, and a test that deletes it earlier has to put a new
    // panel here.
    QORLetter* letter = nullptr;
};

// What each token becomes for the tables bound, from the same template each time.
TEST_F(LetterTest, TokensTakeTheirValuesFromTheBoundTables)
{
    Sql("INSERT INTO Places (ID, Name, Address1, City, State, Zip) VALUES (1, 'Valley Chapel', '3 Mill Rd', 'Bend', 'OR', '97701')");
    Sql("INSERT INTO Person (PersonID, FirstName, LastName, Address1, City) VALUES (5, 'Mary', 'Ames', '1 Elm St', 'Eugene')");
    Sql("INSERT INTO Professional (ID, FirstName, LastName) VALUES (9, 'Dan', 'Reed')");
    // The extra columns and values begin with a comma because they are appended to lists. The
    // amounts exercise the formats: 1234.5 prints as $1,234.50, -20 as -$20.00 and 7.5 as 7.50%.
    AddContract("C1", "1001", "2025-03-01", ", OriginalCharge, CurrentBalance, InterestRate, EndOfGrace",
                ", 1234.5, -20, 7.5, '2025-04-01'");
    QORPlacesTable homes;
    QORPersonTable people;
    QORProfessionalTable directors;
    auto contracts = Contracts();
    QORContractTable wrongTable;   // a contract table on a table without contract fields
    // Without the contract's fields, cost and balance become empty and are reported, while
    // interest rate, grace date and sale date stay as tokens. Of those three only the sale date is
    // reported.
    wrongTable.SetTableName("Places");
    // 0.75 of a day is 18:00, so the clock carries a time that <today> must leave out.
    Script().SetNow(EncodeDate(2026, 3, 5) + 0.75);
    // One row of the table below. `bind` runs before the merge, and whatever it binds stays bound
    // for the rows after it, so the order of the rows matters.
    struct Case {
        const char* name;
        std::function<void()> bind;
        QString text;
        QString expected;
        QStringList messages;
    };
    // An address ends with a line break, which is why the "|" after it starts a new line in the
    // expected text.
    const QString office = kLetterOffice + "|12 Oak St\n" + CityLine() + "\n";
    // With nothing bound, the funeral home tokens take the main office. Names, addresses and cost
    // become empty, while interest rate, grace date and sale date stay as written.
    const Case cases[] = {
        {"no tables", [] {},
         "<main office name>|<main office address>|<funeral home name>|<funeral home address>|"
         "<deceased name>|<addressee name>|<addressee>|<director name>|<director address>|<funeral cost>|"
         "<interest rate>|<grace date>|<sale date>",
         office + "|" + office + "|||||||<interest rate>|<grace date>|<sale date>", {}},
        {"funeral home at its end", [&] { homes.Open(); homes.Last(); letter->SetTableFH(&homes); },
         "[<funeral home name>]<funeral home address>", "[]12 Oak St\n" + CityLine() + "\n", {}},
        {"people and director", [&] {
             // The row before left homes at its end, where its name is empty and its address is
             // the main office's. Back on the first record it also supplies the director's
             // address, as the director's own record holds only a name.
             homes.First();
             people.Open();
             letter->SetTableDeceased(&people);
             letter->SetTableAddress(&people);
             letter->SetTableDirector(&directors);
         },
         "<Deceased Name>, <DECEASED NAME>; <addressee name>: <addressee>; <director name> of <director address>",
         "Mary Ames, Mary Ames; Mary Ames: 1 Elm St\nEugene\n; Dan Reed of Valley Chapel\n3 Mill Rd\nBend, OR 97701\n",
         {}},
        {"today", [] {}, "<today>", "March 5, 2026", {}},
        {"contract", [&] { letter->SetTableContract(contracts.get()); },
         "<funeral cost> <balance due> <interest rate> <grace date> <sale date>",
         "$1,234.50 -$20.00 7.50% April 1, 2025 March 1, 2025", {}},
        {"contract table without the fields", [&] { letter->SetTableContract(&wrongTable); },
         "[<funeral cost>][<balance due>]<interest rate> <grace date> <sale date>",
         "[][]<interest rate> <grace date> <sale date>",
         {"Field OriginalCharge is missing", "Field CurrentBalance is missing", "Field SaleDate is missing"}},
        // Values go in as text, RTF's own characters too, and a value holding its own token is
        // not merged again.
        {"values with RTF characters and the token itself", [&] {
             // The table is closed and reopened to see the new person, and Next() moves from
             // person 5 to person 6. Unbinding the contract table keeps its missing-field messages
             // out of the remaining rows.
             Sql("INSERT INTO Person (PersonID, FirstName, LastName) VALUES (6, 'Zoë \\ {Jr} \"Ed\"', '<deceased name>')");
             people.Close();
             people.Open();
             people.First();
             people.Next();
             letter->SetTableContract(nullptr);
         },
         "Dear <deceased name>, and <deceased name>.",
         "Dear Zoë \\ {Jr} \"Ed\" <deceased name>, and Zoë \\ {Jr} \"Ed\" <deceased name>.", {}},
        {"no main office", [&] { Sql("DELETE FROM System"); letter->SetTableFH(nullptr); },
         "<main office name>|<main office address>|<funeral home name>", "No Main Office Found||No Main Office Found", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.bind();
        // Messages are queued after binding and before Merged, whose preview shows them.
        for (const QString& message : c.messages)
            Script().ExpectMessage(message);
        EXPECT_EQ(Merged(c.text), c.expected);
        QTextDocument reread;
        // Reads the panel's RTF into a fresh document, so an unescaped brace or backslash would
        // show up as changed or lost text.
        qor::SetDocumentRtf(reread, letter->Body->Rtf());
        EXPECT_EQ(reread.toPlainText(), c.expected);   // the RTF written holds the same text
    }
}

// A merged value is never read as a token: a name that reads like one stays as it is written.
TEST_F(LetterTest, AValueThatLooksLikeATokenStaysLiteral)
{
    // The last name starts empty; the loop writes each token into it in turn.
    Sql("INSERT INTO Person (PersonID, FirstName, LastName) VALUES (5, 'Mary', '')");
    QORPersonTable people;
    letter->SetTableDeceased(&people);
    Script().SetNow(EncodeDate(2026, 3, 5));
    // "<Today>" is listed besides "<today>" because tokens are matched without regard to case.
    const char* tokens[] = {"<deceased name>", "<addressee name>", "<addressee>", "<main office name>",
                            "<main office address>", "<funeral home name>", "<funeral home address>",
                            "<director name>", "<director address>", "<today>", "<funeral cost>",
                            "<balance due>", "<interest rate>", "<grace date>", "<sale date>", "<Today>"};
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        Sql(QString("UPDATE Person SET LastName = '%1'").arg(token));
        // Closing drops the record read before the UPDATE; the merge opens the table again by
        // itself and reads the new name.
        people.Close();
        // For "<today>" the name brings a second copy of the template's own token, ahead of it.
        // The expected text is "Dear Mary <today>, March 5, 2026": replacing tokens over the whole
        // text again and again would turn both into the date.
        EXPECT_EQ(Merged("Dear <deceased name>, <today>"), QString("Dear Mary %1, March 5, 2026").arg(token));
    }
}

// Tables closed before the merge are read open and closed again afterwards.
TEST_F(LetterTest, MergeTablesArePutBackAsTheyWere)
{
    Sql("INSERT INTO Places (ID, Name) VALUES (1, 'Valley Chapel')");
    QORPlacesTable homes;
    letter->SetTableFH(&homes);
    EXPECT_EQ(Merged("<funeral home name>"), "Valley Chapel");
    EXPECT_FALSE(homes.Active());
}

TEST_F(LetterTest, PreviewMergesTheTemplateEachTimeAndClearKeepsIt)
{
    Sql("INSERT INTO Places (ID, Name) VALUES (1, 'Valley Chapel')");
    QORPlacesTable homes;
    homes.Open();
    letter->SetTableFH(&homes);
    EXPECT_EQ(Merged("From <funeral home name>"), "From Valley Chapel");
    Sql("UPDATE Places SET Name = 'River Chapel'");
    // The open table still holds the old name, so it is reopened before the second preview.
    homes.Close();
    homes.Open();
    // The body now reads "From Valley Chapel" and has no token left. The new name can appear only
    // because the preview starts from the kept template.
    letter->PreviewHandler(letter);
    EXPECT_EQ(letter->Body->toPlainText(), "From River Chapel");
    // A merge does not count as an edit; otherwise the next preview would ask to save.
    EXPECT_FALSE(letter->Body->Modified());

    letter->ClearHandler(letter);
    EXPECT_EQ(letter->Body->toPlainText(), "");
    EXPECT_EQ(letter->FileCombo->Text(), "");
    // Clear empties the body and the file name but not the template, so a preview brings the
    // letter back.
    letter->PreviewHandler(letter);
    EXPECT_EQ(letter->Body->toPlainText(), "From River Chapel");
}

TEST_F(LetterTest, AModifiedBodyIsOfferedForSavingFirst)
{
    UseTemplate("Dear friends,");
    letter->Body->selectAll();
    // Replacing the selection counts as an edit and sets the modified state, which Save in
    // UseTemplate had left clear.
    letter->Body->SetSelText("Dear neighbours,");
    // Two prompts follow one another: the question, answered with yes, and then the file name.
    Script().ExpectMessage("Save the changes?", IDYES);
    Script().ExpectSaveFile(Local() + "/Neighbours.ltr");
    letter->PreviewHandler(letter);
    // The edited text survives the preview because it was saved first and so became the template
    // that is merged.
    EXPECT_EQ(letter->Body->toPlainText(), "Dear neighbours,");
    EXPECT_EQ(letter->FileCombo->Text(), "Neighbours.ltr");
    EXPECT_TRUE(QFile::exists(Local() + "/Neighbours.ltr"));
}

TEST_F(LetterTest, ButtonSetsFollowTheState)
{
    using Set = QStringList;
    // The state before any template is set: there is nothing yet to print, save or clear.
    EXPECT_EQ(VisibleRowButtons(*letter), Set({"DoneButton", "EditButton", "PreviewButton"}));
    UseTemplate("Hello");
    // Editing swaps Edit for Save and Clear; the preview further down swaps those for Edit, Print
    // and the envelope button.
    letter->EditHandler(letter);
    EXPECT_EQ(VisibleRowButtons(*letter), Set({"ClearButton", "DoneButton", "PreviewButton", "SaveButton"}));
    letter->PreviewHandler(letter);
    EXPECT_EQ(VisibleRowButtons(*letter), Set({"DoneButton", "EditButton", "EnvelopeButton", "PrintButton"}));
    // The gap after Edit is 12 pixels, while the one between the envelope button and Done, checked
    // below, is 4.
    EXPECT_EQ(letter->PrintButton->x(), letter->EditButton->x() + letter->EditButton->width() + 12);
    // Each caption keeps the margins a push button draws beside its text, and the next button
    // starts after it.
    for (QPushButton* button : std::initializer_list<QPushButton*>{letter->EditButton, letter->PrintButton,
                                                                    letter->EnvelopeButton, letter->DoneButton}) {
        const QStyle& style = *button->style();
        // The style's button margin and frame width count once for each side of the caption, hence
        // the factor 2.
        const int margins = 2 * (style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                 style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        // The '&' marks the shortcut letter and is not drawn, so it is left out of the measured
        // text; text() returns a copy, so the button keeps its caption.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text().remove('&')) + margins)
            << button->objectName().toStdString();
    }
    EXPECT_EQ(letter->DoneButton->x(), letter->EnvelopeButton->x() + letter->EnvelopeButton->width() + 4);
    Script().SetDebuggerAttached(true);
    // With a debugger attached, the debug button is the one that stays when the row is hidden.
    letter->DisappearButtons();
    EXPECT_EQ(VisibleRowButtons(*letter), Set({"DebugButton"}));
    EXPECT_EQ(letter->DateFormat(), "mmmm d, yyyy");
    // Setting a format has no effect here: the long date is still returned afterwards.
    letter->SetDateFormat("yyyy");
    EXPECT_EQ(letter->DateFormat(), "mmmm d, yyyy");
    EXPECT_EQ(letter->LetterFilter(), "Letters|*.ltr");
}

TEST_F(LetterTest, TheLetterSettingsLiveInRoderavAvudIni)
{
    // The fixture's panel goes first, so that nothing it stores on its way out can replace the
    // name written next.
    delete letter;
    TIniFile ini(qor::RoderavAvudIniPath());
    ini.WriteString("Ar Letter", "Letter Name", "Thanks.ltr");
    letter = new QORLetter(&host);
    letter->SetName("Letter");
    EXPECT_EQ(letter->FileCombo->Text(), "Thanks.ltr");   // the constructor's default
    // The constructor read "Letter Name" from the section "Ar Letter"; Loaded() then reads
    // "FileName" from the section named after the panel and replaces the text even when that key
    // is absent.
    letter->Loaded();
    EXPECT_EQ(letter->FileCombo->Text(), "");   // no "FileName" key: empty
    letter->FileCombo->SetText("Sympathy.ltr");
    letter->DoneHandler(letter);
    // A new TIniFile is opened for the check, so the value is read from the file that the panel
    // wrote.
    EXPECT_EQ(TIniFile(qor::RoderavAvudIniPath()).ReadString("Letter", "FileName", ""), "Sympathy.ltr");
    // The panel is deleted before "Letter Name" is read, so whatever it stores while closing is
    // included in the check.
    delete letter;
    EXPECT_EQ(TIniFile(qor::RoderavAvudIniPath()).ReadString("Ar Letter", "Letter Name", ""), "Sympathy.ltr");
    // A third panel shows that the name survives from one panel to the next; it stays in `letter`
    // for TearDown to delete.
    letter = new QORLetter(&host);
    letter->SetName("Letter");
    letter->Loaded();
    EXPECT_EQ(letter->FileCombo->Text(), "Sympathy.ltr");
}

TEST_F(LetterTest, TemplatesLoadAndSaveWithTheirFormatting)
{
    // The sample holds a bold run and a 14-point size (\fs counts half points), so losing the
    // formatting would change the RTF compared below.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs28 Dear {\\b friends}\\par}";
    folder_.Write("Local/Formatted.ltr", rtf);
    letter->Load(Local() + "/Formatted.ltr");
    EXPECT_EQ(letter->FileCombo->Text(), "Formatted.ltr");
    EXPECT_FALSE(letter->Body->Modified());
    letter->Save(Local() + "/Copy.ltr");
    // A second panel loads the copy, so what it shows can come only from the file and not from the
    // first panel's state.
    QORLetter other(&host);
    other.Load(Local() + "/Copy.ltr");
    // The closing \par gives the line break at the end.
    EXPECT_EQ(other.Body->toPlainText(), "Dear friends\n");
    EXPECT_EQ(other.Body->Rtf(), letter->Body->Rtf());
    EXPECT_TRUE(other.TemplateText().contains("\\b"));

    Script().ExpectMessage("Unable to find " + Local() + "/Missing.ltr");
    // A missing file is reported and the body keeps the letter that was loaded before.
    letter->Load(Local() + "/Missing.ltr");
    EXPECT_EQ(letter->Body->toPlainText(), "Dear friends\n");
}

TEST_F(LetterTest, PickingAFileFromTheComboOpensIt)
{
    letter->Body->setPlainText("Picked");
    letter->Save(Local() + "/Picked.ltr");
    // Emptied first, so that "Picked" can come back only from the file.
    letter->Body->clear();
    letter->FileCombo->SetText("Picked.ltr");   // the panel's own change opens nothing
    EXPECT_EQ(letter->Body->toPlainText(), "");
    // These calls act out a user's pick: open the list, select the saved file, report the change.
    // The earlier SetText named the same file and opened nothing.
    letter->FileCombo->DropDown();
    letter->FileCombo->setCurrentIndex(letter->FileCombo->findText("Picked.ltr"));
    letter->FileCombo->Change();
    EXPECT_EQ(letter->Body->toPlainText(), "Picked");
}

// Adds a printer device whose jobs can be read back, and the answers to the print dialog.
class LetterPrintTest : public LetterTest {
protected:
    void ChoosePrinter()
    {
        // Queues one answer for one print dialog, so a second dialog within the same run would
        // have no answer waiting.
        Script().ExpectPrint([](qor::PrintDialogRequest& request) { request.printerName = "Office Laser"; });
    }
    QStringList JobTexts()
    {
        QStringList texts;
        for (const auto& job : device.Device().Jobs()) {
            EXPECT_EQ(job.title, "");
            // Reduces a job to the texts of its first page joined by spaces, which is enough for
            // these one-line letters; at(0) throws if a job has no page.
            texts << job.pageTexts.at(0).join(' ');
        }
        return texts;
    }
    void AddPlaces()
    {
        // Three records, so that there is one between the first and the last, as the navigator
        // test needs.
        Sql("INSERT INTO Places (ID, Name) VALUES (1, 'Valley Chapel'), (2, 'River Chapel'), (3, 'Hill Chapel')");
    }

    qor::test::PrinterDeviceScope device;
};

TEST_F(LetterPrintTest, PrintAfterAPreviewPrintsTheMergedLetter)
{
    AddPlaces();
    QORPlacesTable places;
    letter->SetTableAddress(&places);
    UseTemplate("Dear <addressee name>,");
    // The preview comes before printing, so the printed text is the merged letter and not its
    // token.
    letter->PreviewHandler(letter);
    int before = 0, after = 0;
    letter->BeforePrint = [&](QObject*) { ++before; };
    letter->AfterPrint = [&](QObject*) { ++after; };
    ChoosePrinter();
    letter->PrintHandler(letter);
    EXPECT_EQ(JobTexts(), QStringList({"Dear Valley Chapel,"}));
    // Cancelling adds no job, but both events still run, so each count reaches 2 after one printed
    // and one cancelled letter.
    Script().ExpectCancel(qor::DialogKind::Print);
    letter->PrintHandler(letter);
    EXPECT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST_F(LetterPrintTest, PrintAllPrintsALetterPerRecordWithOneDialog)
{
    AddPlaces();
    Sql("INSERT INTO Professional (ID, FirstName, LastName) VALUES (1, 'Dan', 'Reed'), (2, 'Eve', 'Stone')");
    QORPlacesTable places;
    places.Open();
    QORProfessionalTable directors;
    directors.Open();
    letter->SetTableAddress(&places);
    letter->SetTableDirector(&directors);
    // Binding the first loop table brings up its navigator and its Print All button, while those
    // of the second loop stay hidden.
    letter->SetLoop1Table(&places);
    EXPECT_TRUE(VisibleFlag(letter->Navigator1));
    EXPECT_TRUE(VisibleFlag(letter->PrintAll1));
    EXPECT_FALSE(VisibleFlag(letter->Navigator2));
    UseTemplate("To <addressee name> from <director name>");
    int before = 0, after = 0;
    letter->BeforePrint = [&](QObject*) { ++before; };
    letter->AfterPrint = [&](QObject*) { ++after; };
    ChoosePrinter();
    // Only the places are looped over. The directors' table is bound but stays on its first
    // record, so all three letters name the same director.
    letter->PrintLoop1Handler(letter);
    EXPECT_EQ(JobTexts(), QStringList({"To Valley Chapel from Dan Reed", "To River Chapel from Dan Reed",
                                       "To Hill Chapel from Dan Reed"}));
    // The events surround the whole run, once for three letters.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    // With a second loop, each place is combined with each director: 3 x 2 = 6 letters on top of
    // the 3 already printed.
    letter->SetLoop2Table(&directors);
    ChoosePrinter();
    letter->PrintLoop1Handler(letter);
    EXPECT_EQ(device.Device().Jobs().size(), 3u + 6u);
    EXPECT_EQ(JobTexts().last(), "To Hill Chapel from Eve Stone");
    EXPECT_EQ(Script().Shown().size(), 2u);   // one print dialog per Print All

    // The count was 2 after the second run and stays 2: a cancelled Print All does not call
    // BeforePrint, unlike a cancelled single print.
    Script().ExpectCancel(qor::DialogKind::Print);
    letter->PrintLoop2Handler(letter);
    EXPECT_EQ(before, 2);
}

TEST_F(LetterPrintTest, NavigatorsMergeOnlyBetweenTheEnds)
{
    AddPlaces();
    QORPlacesTable places;
    places.Open();
    letter->SetTableAddress(&places);
    letter->SetLoop1Table(&places);
    // The label beside the navigator appears once it has a field to show; the table is already
    // open, so the field can be looked up.
    letter->SetLoop1Field(places.FindField("Name"));
    EXPECT_TRUE(VisibleFlag(letter->FieldText1));
    UseTemplate("Dear <addressee name>");
    int merges = 0;
    // AfterMake fires once a merge is done, so the counter shows which moves make a letter.
    letter->AfterMake = [&](QObject*) { ++merges; };
    // Jumping to either end makes no letter, and the second click leaves the table on the first of
    // its three records.
    letter->Navigator1->Button(nbLast)->click();
    letter->Navigator1->Button(nbFirst)->click();
    EXPECT_EQ(merges, 0);
    // Two steps from the first record reach the last one, and both merge: arriving there by Next
    // makes a letter, unlike the jump with Last.
    letter->Navigator1->Button(nbNext)->click();
    letter->Navigator1->Button(nbNext)->click();   // onto the last record
    EXPECT_EQ(merges, 2);
    EXPECT_EQ(letter->Body->toPlainText(), "Dear Hill Chapel");
    EXPECT_EQ(letter->FieldText1->text(), "Hill Chapel");
}

TEST_F(LetterPrintTest, TheEnvelopeButtonGetsThePanelsTables)
{
    AddPlaces();
    QORPlacesTable places;
    QORPlacesTable homes;
    letter->SetTableAddress(&places);
    letter->SetTableFH(&homes);
    // With all records asked for, the addressee table is also expected as the table that the
    // envelopes loop over.
    letter->EnvelopeButton->SetAllRecords(true);
    // The handler captures the tables by reference, which holds because the click below runs it
    // before they go out of scope.
    Script().ExpectForm(
        [&](QDialog& form) {
            auto& envelope = static_cast<TEnvelopeSetup&>(form);
            EXPECT_EQ(envelope.AddresseeTable, &places);
            EXPECT_EQ(envelope.AddresseeLoopTable, &places);
            EXPECT_EQ(envelope.ReturnAddressTable, &homes);
            EXPECT_FALSE(envelope.AllServicesCheckBox->isChecked());
            // Cancel closes the setup form, so the test checks the handed-over tables without
            // printing an envelope.
            envelope.CancelButton->click();
        },
        "TEnvelopeSetup");
    letter->EnvelopeButton->click();
}
