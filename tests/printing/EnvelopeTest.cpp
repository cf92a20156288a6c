// Envelopes: the dialog's settings in section "Envelope" of Report.ini, one run of envelopes
// over the addressee loop and a run per service, the envelope button's tables and gates, and
// the envelope on paper and in PDF.
#include "AddressTables.h"
#include "EngineFixture.h"
#include "controls/BusyButton.h"
#include "data/Datapaths.h"
#include "platform/rtl/ProgramFolder.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorpiccombo.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/TIniFile.h"
#include "printing/Com10EnvelopePaper.h"
#include "printing/Envelopeform.h"
#include "platform/report/FakePrinterDevice.h"
#include "printing/Qorenvelopebutton.h"
#include "printing/Qorprinterdialogform.h"
#include "tests/records/UserFolder.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QProcess>
#include <QRadioButton>

using qor::ReportOp;
using qor::ReportOpKind;
using qor::ReportPage;
using qor::VisibleFlag;
using qor::test::PdfText;
using qor::test::Script;
using qor::test::Texts;

namespace {

// Answers the printer dialog of an envelope: the destination button, then OK or Cancel.
void AnswerEnvelopePrinterDialog(QRadioButton* TQORPrinterDialog::*destination, bool ok)
{
    // The answer is queued here and runs when the dialog opens, so callers call this before the
    // click that opens it. Both arguments are captured by value because the lambda outlives this
    // call.
    Script().ExpectForm(
        [destination, ok](QDialog& form) {
            // The cast is unchecked; it relies on the class name handed to ExpectForm below.
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            EXPECT_EQ(dialog.ReportName, "Envelope");
            (dialog.*destination)->setChecked(true);
            (ok ? dialog.OkButton : dialog.CancelButton)->click();
        },
        "TQORPrinterDialog");
}

// The default "<missing>" tells a key that was never written from one written with an empty value.
// Each call makes a new TIniFile, so a test can ask again after the next click.
QString EnvelopeSetting(const QString& key) { return TIniFile(qor::ReportIniPath()).ReadString("Envelope", key, "<missing>"); }

}  // namespace

// Shared ground for the envelope tests: a printer device scope and address tables for each test,
// and helpers that run a print handler into memory and flatten the pages to texts. A test sets the
// form's table pointers itself, and keeps those tables alive while the form prints.
class EnvelopeTest : public ::testing::Test {
protected:
    // The second value is an empty line between name and street. It leaves no text on the
    // envelope, which is why the tests expect two texts per address and not three.
    void AddThreePlaces()
    {
        tables.AddPlace({"First Chapel", "", "1 Oak St"});
        tables.AddPlace({"Second Chapel", "", "2 Oak St"});
        tables.AddPlace({"Third Chapel", "", "3 Oak St"});
    }
    // Runs one of the form's print handlers into memory.
    std::vector<ReportPage> PrintWith(TEnvelopeSetup& form, void (TEnvelopeSetup::*handler)(QObject*))
    {
        // The handler under test takes the place of whatever OnPrint held, and each call sets it
        // anew. The form is captured by reference, so it has to outlive its report's last run.
        form.RP->OnPrint = [&form, handler](QObject* sender) { (form.*handler)(sender); };
        return qor::test::RunIntoMemory(*form.RP);
    }
    // Page borders are lost here: two pages of two texts come back as one list of four. A test
    // that cares how many pages there are has to count them itself.
    static QStringList AllTexts(const std::vector<ReportPage>& pages)
    {
        QStringList texts;
        for (const ReportPage& page : pages)
            texts << Texts(page);
        return texts;
    }

    // Members are built in this order and destroyed in reverse, so the tables go before the
    // printer device does.
    qor::test::PrinterDeviceScope device;
    qor::test::AddressTables tables;
};

TEST_F(EnvelopeTest, ANewSettingsFileReadsBackTheDesignValues)
{
    TEnvelopeSetup form;
    EXPECT_EQ(form.SettingsFileName, "Report.ini");
    // No settings file exists yet. Reading must still succeed and leave a file behind, and the
    // values checked below are then the form's own defaults.
    EXPECT_TRUE(form.ReadData("Report.ini"));
    EXPECT_TRUE(QFileInfo::exists(tables.folder.File("Report.ini")));
    EXPECT_EQ(form.Caption(), "Envelope Setup");
    EXPECT_EQ(form.ReturnAddressTop->Value(), 0.5);
    EXPECT_EQ(form.ReturnAddressLeft->Value(), 0.5);
    EXPECT_EQ(form.AddressTop->Value(), 3.0);
    EXPECT_EQ(form.AddressLeft->Value(), 3.0);
    EXPECT_EQ(form.AddressTop->Increment(), 0.05);
    EXPECT_EQ(form.Pic1Combo->Text(), "None");
    EXPECT_FALSE(form.ReturnAddressCheckBox->isChecked());
    // The form is never shown in this test, so isVisible would be false for every control and
    // could not tell the hidden ones. VisibleFlag is asked instead.
    for (QWidget* hidden : std::initializer_list<QWidget*>{form.AllAddressesCheckBox, form.AllServicesCheckBox,
                                                           form.LabelButton, form.Pic1Combo, form.Pic1HeightLabel})
        EXPECT_FALSE(VisibleFlag(hidden)) << hidden->objectName().toStdString();
    EXPECT_EQ(form.RP->SystemPrinter.Orientation, poLandscape);
    EXPECT_EQ(form.RP->DefaultDest, rdPrinter);
    EXPECT_EQ(form.RP->SystemPrinter.Title, "Envelopes");
    EXPECT_EQ(form.RP->TitlePreview, "Envelope Preview");
}

// The keys keep their order and spelling; a file spelled in other capitals is the same file.
TEST_F(EnvelopeTest, SettingsRoundTripThroughTheOneFileWhateverItsCapitals)
{
    // An empty file in other capitals is there before the form saves. On a case-sensitive file
    // system a plain open of "report.ini" would make a second file beside it.
    tables.folder.Write("REPORT.INI", QByteArray());
    {
        TEnvelopeSetup form;
        // The values set here differ from the design values, for example 0.75 against 0.5 and 4.5
        // against 3.0, so a setting that was not saved or not read back shows up as its default.
        form.ReturnAddressTop->SetValue(0.75);
        form.ReturnAddressLeft->SetValue(0.25);
        form.ReturnAddressCheckBox->setChecked(true);
        form.AddressLeft->SetValue(4.5);
        form.AddressTop->SetValue(2.25);
        form.Pic1Combo->SetText("FH Logo");
        form.Pic1Height->SetValue(1.5);
        form.AllAddressesCheckBox->setChecked(true);
        QFont font("Times New Roman");
        font.setPointSize(14);
        font.setBold(true);
        // SetFont takes a pointer, so the font is a named local that lives until the end of the
        // block, past the save.
        const TFont chosen(font, Qt::darkBlue);
        form.FontCombo->SetFont(&chosen);
        form.SaveData("report.ini");
        // The form remembers the name as the caller spelled it, not as the file is spelled on
        // disk.
        EXPECT_EQ(form.SettingsFileName, "report.ini");
    }
    // Collects every file whose name matches without regard to capitals. Two entries would mean
    // that saving made a new file; one entry in other capitals would mean that the old one was
    // renamed.
    QStringList settingsFiles;
    for (const QString& name : QDir(tables.folder.Path()).entryList(QDir::Files))
        if (name.compare("report.ini", Qt::CaseInsensitive) == 0)
            settingsFiles << name;
    EXPECT_EQ(settingsFiles, QStringList{"REPORT.INI"});
    QFile golden(QStringLiteral(QOR_TEST_DATA) + "/printing/golden/EnvelopeSettings.ini");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The whole text is compared, so a change in key order, key spelling or number format fails
    // here even if the form could still read its own file.
    EXPECT_EQ(QString::fromUtf8(tables.folder.Read("REPORT.INI")), QString::fromUtf8(golden.readAll()));

    // A second form starts from the design values, so what it shows after reading can only come
    // from the file. The name is given in a third spelling on purpose.
    TEnvelopeSetup form;
    form.ReadData("Report.ini");
    EXPECT_EQ(form.ReturnAddressTop->Value(), 0.75);
    EXPECT_EQ(form.ReturnAddressLeft->Value(), 0.25);
    EXPECT_TRUE(form.ReturnAddressCheckBox->isChecked());
    EXPECT_EQ(form.AddressLeft->Value(), 4.5);
    EXPECT_EQ(form.AddressTop->Value(), 2.25);
    EXPECT_EQ(form.Pic1Combo->Text(), "FH Logo");
    EXPECT_EQ(form.Pic1Height->Value(), 1.5);
    EXPECT_TRUE(form.AllAddressesCheckBox->isChecked());
    // This box was not touched before saving. It must come back unchecked although its neighbour
    // was saved as checked.
    EXPECT_FALSE(form.AllServicesCheckBox->isChecked());
    EXPECT_EQ(form.FontCombo->Font()->Name(), "Times New Roman");
    EXPECT_EQ(form.FontCombo->Font()->Size(), 14);
    EXPECT_TRUE(form.FontCombo->Font()->Font().bold());
    EXPECT_EQ(form.FontCombo->Font()->Color(), QColor(Qt::darkBlue));
}

TEST_F(EnvelopeTest, OneEnvelopeForTheLoopTablesCurrentRecord)
{
    AddThreePlaces();
    auto places = tables.Open();
    // Two steps on from the first record is the third. Printing the first place instead would mean
    // that the run had moved the table, which it may do only when all addressees are asked for.
    places->MoveBy(2);
    TEnvelopeSetup form;
    form.AddresseeTable = places.get();
    form.AddresseeLoopTable = places.get();
    const std::vector<ReportPage> pages = PrintWith(form, &TEnvelopeSetup::PrintEnvelope);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]), QStringList({"Third Chapel", "3 Oak St"}));
    EXPECT_GT(pages[0].size.width(), pages[0].size.height());   // landscape
    const auto ops = qor::test::Ops(pages[0], ReportOpKind::Text);
    // Left and top are both 3.0 by design, so these two checks cannot tell one from the other. The
    // return address test uses unequal values for that.
    EXPECT_NEAR(ops[0]->rect.left(), 3.0, 1e-6);
    EXPECT_NEAR(ops[0]->rect.top(), 3.0, 1e-6);
}

// The envelope prints on Com-10 paper on the printer, and the paper chosen before it, of a custom
// size or listed under the custom code, comes back after.
TEST_F(EnvelopeTest, TheEnvelopePrintsOnCom10AndThePaperBeforeComesBack)
{
    // Each row gives a label for failures, the printer to select and the paper to select. All
    // three papers carry code 0, so the code alone cannot identify the one to bring back; name and
    // size must survive too.
    const struct {
        const char* what;
        const char* printer;  // chosen before the envelope; none when empty
        TPrinterPaper paper;  // chosen before; a listed one is chosen by name
    } cases[] = {
        {"custom size, no printer chosen yet", "", {"Custom", 0, QSizeF(5, 7)}},
        {"custom size on the printer", "Office Laser", {"Custom", 0, QSizeF(5, 7)}},
        {"a listed paper of the custom code", "Label Printer", {"Label 4x6", 0, QSizeF(4, 6)}},
    };
    AddThreePlaces();
    auto places = tables.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scope for each case starts with no jobs, so the count of one below belongs to this
        // case alone.
        qor::test::PrinterDeviceScope stand_in;
        FakePrinterDevice& printer = stand_in.Device();
        if (*c.printer) { ASSERT_TRUE(printer.SelectPrinter(c.printer)); }
        // A custom paper is chosen by its size, a listed one by its name, and the listed one must
        // exist on the printer selected just above.
        if (c.paper.Name == "Custom") printer.SelectCustomPaper(c.paper.Size);
        else ASSERT_TRUE(printer.SelectPaper(c.paper.Name));
        // Checks the starting point. Without it, a selection that failed to take effect would make
        // the comparison at the end of the case meaningless.
        ASSERT_EQ(printer.Paper(), c.paper);
        TEnvelopeSetup form;
        form.AddresseeTable = places.get();
        form.AddresseeLoopTable = places.get();
        form.RP->DefaultDest = rdPrinter;
        form.RP->OnPrint = [&form](QObject* sender) { form.PrintEnvelope(sender); };
        {
            // The envelope paper object has to live through Execute, since the job takes its paper
            // while it runs. The block ends before the last check, so the object is gone when the
            // earlier paper is looked for.
            const Com10EnvelopePaper envelope;
            ASSERT_TRUE(form.RP->Execute());
        }
        ASSERT_EQ(printer.Jobs().size(), 1u);
        // The job's paper is given upright, 4.125 wide by 9.5 high. Landscape is kept as a
        // separate orientation and does not swap the two numbers.
        EXPECT_EQ(printer.Jobs()[0].paper.Size, QSizeF(4.125, 9.5));
        EXPECT_EQ(printer.Paper(), c.paper);
    }
}

TEST_F(EnvelopeTest, AllAddresseesPrintAPageEachAndGoBackToTheFirst)
{
    AddThreePlaces();
    auto places = tables.Open();
    // Starts on the second of three records. A run that went on from the current record would
    // print two pages, so three pages show that it goes to the first record by itself.
    places->MoveBy(1);
    TEnvelopeSetup form;
    form.AddresseeTable = places.get();
    form.AddresseeLoopTable = places.get();
    form.AllAddressesCheckBox->setChecked(true);
    const std::vector<ReportPage> pages = PrintWith(form, &TEnvelopeSetup::PrintEnvelope);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Texts(pages[0]).first(), "First Chapel");
    EXPECT_EQ(Texts(pages[2]).first(), "Third Chapel");
    // The table ends on record 1, not on record 2 where it stood before printing.
    EXPECT_EQ(places->RecNo(), 1);
}

TEST_F(EnvelopeTest, ReturnAddressOnlyWithItsTableAndItsTableIsPutBack)
{
    tables.AddPlace({"Hillside Chapel", "", "12 Oak St"});
    tables.AddFolk("Mary Ames", "1 Elm St", "555-0101");
    auto folks = tables.Open("Folks");
    TEnvelopeSetup form;
    form.AddresseeTable = folks.get();
    form.AddresseeLoopTable = folks.get();
    form.ReturnAddressCheckBox->setChecked(true);
    // The box is checked but no return address table is set, so only the addressee prints. The
    // phone number stored with Mary Ames is not part of an address.
    EXPECT_EQ(AllTexts(PrintWith(form, &TEnvelopeSetup::PrintEnvelope)), QStringList({"Mary Ames", "1 Elm St"}));

    // This table is given a name but is not opened. Printing has to open it to read the address
    // and close it again, which the last check of the test confirms.
    QORTable home;
    home.SetTableName("Places");
    form.ReturnAddressTable = &home;
    // Top and left differ, so that one taken for the other shows.
    form.ReturnAddressTop->SetValue(0.75);
    form.ReturnAddressLeft->SetValue(1.25);
    const std::vector<ReportPage> pages = PrintWith(form, &TEnvelopeSetup::PrintEnvelope);
    EXPECT_EQ(AllTexts(pages), QStringList({"Hillside Chapel", "12 Oak St", "Mary Ames", "1 Elm St"}));
    // The return address is drawn first, so the first text operation is its name line: left 1.25
    // and top 0.75.
    const auto ops = qor::test::Ops(pages.at(0), ReportOpKind::Text);
    EXPECT_NEAR(ops[0]->rect.left(), 1.25, 1e-6);
    EXPECT_NEAR(ops[0]->rect.top(), 0.75, 1e-6);
    EXPECT_FALSE(home.Active());
}

TEST_F(EnvelopeTest, AnEmptyLoopPrintsNothingAndAMissingTableIsReported)
{
    // No folk has been added, so this table is open but has no records. That is an ordinary case
    // which prints no text, unlike the missing table further down.
    auto folks = tables.Open("Folks");
    TEnvelopeSetup form;
    form.AddresseeTable = folks.get();
    form.AddresseeLoopTable = folks.get();
    EXPECT_TRUE(AllTexts(PrintWith(form, &TEnvelopeSetup::PrintEnvelope)).isEmpty());

    // Only the loop table is taken away and the addressee table stays set, so the loop table alone
    // is enough to bring up the message. The expectation is queued before the run that shows it.
    form.AddresseeLoopTable = nullptr;
    Script().ExpectMessage("Programmer error in Print Envelope: missing table");
    EXPECT_TRUE(AllTexts(PrintWith(form, &TEnvelopeSetup::PrintEnvelope)).isEmpty());
}

// A master loop is walked by its "DeceasedName" field; without it there is one run, and the
// loop ends either way.
TEST_F(EnvelopeTest, AllServicesRunOncePerServiceAndAlwaysEnd)
{
    AddThreePlaces();
    tables.database->ExecuteNative("INSERT INTO Cases (DeceasedName) VALUES ('Doe, John'), ('Roe, Jane')");
    tables.AddFolk("Mary Ames", "1 Elm St", "555-0101");
    tables.AddFolk("Ann Bell", "2 Elm St", "555-0102");
    auto places = tables.Open();
    // The box for all addressees is off, so each run gives one page. Cases has the field and two
    // rows, hence 2 pages. Folks also has two rows but lacks the field, hence 1; walking it as
    // well would give 2.
    for (const auto& [master, pages] : {std::pair{QStringLiteral("Cases"), 2u}, std::pair{QStringLiteral("Folks"), 1u}}) {
        auto services = tables.Open(master);
        TEnvelopeSetup form;
        form.AddresseeTable = places.get();
        form.AddresseeLoopTable = places.get();
        form.AddresseeMasterLoop = services.get();
        EXPECT_EQ(PrintWith(form, &TEnvelopeSetup::PrintEnvelopes).size(), pages) << master.toStdString();
    }
    // The form now has a master loop but no addressee tables, so the message must also come up
    // when the run starts from the loop over services.
    TEnvelopeSetup form;
    auto services = tables.Open("Cases");
    form.AddresseeMasterLoop = services.get();
    Script().ExpectMessage("Programmer error in Print Envelope: missing table");
    EXPECT_TRUE(AllTexts(PrintWith(form, &TEnvelopeSetup::PrintEnvelopes)).isEmpty());
}

// Adds an envelope button to the fixture and reaches the envelope form the way a user does, by a
// click. A test sets the button's tables, then passes Click a function that works in the form.
// That function must queue the answers to further dialogs before it presses the control that opens
// them.
class EnvelopeButtonTest : public EnvelopeTest {
protected:
    // Clicks the button; act works in the envelope form it shows.
    void Click(const std::function<void(TEnvelopeSetup&)>& act)
    {
        // The answer is queued before the click because the form is shown from within the click.
        // The function is copied into the lambda.
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TEnvelopeSetup&>(form)); }, "TEnvelopeSetup");
        button.click();
    }

    // The owner is declared first because it is the button's parent and deletes it; the test must
    // not delete the button. Both go before the tables and the device of the base fixture.
    QWidget owner;
    QOREnvelopeButton& button = *new QOREnvelopeButton(&owner);
};

TEST_F(EnvelopeButtonTest, TheFormGetsTheButtonsTablesAndItsAllServicesChoice)
{
    auto places = tables.Open();
    auto folks = tables.Open("Folks");
    auto services = tables.Open("Cases");
    button.SetAddresseeTable(places.get());
    // Setting the addressee table alone also sets the loop table, so a caller with one table for
    // both needs just the one call.
    EXPECT_EQ(button.AddresseeLoopTable(), places.get());
    button.SetReturnAddressTable(folks.get());
    Click([&](TEnvelopeSetup& form) {
        EXPECT_EQ(form.AddresseeTable, places.get());
        EXPECT_EQ(form.AddresseeLoopTable, places.get());
        EXPECT_EQ(form.ReturnAddressTable, folks.get());
        EXPECT_FALSE(VisibleFlag(form.AllServicesCheckBox));
        form.CancelButton->click();
    });
    button.SetAddresseeMasterLoop(services.get());
    // In the first click neither the master loop nor this choice was set, and the box was hidden.
    // With both set it is visible and already checked.
    button.SetAllRecords(true);
    Click([&](TEnvelopeSetup& form) {
        EXPECT_EQ(form.AddresseeMasterLoop, services.get());
        EXPECT_TRUE(VisibleFlag(form.AllServicesCheckBox));
        EXPECT_TRUE(form.AllServicesCheckBox->isChecked());
        form.CancelButton->click();
    });
}

TEST_F(EnvelopeButtonTest, CancelWritesNoSettingsAndCloseDoes)
{
    Click([](TEnvelopeSetup& form) {
        form.AddressTop->SetValue(4.0);
        form.CancelButton->click();
    });
    // The key is absent after Cancel, so the value found after the second click can only have been
    // written by Close.
    EXPECT_EQ(EnvelopeSetting("AddressTop.Value"), "<missing>");
    Click([](TEnvelopeSetup& form) {
        form.AddressTop->SetValue(4.0);
        form.CloseButton->click();
    });
    // A whole number is stored without decimals: 4.0 becomes "4".
    EXPECT_EQ(EnvelopeSetting("AddressTop.Value"), "4");
}

TEST_F(EnvelopeButtonTest, PrintEnvelopePrintsOnThePrinterAndSavesTheSettings)
{
    AddThreePlaces();
    auto places = tables.Open();
    button.SetAddresseeTable(places.get());
    Click([](TEnvelopeSetup& form) {
        form.AddressLeft->SetValue(4.25);
        // Queued from inside the envelope form's own answer, just before the button that opens the
        // printer dialog.
        AnswerEnvelopePrinterDialog(&TQORPrinterDialog::PrinterButton, true);
        form.EnvelopeButton->click();
        EXPECT_EQ(form.RP->DefaultDest, rdPrinter);   // put back after the printer dialog
    });
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(device.Device().Jobs()[0].title, "Envelopes");
    EXPECT_EQ(device.Device().Jobs()[0].pageTexts.at(0), QStringList({"First Chapel", "1 Oak St"}));
    // Printing saves the changed position too; the form was not left by its Close button.
    EXPECT_EQ(EnvelopeSetting("AddressLeft.Value"), "4.25");

    Click([](TEnvelopeSetup& form) {
        // The same steps with the printer dialog cancelled. The job count must stay at the one
        // from the first click.
        AnswerEnvelopePrinterDialog(&TQORPrinterDialog::PrinterButton, false);
        form.EnvelopeButton->click();
    });
    EXPECT_EQ(device.Device().Jobs().size(), 1u);   // cancelled: nothing printed
}

TEST_F(EnvelopeButtonTest, AnEnvelopeInPdfIsLandscapeWithBothAddresses)
{
    tables.AddPlace({"Hillside Chapel", "", "12 Oak St"});
    tables.AddFolk("Mary Ames", "1 Elm St", "555-0101");
    auto folks = tables.Open("Folks");
    QORTable home;
    home.SetTableName("Places");
    button.SetAddresseeTable(folks.get());
    button.SetReturnAddressTable(&home);
    const QString pdf = tables.folder.File("envelope.pdf");
    Click([&](TEnvelopeSetup& form) {
        form.ReturnAddressCheckBox->setChecked(true);
        AnswerEnvelopePrinterDialog(&TQORPrinterDialog::PdfButton, true);
        // The file dialog comes after the printer dialog, so its answer is queued second.
        Script().ExpectSaveFile(pdf);
        form.EnvelopeButton->click();
    });
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Mary Ames")) << text.toStdString();
    EXPECT_TRUE(text.contains("Hillside Chapel"));
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished(60000);
    // pdfinfo gives the page size in points, 72 to the inch: 792 x 612 is 11 x 8.5 in, wider than
    // high. The tool must be installed, or the output is empty and this fails.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("792 x 612"));
}

// An envelope saved to a file is proposed in the documents folder under its addressee's name,
// not in the program folder without a name.
TEST_F(EnvelopeButtonTest, ASavedEnvelopeIsProposedUnderItsAddresseeInTheDocumentsFolder)
{
    tables.AddFolk("Mary Ames", "1 Elm St", "555-0101");
    auto folks = tables.Open("Folks");
    button.SetAddresseeTable(folks.get());
    Click([&](TEnvelopeSetup& form) {
        AnswerEnvelopePrinterDialog(&TQORPrinterDialog::PdfButton, true);
        // Cancelling is enough, since the test looks only at the folder and name proposed when the
        // dialog was shown.
        Script().ExpectCancel(qor::DialogKind::SaveFile);
        form.EnvelopeButton->click();
    });
    // The save dialog must be the last one shown. Its kind is asserted first because the folder
    // and file name below mean something only for that kind.
    const qor::ShownDialog& asked = Script().Shown().back();
    ASSERT_EQ(asked.kind, qor::DialogKind::SaveFile);
    EXPECT_EQ(asked.folder, InDocumentsDir());
    // Not covered by the check above: should the two folders ever be the same, that one would
    // still pass.
    EXPECT_NE(asked.folder, qor::ProgramFolder());
    EXPECT_EQ(asked.fileName, InDocumentsDir("Envelope Mary Ames.pdf"));
}

// The dialog opens only when the button's gates let the click run.
TEST(EnvelopeButtonGates, ARefusedPermissionOpensNoDialog)
{
    qor::test::UserFolder folder;
    // The user is made with an empty permission list, while the button asks for PermitBooks, so
    // the click cannot go through on his own rights.
    folder.MakeUser("john", "johnPW", {});
    QorPermissionComponent::SetUserLogonFile("john");
    QorPermissionComponent::PermissionChecksEnabled = true;
    QWidget owner;
    auto* button = new QOREnvelopeButton(&owner);
    button->SetPermissions({PermitBooks});
    // The refused click first offers a logon. Cancelling it brings the refusal message, so the two
    // answers are queued in that order.
    Script().ExpectFormResult(mrCancel, "TLogon");
    Script().ExpectMessage("You have not been given access to this feature.");
    button->click();
    // The logon and the message make two. An envelope form would have been a third.
    EXPECT_EQ(Script().Shown().size(), 2u);
}

// A machine without a printer is an ordinary office that prints to PDF: the printer dialog
// opens on the PDF destination and says so once, in its own window, and nothing else speaks.
// With no printer's papers to choose from, the envelope is a No. 10 envelope, landscape, and
// the paper before it comes back.
TEST_F(EnvelopeButtonTest, WithoutAPrinterTheEnvelopeGoesToPdfWithoutMessages)
{
    device.Device().RemoveAllPrinters();
    // Taken after the printers are removed, so it is the paper of a machine without a printer, the
    // state that must be found again at the end.
    const TPrinterPaper before = device.Device().Paper();
    tables.AddPlace({"Hillside Chapel", "", "12 Oak St"});
    auto places = tables.Open();
    button.SetAddresseeTable(places.get());
    const QString pdf = tables.folder.File("no-printer.pdf");
    Click([&](TEnvelopeSetup& form) {
        Script().ExpectForm(
            [](QDialog& form) {
                auto& dialog = static_cast<TQORPrinterDialog&>(form);
                EXPECT_TRUE(dialog.PdfButton->isChecked());
                EXPECT_FALSE(dialog.PrinterButton->isEnabled());
                EXPECT_TRUE(dialog.NoPrinterLabel->isVisible());
                EXPECT_EQ(dialog.NoPrinterLabel->text(), "No printer is installed: reports are saved as PDF files.");
                // The sizes to choose among, on the envelope the preview shows.
                EXPECT_TRUE(dialog.PaperCombo->ItemTexts().contains(QPageSize(QPageSize::Letter).name()));
                // The envelope size is already selected when the dialog opens; the answer presses
                // OK without choosing a paper.
                EXPECT_EQ(dialog.PaperCombo->Text(), QPageSize(QPageSize::Comm10E).name());
                EXPECT_FALSE(dialog.MediaTypeCombo->isEnabled());
                dialog.OkButton->click();
            },
            "TQORPrinterDialog");
        Script().ExpectSaveFile(pdf);
        form.EnvelopeButton->click();
    });
    // Only dialogs of the message kind are gathered. The envelope form, the printer dialog and the
    // file dialog are expected and must not count as messages.
    QStringList messages;
    for (const qor::ShownDialog& shown : Script().Shown())
        if (shown.kind == qor::DialogKind::Message)
            messages << shown.text;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_TRUE(PdfText(pdf).contains("Hillside Chapel"));
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished(-1);
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    // At 72 points to the inch, 9.5 x 72 = 684 and 4.125 x 72 = 297, with the long side across.
    EXPECT_TRUE(pages.contains("684 x 297")) << pages.toStdString();   // 9.5 x 4.125 in
    EXPECT_EQ(device.Device().Paper(), before);
}
