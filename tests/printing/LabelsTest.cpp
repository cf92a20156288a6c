// Address labels: the label-sheet dialog's grid from page and label margins, the labels
// component's grid from the printer dialog, sheets filled row by row and pages started only for
// the records left, and the messages for missing tables.
#include "AddressTables.h"
#include "EngineFixture.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorfilecombodlg.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/ReportFileReader.h"
#include "printing/Labelsetupform.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportlabels.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

using qor::ReportOp;
using qor::ReportOpKind;
using qor::ReportPage;
using qor::test::PdfText;
using qor::test::Script;
using qor::test::Texts;

namespace {

// The places "P01", "P02", ... with a name only, so that each label prints one text.
void AddNamedPlaces(qor::test::AddressTables& tables, int count)
{
    // Numbering starts at 1 and pads to two digits with '0': 1 gives "P01" and 34 gives "P34". A
    // label at index i of a sheet is therefore expected to read i + 1.
    for (int i = 1; i <= count; ++i)
        tables.AddPlace({QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))});
}

// The printer dialog, answered: the printer as destination, then OK.
void PrintOnThePrinterFromTheDialog(const std::function<void(TQORPrinterDialog&)>& before = {})
{
    // Only queues the answer, so a test calls this before the click or Execute() that opens the
    // dialog. The lambda holds its own copy of `before`, because it runs after this function has
    // returned.
    Script().ExpectForm(
        [before](QDialog& form) {
            // The cast is unchecked; the class name passed to ExpectForm below states which form
            // this handler is written for.
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            // The default argument is an empty std::function, and calling one throws, hence the
            // test.
            if (before)
                before(dialog);
            // `before` has already run here, so it can check the dialog as it opened or choose a
            // label preset. The click on OK comes last because it ends the dialog.
            dialog.PrinterButton->setChecked(true);
            dialog.OkButton->click();
        },
        "TQORPrinterDialog");
}

}  // namespace

// googletest builds a new fixture object for each test, so the printer device and the tables start
// afresh. A test runs a report either through a report file, where the printer's edges count, or
// in memory, where positions come from the margins alone.
class LabelTest : public ::testing::Test {
protected:
    // Runs the engine's report into a report file, so that the canvas has the printer's
    // unprintable edges, and reads its pages back.
    std::vector<ReportPage> RunWithPrinterEdges(QORReportSystem& engine)
    {
        // The destination and the file name must be set before Execute(), since the run writes the
        // file that the reader then opens.
        engine.DefaultDest = rdFile;
        engine.OutputFileName = tables.folder.File("labels.qrp");
        EXPECT_TRUE(engine.Execute());
        qor::ReportFileReader reader;
        QString error;
        // EXPECT is used here because googletest's ASSERT macros return without a value and so do
        // not compile in a function that returns a vector.
        EXPECT_TRUE(reader.Open(tables.folder.File("labels.qrp"), error)) << error.toStdString();
        std::vector<ReportPage> pages;
        // The reader numbers pages from 1, so the last page is PageCount() itself, while the
        // returned vector counts from 0.
        for (int page = 1; page <= reader.PageCount(); ++page)
            pages.push_back(reader.Page(page));
        return pages;
    }
    static std::vector<ReportPage> RunWithoutEdges(QORReportSystem& engine) { return qor::test::RunIntoMemory(engine); }
    // The result holds pointers to operations, so callers keep the pages in a named vector for as
    // long as they read it.
    static std::vector<const ReportOp*> TextOps(const ReportPage& page) { return qor::test::Ops(page, ReportOpKind::Text); }

    // Members are built in this order and destroyed in reverse, so the printer device is in place
    // before the tables and outlasts them.
    qor::test::PrinterDeviceScope device;
    qor::test::AddressTables tables;
};

// The three columns and eleven rows checked here are the defaults that the next test builds on
// without setting them.
TEST_F(LabelTest, TheSetupFormStartsWithItsLayout)
{
    TLabelSetup form;
    EXPECT_EQ(form.Caption(), "Label/List Setup");
    EXPECT_EQ(form.size(), QSize(405, 338));
    EXPECT_EQ(form.FontCombo->Text(), "Arial 8");
    EXPECT_EQ(form.FontCombo->Font()->Name(), "Arial");
    EXPECT_EQ(form.FontCombo->Font()->Size(), 8);
    EXPECT_FALSE(form.IncludeContact->isChecked());
    EXPECT_FALSE(form.IncludePhone->isChecked());
    EXPECT_EQ(form.ColumnsEdit->Value(), 3);
    EXPECT_EQ(form.ColumnsEdit->MaxValue(), 10);
    EXPECT_EQ(form.RowsEdit->Value(), 11);
    EXPECT_EQ(form.RowsEdit->MaxValue(), 30);
    EXPECT_EQ(form.LeftEdit->Increment(), 0.1);
    EXPECT_EQ(form.FileCombo->InitialDir, tables.folder.File("Data"));
    EXPECT_EQ(form.SaveDialog.title, "Save Settings");
    EXPECT_EQ(form.Report->Title->GetText(), "Untitled");
    form.FileCombo->SetText(tables.folder.File("Data/Church.list"));
    EXPECT_EQ(form.FileCombo->Text(), "Church.list");   // the bare name only
}

// Three columns and eleven rows on a letter page without margins: a third of the width across
// and an inch down, the first label held to the printer's quarter-inch edges; a full sheet
// starts a page only when records remain.
TEST_F(LabelTest, TheSheetFillsRowByRowAndStartsAPageOnlyForRecordsLeft)
{
    // 3 columns by 11 rows hold 33 labels. 33 records fill one sheet exactly and must not bring an
    // empty second one; 34 leave one label over.
    for (const auto& [records, pages] : {std::pair{33, 1}, std::pair{34, 2}}) {
        SCOPED_TRACE(records);
        // Both rounds share the fixture's database, so the first round's 33 rows have to go before
        // the next 34 are added.
        tables.database->ExecuteNative("DELETE FROM Places");
        AddNamedPlaces(tables, records);
        auto places = tables.Open();
        TLabelSetup form;
        // One table serves both as the records to loop over and as the source of the addresses, so
        // each record gives its own label.
        form.LoopTable = places.get();
        form.AddressTable = places.get();
        const std::vector<ReportPage> sheets = RunWithPrinterEdges(*form.Report);
        // ASSERT stops the test here, because the lines below index the pages.
        ASSERT_EQ(int(sheets.size()), pages);
        const auto first = TextOps(sheets[0]);
        ASSERT_EQ(first.size(), 33u);
        // The remainder by 3 is the column and the quotient is the row. Label 4 stands in column 1
        // of row 1: left 0.25 + 8.5 / 3 = 3.0833, top 0.25 + 1 = 1.25.
        for (size_t label = 0; label < first.size(); ++label) {
            EXPECT_EQ(first[label]->text, QStringLiteral("P%1").arg(label + 1, 2, 10, QLatin1Char('0')));
            EXPECT_NEAR(first[label]->rect.left(), 0.25 + (label % 3) * 8.5 / 3, 1e-5) << label;
            EXPECT_NEAR(first[label]->rect.top(), 0.25 + double(label / 3), 1e-5) << label;
        }
        // The one record left over starts again at the first position of the new sheet, not at the
        // place after label 33.
        if (pages == 2) {
            const auto second = TextOps(sheets[1]);
            ASSERT_EQ(second.size(), 1u);
            EXPECT_EQ(second[0]->text, "P34");
            EXPECT_NEAR(second[0]->rect.left(), 0.25, 1e-5);
            EXPECT_NEAR(second[0]->rect.top(), 0.25, 1e-5);
        }
    }
}

// Margins make the pitch; the label margins only move the grid.
TEST_F(LabelTest, LabelMarginsMoveEveryLabelWithoutChangingThePitch)
{
    // Four labels are enough to measure both pitches: labels 0 and 1 are neighbours in a row, and
    // label 3 is the first of the second row.
    AddNamedPlaces(tables, 4);
    auto places = tables.Open();
    TLabelSetup form;
    form.LoopTable = places.get();
    form.AddressTable = places.get();
    // Left 0.5 and right 1.0 leave 8.5 - 1.5 = 7.0 inches for three columns, a pitch of 7 / 3 =
    // 2.3333.
    form.LeftEdit->SetValue(0.5);
    form.RightEdit->SetValue(1.0);
    // Top 1.0 and bottom 0 leave 10 of the letter page's 11 inches, so the ten rows set below are
    // an inch apart.
    form.TopEdit->SetValue(1.0);
    form.BottomEdit->SetValue(0);
    form.RowsEdit->SetValue(10);
    // The same form is run twice, so the second run also shows that the edits are read anew. The
    // first label moves from 0.5 to 0.75 while both pitches stay the same.
    for (const double labelLeft : {0.0, 0.25}) {
        form.LabelLeftEdit->SetValue(labelLeft);
        const std::vector<ReportPage> pages = RunWithoutEdges(*form.Report);
        const auto labels = TextOps(pages.at(0));
        ASSERT_EQ(labels.size(), 4u);
        EXPECT_NEAR(labels[0]->rect.left(), 0.5 + labelLeft, 1e-5);
        EXPECT_NEAR(labels[1]->rect.left() - labels[0]->rect.left(), 7.0 / 3, 1e-5);
        EXPECT_NEAR(labels[3]->rect.top() - labels[0]->rect.top(), 1.0, 1e-5);
        EXPECT_NEAR(labels[0]->rect.top(), 1.0, 1e-5);
    }
}

TEST_F(LabelTest, ContactAndPhoneLinesPrintWhereTheTableHasThem)
{
    // The empty strings are fields without a value; they must leave no blank line between the
    // street and the phone number.
    tables.AddPlace({"Hillside Chapel", "Pat Lee", "12 Oak St", "", "", "555-0100"});
    tables.AddFolk("Mary Ames", "1 Elm St", "555-0101");
    // Folks prints three lines with the same boxes checked, because the contact line is left out
    // for a table that has no contact.
    for (const auto& [table, lines] :
         {std::pair{QStringLiteral("Places"), QStringList{"Hillside Chapel", "Pat Lee", "12 Oak St", "555-0100"}},
          std::pair{QStringLiteral("Folks"), QStringList{"Mary Ames", "1 Elm St", "555-0101"}}}) {
        auto loop = tables.Open(table);
        TLabelSetup form;
        form.LoopTable = loop.get();
        form.AddressTable = loop.get();
        form.IncludeContact->setChecked(true);
        form.IncludePhone->setChecked(true);
        EXPECT_EQ(Texts(RunWithoutEdges(*form.Report).at(0)), lines) << table.toStdString();
        // With both boxes cleared the same form falls back to name and street, two texts for
        // either table.
        form.IncludeContact->setChecked(false);
        form.IncludePhone->setChecked(false);
        EXPECT_EQ(Texts(RunWithoutEdges(*form.Report).at(0)).size(), 2u);
    }
}

TEST_F(LabelTest, PrintShowsThePrinterDialogUnderLabelsAndKeepsTheFormOpen)
{
    AddNamedPlaces(tables, 34);
    auto places = tables.Open();
    TLabelSetup form;
    form.LoopTable = places.get();
    form.AddressTable = places.get();
    // The answer is queued before the click, because the click does not return until the dialog
    // has been answered.
    PrintOnThePrinterFromTheDialog([](TQORPrinterDialog& dialog) { EXPECT_EQ(dialog.ReportName, "Labels"); });
    form.PrintButton->click();
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    const auto& job = device.Device().Jobs()[0];
    ASSERT_EQ(job.pageTexts.size(), 2u);
    // The default sheet holds 3 x 11 = 33 labels, so the 34th record makes the job's second page.
    EXPECT_EQ(job.pageTexts[0].size(), 33);
    EXPECT_EQ(job.pageTexts[1], QStringList{"P34"});
    // mrNone means that the form has no result yet: printing from it does not close it.
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(form.Report->DefaultDest, rdPreview);   // the engine's settings put back
}

TEST_F(LabelTest, MakeLabelsChecksItsTablesAndPrintsFromThem)
{
    AddNamedPlaces(tables, 2);
    TLabelSetup form;
    auto places = tables.Open();
    // Each message is queued just before the call that shows it. No setup form is scripted for
    // these two calls, since a null table ends MakeLabels before the form appears.
    Script().ExpectMessage("Missing Table: LoopTable in MakeLabels()");
    form.MakeLabels(nullptr, places.get());
    Script().ExpectMessage("Missing Table: AddressTable in MakeLabels()");
    form.MakeLabels(places.get(), nullptr);

    // This handler runs while the setup form is open. It queues the printer dialog's answer
    // itself, as that dialog opens on top of the form when Print is clicked.
    Script().ExpectForm(
        [](QDialog& shown) {
            auto& setup = static_cast<TLabelSetup&>(shown);
            PrintOnThePrinterFromTheDialog();
            setup.PrintButton->click();
            setup.CloseButton->click();
        },
        "TLabelSetup");
    form.MakeLabels(places.get(), places.get());
    // The single job comes from the form's own Print button; leaving the form with Close adds no
    // further run.
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(device.Device().Jobs()[0].pageTexts[0], QStringList({"P01", "P02"}));

    // The form closed with OK: a run under "Location Labels" follows.
    Script().ExpectFormResult(mrOk, "TLabelSetup");
    // MakeLabels opens this printer dialog itself once the form has returned mrOk, and the report
    // name tells this run from the form's own, which is called "Labels".
    PrintOnThePrinterFromTheDialog([](TQORPrinterDialog& dialog) { EXPECT_EQ(dialog.ReportName, "Location Labels"); });
    form.MakeLabels(places.get(), places.get());
    EXPECT_EQ(device.Device().Jobs().size(), 2u);
}

TEST_F(LabelTest, TheSetupFormReportsAMissingTableAndPrintsNoLabel)
{
    auto places = tables.Open();
    TLabelSetup form;
    // LoopTable stays null. The report is run directly here, and the message still carries the
    // text that names MakeLabels().
    form.AddressTable = places.get();
    Script().ExpectMessage("Missing Table: LoopTable in MakeLabels()");
    // The run still yields a page, which at(0) needs, but the page holds no text.
    EXPECT_TRUE(Texts(RunWithoutEdges(*form.Report).at(0)).isEmpty());
}

TEST_F(LabelTest, ALabelSheetInPdfShowsItsNames)
{
    tables.AddPlace({"Hillside Chapel", "", "12 Oak St"});
    tables.AddPlace({"Valley Church", "", "3 Mill Rd"});
    auto places = tables.Open();
    TLabelSetup form;
    form.LoopTable = places.get();
    form.AddressTable = places.get();
    const QString pdf = tables.folder.File("labels.pdf");
    // The PDF choice brings a second prompt, for the file to write. Both answers are queued before
    // the click on Print.
    Script().ExpectForm(
        [](QDialog& form) {
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            dialog.PdfButton->setChecked(true);
            dialog.OkButton->click();
        },
        "TQORPrinterDialog");
    Script().ExpectSaveFile(pdf);
    form.PrintButton->click();
    // The texts are read back from the written file, so the test covers the PDF itself and not
    // only the report's operations.
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Hillside Chapel")) << text.toStdString();
    EXPECT_TRUE(text.contains("Valley Church"));
    EXPECT_TRUE(text.contains("3 Mill Rd"));
}

// Inherits the printer device, the tables and the report-file run, which also accepts the labels
// component.
class ReportLabelsTest : public LabelTest {
protected:
    // The labels component's dialog, answered with the "3 x 10" preset.
    static void ChooseThreeByTen(TQORPrinterDialog& dialog)
    {
        // For this component the dialog offers the label group in place of margins and fonts: the
        // grid comes from the preset.
        EXPECT_TRUE(qor::VisibleFlag(dialog.LabelGroup));
        EXPECT_FALSE(qor::VisibleFlag(dialog.MarginsGroup));
        EXPECT_FALSE(qor::VisibleFlag(dialog.FontsGroup));
        dialog.LabelCombo->setCurrentIndex(0);
        // The handler is called directly after the index is set, so that the preset at index 0 has
        // been applied when OK or Cancel is clicked.
        dialog.LabelComboChange(dialog.LabelCombo);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSize(11);
        const TFont chosen(font, Qt::black);
        dialog.LabelFontCombo->SetFont(&chosen);
    }
};

TEST_F(ReportLabelsTest, TheThreeByTenPresetPrintsThirtyLabelsAPageAtItsPlaces)
{
    // 31 records are one more than the 3 x 10 = 30 places of a sheet, so the last one needs a
    // second page.
    AddNamedPlaces(tables, 31);
    auto places = tables.Open();
    QorReportLabels labels;
    labels.LoopTable = places.get();
    labels.AddressTable = places.get();
    PrintOnThePrinterFromTheDialog(ChooseThreeByTen);
    EXPECT_TRUE(labels.Execute());
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    const auto& job = device.Device().Jobs()[0];
    ASSERT_EQ(job.pageTexts.size(), 2u);
    EXPECT_EQ(job.pageTexts[0].size(), 30);
    EXPECT_EQ(job.pageTexts[1], QStringList{"P31"});

    // Positions are absolute: offsets and intervals, no page margin or edge added.
    const std::vector<ReportPage> pages = RunWithPrinterEdges(labels);
    // No dialog is scripted for this second run: the grid and the font are those that the first
    // run's dialog left in the component.
    const auto sheet = TextOps(pages.at(0));
    ASSERT_EQ(sheet.size(), 30u);
    for (size_t label = 0; label < sheet.size(); ++label) {
        // Label 4, in column 1 of row 1, is expected at left 0.5 + 2.75 = 3.25 and top 0.75 + 1 =
        // 1.75.
        EXPECT_NEAR(sheet[label]->rect.left(), 0.5 + (label % 3) * 2.75, 1e-5) << label;
        EXPECT_NEAR(sheet[label]->rect.top(), 0.75 + double(label / 3), 1e-5) << label;
    }
    // The operation's font is an index into its page's font list. The dialog's Times New Roman
    // comes out as Liberation Serif here.
    EXPECT_EQ(pages[0].fonts.at(size_t(sheet[0]->font)).family(), "Liberation Serif");   // the title font
}

TEST_F(ReportLabelsTest, CancelPrintsNothingButKeepsTheDialogsGrid)
{
    AddNamedPlaces(tables, 3);
    auto places = tables.Open();
    QorReportLabels labels;
    labels.LoopTable = places.get();
    labels.AddressTable = places.get();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& dialog = static_cast<TQORPrinterDialog&>(form);
            // The preset and the font are chosen before Cancel, so that there is a grid to keep.
            ChooseThreeByTen(dialog);
            dialog.CancelButton->click();
        },
        "TQORPrinterDialog");
    EXPECT_FALSE(labels.Execute());
    EXPECT_TRUE(device.Device().Jobs().empty());
    // The grid and the title font are taken over from the dialog even though Execute() returns
    // false; only the printing is dropped.
    EXPECT_EQ(labels.LabelsWide, 3);
    EXPECT_EQ(labels.LabelsHigh, 10);
    EXPECT_FLOAT_EQ(labels.LabelXOffset, 0.5f);
    EXPECT_FLOAT_EQ(labels.LabelYOffset, 0.75f);
    EXPECT_FLOAT_EQ(labels.LabelXInterval, 2.75f);
    EXPECT_FLOAT_EQ(labels.LabelYInterval, 1.0f);
    EXPECT_EQ(labels.Title->Font()->Name(), "Times New Roman");
}

TEST_F(ReportLabelsTest, MissingTablesAreReportedAndNothingIsPrinted)
{
    auto places = tables.Open();
    // Has a table name but is never opened, so it passes a null check and fails only the check for
    // an open table.
    QORTable closed;
    closed.SetTableName("Places");
    struct Case {
        TDataSet* loop;
        QORTable* address;
        const char* message;
    };
    // Each case breaks one condition and leaves the other table valid, so the message can only
    // come from the table it names.
    for (const Case& c : {Case{nullptr, places.get(), "LoopTable not specified"},
                          Case{&closed, places.get(), "LoopTable not open"},
                          Case{places.get(), nullptr, "AddressTable not specified"}}) {
        QorReportLabels labels;
        labels.LoopTable = c.loop;
        labels.AddressTable = c.address;
        // The dialog is answered with OK first: the tables are reported after it, and Execute()
        // then returns false.
        PrintOnThePrinterFromTheDialog();
        Script().ExpectMessage(c.message);
        EXPECT_FALSE(labels.Execute());
    }
    EXPECT_TRUE(device.Device().Jobs().empty());
}
