// The printer dialog: its per-computer settings file, what it copies into and back out of the
// print engine and the printer device, its groups and presets, and the engine's own printer
// setup and test page through it.
#include "EngineFixture.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorradiogroup.h"
#include "data/InstallTree.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorini.h"
#include "foundation/Qorsystem.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TIniFile.h"
#include "printing/Qorprinterdialogform.h"
#include "tests/support/KeyEvents.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPageSize>
#include <QRadioButton>
#include <map>

using qor::RoderavAvudIniPath;
using qor::SetVisibleFlag;
using qor::VisibleFlag;
using qor::test::InstallTree;
using qor::test::PdfText;
using qor::test::PrinterDeviceScope;
using qor::test::Script;

namespace {

// What the user does in a combo: picks an item from its list.
void PickInPrinterDialog(TwwDBComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // A failed assertion leaves this helper but not the test that called it; the steps after the
    // call still run.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the signal
    // is sent by hand to reach handlers that wait for it.
    emit combo->activated(index);
}

void UncheckPrinterDialogRadio(QRadioButton* button)
{
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness is
    // switched off for the moment of clearing and then put back.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// Joins the combo's font and its separately held colour in one TFont value, so that a test can ask
// for name, size and colour in one place.
TFont PrinterDialogFontOf(const QORFontComboDlg* combo) { return TFont(combo->Font()->Font(), combo->Font()->Color()); }

}  // namespace

// Gives each test its own install tree, printer device and print engine. The engine is declared
// last, so it is built when the tree and the device are already there and is destroyed before
// them. Tests that need another device open a second scope of their own.
class PrinterDialogTest : public ::testing::Test {
protected:
    // SettingsPath points into this folder, so it is made before a test writes settings or a
    // dialog saves them.
    void SetUp() override { QDir().mkpath(DataFolder()); }

    QString DataFolder() const { return tree.Root() + "/Data"; }
    // The file name comes from the same static function the dialog offers, applied to this
    // computer's name, so the tests run on a machine of whatever name.
    QString SettingsPath() const
    {
        return DataFolder() + "/" + TQORPrinterDialog::SettingsFileNameFor(GetComputer());
    }
    void WriteSettings(const QString& text) const { InstallTree::Write(SettingsPath(), text); }
    QString Setting(const QString& section, const QString& key) const
    {
        // A new TIniFile is opened at each call, so the answer comes from the file and not from a
        // dialog's controls. The default text tells a key that is absent from one that is stored
        // empty.
        return TIniFile(SettingsPath()).ReadString(section, key, "<missing>");
    }
    // Shows the dialog modally; act types and clicks in it and closes it.
    int Show(TQORPrinterDialog& dialog, const std::function<void(TQORPrinterDialog&)>& act)
    {
        // The script has to be queued before ShowModal, which does not return until the form is
        // closed. The cast relies on the class name given with the expectation. An act that clicks
        // no closing button would leave the dialog open.
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TQORPrinterDialog&>(form)); },
                            "TQORPrinterDialog");
        // The result is the modal code of the button that closed the dialog, such as mrOk or
        // mrCancel.
        return dialog.ShowModal();
    }

    InstallTree tree;
    PrinterDeviceScope device;
    QORReportSystem engine;
};

// Looks at a dialog that has no engine bound and has read no file, so the values are those of the
// constructor. Other tests lean on them: Preview, centred feed and leading edge are checked, and
// the margins are 0.5.
TEST_F(PrinterDialogTest, ANewDialogStartsWithItsLayoutDefaults)
{
    TQORPrinterDialog dialog;
    EXPECT_EQ(dialog.ReportName, "Default Settings");
    EXPECT_EQ(dialog.Caption(), SettingsPath() + " - Default Settings");
    // This is the width without the margins group; the engine's printer setup test expects more
    // once that group is shown.
    EXPECT_EQ(dialog.width(), 328);
    EXPECT_TRUE(dialog.PreviewButton->isChecked());
    EXPECT_TRUE(dialog.HorizontalCenter->isChecked());
    EXPECT_TRUE(dialog.VerticalLeading->isChecked());
    // No duplex item is chosen at first, which GetDuplex reports as simplex.
    EXPECT_EQ(dialog.DuplexGroup->ItemIndex(), -1);
    EXPECT_EQ(dialog.DuplexGroup->Items(), QStringList({"Simplex", "Duplex Horizontal", "Duplex Vertical"}));
    EXPECT_EQ(dialog.LabelCombo->ItemIndex(), 0);
    EXPECT_EQ(dialog.LabelYOffset->Value(), 0.8);
    // Pages and copies share one range and one picture mask: one digit is required and two more
    // may follow, which fits the range of 1 to 999.
    for (TwwDBSpinEdit* page : {dialog.FromPageEdit, dialog.ToPageEdit, dialog.CopiesEdit}) {
        EXPECT_EQ(page->Value(), 1);
        EXPECT_EQ(page->MinValue(), 1);
        EXPECT_EQ(page->MaxValue(), 999);
        EXPECT_EQ(page->PictureMask(), "#[#][#]");
    }
    EXPECT_EQ(dialog.HorizontalManualOffset->MinValue(), -20);
    EXPECT_EQ(dialog.VerticalManualOffset->Increment(), 0.1);
    EXPECT_EQ(dialog.MarginTop->Value(), 0.5);
    EXPECT_EQ(dialog.MarginTop->Increment(), 0.05);
    // The dialog is not on the screen here, so Qt's isVisible would be false for its children
    // whatever their own setting. The flag is asked instead, as it tells a hidden group from one
    // whose window is not shown yet.
    for (QWidget* group : std::initializer_list<QWidget*>{dialog.MarginsGroup, dialog.FontsGroup, dialog.FeedGroup,
                                                          dialog.LabelGroup, dialog.IniTest})
        EXPECT_FALSE(VisibleFlag(group)) << group->objectName().toStdString();
    EXPECT_EQ(dialog.TitleFontCombo->Text(), "Title Font");
    EXPECT_EQ(dialog.TitleFontCombo->Font()->Name(), "Arial");
    EXPECT_TRUE(dialog.TitleFontCombo->Font()->Font().bold());
    EXPECT_FALSE(dialog.DataFontCombo->Font()->Font().bold());
}

TEST_F(PrinterDialogTest, TheSettingsFileIsNamedAfterTheComputer)
{
    // A computer without a name falls back to Default, so the file name is not left as a bare
    // extension.
    EXPECT_EQ(TQORPrinterDialog::SettingsFileNameFor(""), "Default.ini");
    EXPECT_EQ(TQORPrinterDialog::SettingsFileNameFor("CHAPEL-PC"), "CHAPEL-PC.ini");
    TQORPrinterDialog dialog;
    EXPECT_EQ(dialog.SettingsFilePath(), SettingsPath());
}

// The first dialog lives in its own block and is gone before the second is built, so what the
// second shows must have come through the file or the engine. The stored values differ from the
// layout defaults, for instance a top margin of 0.75 against 0.5, so a control that was not read
// would be noticed.
TEST_F(PrinterDialogTest, EveryControlReadsBackWhatADialogSaved)
{
    {
        TQORPrinterDialog dialog;
        dialog.SetReportSystem(&engine);
        // The name follows the binding on purpose of order: a dialog bound to an engine works on
        // that engine's report name until it is given another.
        dialog.SetReportName("Funeral List");
        dialog.PdfButton->setChecked(true);
        dialog.PrinterCombo->SetText("Label Printer");
        dialog.TrayCombo->SetText("Tray 9");
        dialog.PaperCombo->SetText("Label 4x6");
        dialog.MediaTypeCombo->SetText("Glossy");
        dialog.HorizontalRight->setChecked(true);
        dialog.HorizontalManualOffset->SetValue(1.25);
        dialog.VerticalTrailing->setChecked(true);
        dialog.VerticalManualOffset->SetValue(-2.5);
        dialog.DuplexGroup->SetItemIndex(2);
        dialog.MarginTop->SetValue(0.75);
        dialog.MarginLeft->SetValue(1);
        dialog.MarginRight->SetValue(1.25);
        dialog.MarginBottom->SetValue(0.3);
        // One QFont serves both combos. The title font is set at 14 points before the size is
        // changed to 9, and the second dialog must still read 14 for the title and 9 for the data
        // font.
        QFont serif("Liberation Serif");
        serif.setPointSize(14);
        serif.setItalic(true);
        const TFont red(serif, QColor(Qt::red));
        dialog.TitleFontCombo->SetFont(&red);
        serif.setPointSize(9);
        const TFont blue(serif, QColor(Qt::blue));
        dialog.DataFontCombo->SetFont(&blue);
        dialog.LabelCombo->SetItemIndex(2);
        dialog.LabelsHigh->SetValue(7);
        dialog.LabelsWide->SetValue(4);
        dialog.LabelPaperWidth->SetValue(8);
        dialog.LabelPaperHeight->SetValue(10);
        dialog.LabelXInterval->SetValue(2.5);
        dialog.LabelYInterval->SetValue(1.5);
        dialog.LabelXOffset->SetValue(0.25);
        dialog.LabelYOffset->SetValue(0.6);
        dialog.SaveData();
    }
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.SetReportName("Funeral List");
    dialog.ReadData();
    EXPECT_TRUE(dialog.PdfButton->isChecked());
    EXPECT_FALSE(dialog.PreviewButton->isChecked());
    EXPECT_EQ(dialog.PrinterCombo->Text(), "Label Printer");
    EXPECT_EQ(dialog.TrayCombo->Text(), "Tray 9");
    EXPECT_EQ(dialog.PaperCombo->Text(), "Label 4x6");
    EXPECT_EQ(dialog.MediaTypeCombo->Text(), "Glossy");
    // Code 3 stands for the right-hand button, and below it 3 stands for the trailing one; the
    // codes are derived from the checked buttons and are not stored in a control of their own.
    EXPECT_EQ(dialog.GetFeedJustification(), 3);
    EXPECT_EQ(dialog.HorizontalManualOffset->Value(), 1.25);
    EXPECT_EQ(dialog.GetVerticalJustification(), 3);
    EXPECT_EQ(dialog.VerticalManualOffset->Value(), -2.5);
    EXPECT_EQ(dialog.GetDuplex(), dupVertical);
    EXPECT_EQ(dialog.MarginTop->Value(), 0.75);
    EXPECT_EQ(dialog.MarginLeft->Value(), 1);
    EXPECT_EQ(dialog.MarginRight->Value(), 1.25);
    EXPECT_EQ(dialog.MarginBottom->Value(), 0.3);
    const TFont title = PrinterDialogFontOf(dialog.TitleFontCombo);
    EXPECT_EQ(title.Name(), "Liberation Serif");
    EXPECT_EQ(title.Size(), 14);
    EXPECT_TRUE(title.Font().italic());
    // The title font is bold by default, so a plain one here shows that the style was read back
    // too and not just the name and size.
    EXPECT_FALSE(title.Font().bold());
    EXPECT_EQ(title.Color(), QColor(Qt::red));
    EXPECT_EQ(PrinterDialogFontOf(dialog.DataFontCombo).Size(), 9);
    EXPECT_EQ(PrinterDialogFontOf(dialog.DataFontCombo).Color(), QColor(Qt::blue));
    // The column header and label fonts were not touched by the first dialog, so they come back
    // with their defaults.
    EXPECT_EQ(PrinterDialogFontOf(dialog.ColumnHeaderCombo).Size(), 8);
    EXPECT_TRUE(PrinterDialogFontOf(dialog.LabelFontCombo).Font().bold());
    EXPECT_EQ(dialog.LabelCombo->ItemIndex(), 2);
    // Item 2 leaves the label edits open, where a preset would lock them and put its own numbers
    // in. The eight values below are therefore the stored ones, such as 7 high and 4 wide.
    EXPECT_TRUE(dialog.LabelXOffset->isEnabled());
    const std::pair<TwwDBSpinEdit*, double> labels[] = {
        {dialog.LabelsHigh, 7}, {dialog.LabelsWide, 4}, {dialog.LabelPaperWidth, 8}, {dialog.LabelPaperHeight, 10},
        {dialog.LabelXInterval, 2.5}, {dialog.LabelYInterval, 1.5}, {dialog.LabelXOffset, 0.25},
        {dialog.LabelYOffset, 0.6}};
    for (const auto& [edit, value] : labels)
        EXPECT_EQ(edit->Value(), value) << edit->objectName().toStdString();
}

TEST_F(PrinterDialogTest, ASectionIsWrittenAsTheGoldenFileHasIt)
{
    // The printer is fixed before binding, so the printer-related lines of the section do not
    // depend on which printer the engine would start with.
    engine.SetPrinterName("Office Laser");
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.SetReportName("Golden");
    dialog.SaveData();
    QFile written(SettingsPath());
    QFile golden(QStringLiteral(QOR_TEST_DATA) + "/printing/golden/PrinterSettings.ini");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Line ends are brought to one form on both sides. Apart from that the texts must match
    // character for character, so the order of the keys and the way numbers are written count as
    // well; a control added to the saved section needs a new golden file.
    EXPECT_EQ(QString::fromUtf8(written.readAll()).replace("\r\n", "\n"),
              QString::fromUtf8(golden.readAll()).replace("\r\n", "\n"));
}

// Margins and manual offsets are rounded to three decimals as they are read: 0.12345 gives 0.123,
// 1.23456 gives 1.235 and -2.71828 gives -2.718. The label offset holds the same 0.12345 and keeps
// it whole.
TEST_F(PrinterDialogTest, ReadingRoundsMarginsAndOffsetsOnlyAndKeepsWhatIsMissing)
{
    WriteSettings("[Labels]\n"
                  "MarginTop.Value=0.12345\n"
                  "HorizontalManualOffset.Value=1.23456\n"
                  "VerticalManualOffset.Value=-2.71828\n"
                  "LabelXOffset.Value=0.12345\n"
                  "PrinterButton.Checked=TRUE\n"
                  "PreviewButton.Checked=false\n"
                  "HorizontalLeft.Checked=yes\n"
                  "DuplexGroup.ItemIndex=1\n");
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.SetReportName("Labels");
    // The index is moved away from its default of 0, so finding 2 after reading shows that a
    // missing key leaves the control alone and does not reset it.
    dialog.LabelCombo->SetItemIndex(2);
    dialog.ReadData();
    EXPECT_EQ(dialog.MarginTop->Value(), 0.123);
    EXPECT_EQ(dialog.HorizontalManualOffset->Value(), 1.235);
    EXPECT_EQ(dialog.VerticalManualOffset->Value(), -2.718);
    EXPECT_EQ(dialog.LabelXOffset->Value(), 0.12345);
    // Missing keys keep the controls; a text that is no flag keeps the button.
    EXPECT_EQ(dialog.MarginLeft->Value(), 0.5);
    // The file names no printer; the text is the one that binding the engine put there.
    EXPECT_EQ(dialog.PrinterCombo->Text(), "Office Laser");
    EXPECT_EQ(dialog.LabelCombo->ItemIndex(), 2);
    // Flags are read without regard to case, so TRUE counts as checked although saving writes 1
    // and 0.
    EXPECT_TRUE(dialog.PrinterButton->isChecked());
    // The text yes is not taken as a flag, so the left button stays unchecked and the default
    // centred one still gives code 2.
    EXPECT_EQ(dialog.GetFeedJustification(), 2);
    EXPECT_EQ(dialog.GetDuplex(), dupHorizontal);
}

TEST_F(PrinterDialogTest, AFirstRunMakesAnEmptyFileAndOKWritesTheSection)
{
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.SetReportName("Envelope");
    // A value typed before reading must survive, as the new file has nothing to put in its place.
    dialog.MarginTop->SetValue(2);
    dialog.ReadData();
    EXPECT_TRUE(QFile::exists(SettingsPath()));
    // Reading creates the file but stores no section in it; the section appears when the dialog
    // saves.
    EXPECT_EQ(QFile(SettingsPath()).size(), 0);
    EXPECT_EQ(dialog.MarginTop->Value(), 2);
    EXPECT_EQ(dialog.Caption(), SettingsPath());

    EXPECT_EQ(Show(dialog, [](TQORPrinterDialog& shown) { shown.OkButton->click(); }), mrOk);
    EXPECT_EQ(Setting("Envelope", "PreviewButton.Checked"), "1");
    EXPECT_EQ(Setting("Envelope", "PrinterButton.Checked"), "0");
    // The number is written in its short form, without padding zeros or the tail of a binary
    // fraction.
    EXPECT_EQ(Setting("Envelope", "LabelYOffset.Value"), "0.8");
    EXPECT_EQ(dialog.IniTest->text(), "stored in ini");
}

// The first name is also the tail of the second, so a section found by part of its name would mix
// the two reports. Each pair holds a pointer to the member button, which lets the same loop body
// work on fresh dialogs. No engine is bound, so saving and reading must do without one.
TEST_F(PrinterDialogTest, TwoReportsKeepTwoSections)
{
    const std::pair<QString, QRadioButton* TQORPrinterDialog::*> reports[] = {
        {"Labels", &TQORPrinterDialog::PdfButton}, {"Location Labels", &TQORPrinterDialog::PrinterButton}};
    for (const auto& [name, button] : reports) {
        TQORPrinterDialog dialog;
        dialog.SetReportName(name);
        (dialog.*button)->setChecked(true);
        dialog.SaveData();
    }
    for (const auto& [name, button] : reports) {
        TQORPrinterDialog dialog;
        dialog.SetReportName(name);
        dialog.ReadData();
        EXPECT_TRUE((dialog.*button)->isChecked()) << name.toStdString();
    }
    // The exact list also shows that saving added no further section.
    EXPECT_EQ(TIniFile(SettingsPath()).Sections(), QStringList({"Labels", "Location Labels"}));
}

TEST_F(PrinterDialogTest, WithoutAStoredDestinationOKLeavesTheEnginesOwn)
{
    // With three stored zeros the dialog opens with no destination checked, not even the default
    // Preview. The section is called Untitled because the bound engine was given no report name.
    WriteSettings("[Untitled]\nPrinterButton.Checked=0\nPreviewButton.Checked=0\nPdfButton.Checked=0\n");
    // Both fields are set to the printer beforehand, so OK would change them if it fell back to
    // preview or file.
    engine.ReportDest = rdPrinter;
    engine.DefaultDest = rdPrinter;
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    Show(dialog, [](TQORPrinterDialog& shown) {
        EXPECT_FALSE(shown.PreviewButton->isChecked());
        EXPECT_FALSE(shown.PrinterButton->isChecked());
        EXPECT_FALSE(shown.PdfButton->isChecked());
        shown.OkButton->click();
    });
    EXPECT_EQ(engine.ReportDest, rdPrinter);
    EXPECT_EQ(engine.DefaultDest, rdPrinter);
    EXPECT_EQ(engine.OutputKind, 0);
}

// Naming the report and saving show the settings file's full path and the report; reading, the
// last step of showing, shows the path alone.
TEST_F(PrinterDialogTest, TheCaptionNamesTheSettingsFileAndTheReport)
{
    TQORPrinterDialog dialog;
    dialog.SetReportName("Price List");
    EXPECT_EQ(dialog.Caption(), SettingsPath() + " - Price List");
    // An empty name is taken over into ReportName, but the caption keeps the last real one.
    dialog.SetReportName("");
    EXPECT_EQ(dialog.Caption(), SettingsPath() + " - Price List");
    EXPECT_EQ(dialog.ReportName, "");
    dialog.ReadData();   // nothing to read without a name
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    // Saving without a name shows this message and then writes nothing, so the answer must be
    // waiting before the call. Reading without a name is silent and does not create the file
    // either.
    Script().ExpectMessage("Empty ReportName and Section in PrinterDialog::SaveData");
    dialog.SaveData();
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_EQ(dialog.Caption(), SettingsPath() + " - Price List");

    dialog.SetReportName("Stock List");
    dialog.ReadData();
    EXPECT_EQ(dialog.Caption(), SettingsPath());
    dialog.SaveData();
    EXPECT_EQ(dialog.Caption(), SettingsPath() + " - Stock List");

    dialog.SetReportSystem(&engine);
    QString shownCaption;
    Show(dialog, [&](TQORPrinterDialog& shown) {
        // The caption is copied while the dialog is open, since that is the moment the user sees
        // it.
        shownCaption = shown.Caption();
        shown.CancelButton->click();
    });
    EXPECT_EQ(shownCaption, SettingsPath());
}

TEST_F(PrinterDialogTest, DuplexItemsAndModesCorrespond)
{
    TQORPrinterDialog dialog;
    const std::pair<TDuplex, int> cases[] = {{dupSimplex, 0}, {dupHorizontal, 1}, {dupVertical, 2}};
    for (const auto& [mode, item] : cases) {
        dialog.SetDuplex(mode);
        EXPECT_EQ(dialog.DuplexGroup->ItemIndex(), item);
        EXPECT_EQ(dialog.GetDuplex(), mode);
    }
    // With no item chosen there is no mode to translate, and the answer is simplex.
    dialog.DuplexGroup->SetItemIndex(-1);
    EXPECT_EQ(dialog.GetDuplex(), dupSimplex);
}

// Manual and no button at all share code 0, so a caller can't tell the two apart by the code. The
// other buttons count from 1 to 3 in both directions.
TEST_F(PrinterDialogTest, JustificationCodesFollowTheCheckedButtons)
{
    TQORPrinterDialog dialog;
    using Button = QRadioButton* TQORPrinterDialog::*;
    struct Case {
        std::vector<Button> checked;
        int feed, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{&TQORPrinterDialog::HorizontalManual, &TQORPrinterDialog::VerticalManual}, 0, 0},
        {{&TQORPrinterDialog::HorizontalLeft, &TQORPrinterDialog::VerticalLeading}, 1, 1},
        {{&TQORPrinterDialog::HorizontalCenter, &TQORPrinterDialog::VerticalCentered}, 2, 2},
        {{&TQORPrinterDialog::HorizontalRight, &TQORPrinterDialog::VerticalTrailing}, 3, 3},
        // Buttons taken out of their group: the last one in code order wins.
        {{&TQORPrinterDialog::HorizontalLeft, &TQORPrinterDialog::HorizontalCenter,
          &TQORPrinterDialog::VerticalLeading, &TQORPrinterDialog::VerticalTrailing}, 2, 3},
    };
    // A new dialog already has two of these checked and each case leaves its own behind, so the
    // whole set is cleared before the next case.
    const Button all[] = {&TQORPrinterDialog::HorizontalManual, &TQORPrinterDialog::HorizontalLeft,
                          &TQORPrinterDialog::HorizontalCenter, &TQORPrinterDialog::HorizontalRight,
                          &TQORPrinterDialog::VerticalManual, &TQORPrinterDialog::VerticalLeading,
                          &TQORPrinterDialog::VerticalCentered, &TQORPrinterDialog::VerticalTrailing};
    for (const Case& c : cases) {
        for (Button button : all)
            UncheckPrinterDialogRadio(dialog.*button);
        for (Button button : c.checked) {
            (dialog.*button)->setAutoExclusive(false);
            (dialog.*button)->setChecked(true);
        }
        // In the last case left (1) and centre (2) are both checked and give 2, while leading (1)
        // and trailing (3) give 3. Exclusiveness had to be off for the two buttons of a direction
        // to stay checked together.
        EXPECT_EQ(dialog.GetFeedJustification(), c.feed);
        EXPECT_EQ(dialog.GetVerticalJustification(), c.vertical);
    }
}

TEST_F(PrinterDialogTest, LabelPresetsFillAndLockTheLabelValues)
{
    TQORPrinterDialog dialog;
    // The order here must be that of the numbers in each preset below, since the two lists are
    // compared by index. For 3 x 10 the first entry is 3 wide and the second 10 high.
    const std::vector<TwwDBSpinEdit*> edits{dialog.LabelsWide, dialog.LabelsHigh, dialog.LabelXOffset,
                                            dialog.LabelYOffset, dialog.LabelXInterval, dialog.LabelYInterval,
                                            dialog.LabelPaperWidth, dialog.LabelPaperHeight};
    const std::pair<QString, std::vector<double>> presets[] = {
        {"2 x 3", {2, 3, 1.75, 2.0, 4.2, 3.75, 8.5, 11}},
        {"3 x 10", {3, 10, 0.5, 0.75, 2.75, 1.0, 8.5, 11}}};
    // The starting offset is in neither preset, so the values found later can't be leftovers of
    // the layout.
    EXPECT_EQ(dialog.LabelYOffset->Value(), 0.8);
    for (const auto& [preset, values] : presets) {
        PickInPrinterDialog(dialog.LabelCombo, preset);
        for (size_t i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(edits[i]->Value(), values[i]) << preset.toStdString() << " " << i;
            EXPECT_FALSE(edits[i]->isEnabled());
        }
    }
    // Choosing Custom opens the edits but does not fill them: they keep the numbers of the preset
    // before, here the 0.75 of 3 x 10 and not the initial 0.8.
    PickInPrinterDialog(dialog.LabelCombo, "Custom");
    EXPECT_EQ(dialog.LabelYOffset->Value(), 0.75);
    for (TwwDBSpinEdit* edit : edits)
        EXPECT_TRUE(edit->isEnabled());
}

// A click switches the offset edit at once, on for the manual button and off for another in the
// same direction. The two directions are tried separately.
TEST_F(PrinterDialogTest, ManualOffsetsAreEnabledWithTheirManualButton)
{
    TQORPrinterDialog dialog;
    dialog.HorizontalManual->click();
    EXPECT_TRUE(dialog.HorizontalManualOffset->isEnabled());
    dialog.HorizontalLeft->click();
    EXPECT_FALSE(dialog.HorizontalManualOffset->isEnabled());
    dialog.VerticalCentered->click();
    EXPECT_FALSE(dialog.VerticalManualOffset->isEnabled());
    // setChecked sends no clicked signal, so the edit is brought into line by calling
    // PrinterStateRestoreState, which works from the state of the buttons.
    dialog.VerticalManual->setChecked(true);
    dialog.PrinterStateRestoreState(&dialog);
    EXPECT_TRUE(dialog.VerticalManualOffset->isEnabled());
}

// Runs the copy for each destination with a new dialog, then checks the other values with a single
// one. Preview and printer give output kind 0, and PDF gives the file destination with kind 2.
TEST_F(PrinterDialogTest, CopyingIntoTheEngineSetsDestinationCopiesPrinterAndDuplex)
{
    struct Case {
        QRadioButton* TQORPrinterDialog::*button;
        TReportDest dest;
        int outputKind;
    };
    const Case cases[] = {{&TQORPrinterDialog::PrinterButton, rdPrinter, 0},
                          {&TQORPrinterDialog::PreviewButton, rdPreview, 0},
                          {&TQORPrinterDialog::PdfButton, rdFile, 2}};
    for (const Case& c : cases) {
        TQORPrinterDialog dialog;
        dialog.SetReportSystem(&engine);
        // Starting from 2 makes the first two cases prove that the kind is set back to 0; without
        // this a leftover PDF kind would pass unseen.
        engine.OutputKind = 2;
        (dialog.*c.button)->setChecked(true);
        dialog.CopySettingsTo(&engine);
        EXPECT_EQ(engine.ReportDest, c.dest);
        EXPECT_EQ(engine.DefaultDest, c.dest);
        EXPECT_EQ(engine.OutputKind, c.outputKind);
    }

    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    // Copies are a whole number in the engine and the fraction is cut off, so 2.9 becomes 2 and is
    // not rounded to 3.
    dialog.CopiesEdit->SetValue(2.9);
    dialog.TrayCombo->SetText("Manual");
    dialog.PaperCombo->SetText("Legal");
    dialog.DuplexGroup->SetItemIndex(1);
    dialog.MarginLeft->SetValue(1.5);
    dialog.CopySettingsTo(&engine);
    EXPECT_EQ(engine.SystemPrinter.Copies, 2);
    // Tray and paper are looked up on the device, because the copy has to go through the engine to
    // the printer and not stop at the dialog's fields.
    EXPECT_EQ(device.Device().Bin().Name, "Manual");
    EXPECT_EQ(device.Device().Paper().Name, "Legal");
    EXPECT_EQ(engine.SystemPrinter.Duplex, dupHorizontal);
    EXPECT_EQ(engine.ReportMarginLeft, 0);   // the margins group is hidden
    // The flag decides whether margins are copied. Setting it on a dialog that is not shown is
    // enough: the next copy brings the typed 1.5 on the left and the default 0.5 at the top.
    SetVisibleFlag(dialog.MarginsGroup, true);
    dialog.CopySettingsTo(&engine);
    EXPECT_EQ(engine.ReportMarginLeft, 1.5f);
    EXPECT_EQ(engine.ReportMarginTop, 0.5f);
}

// Binding takes a snapshot of the engine, and RestoreOldSettingsTo writes that snapshot back. The
// engine is therefore prepared first, the dialog bound second and the controls changed third;
// values set after the binding would not be part of what is restored.
TEST_F(PrinterDialogTest, RestoringPutsBackWhatTheEngineHadWhenBound)
{
    device.Device().SetDuplex(dupVertical);
    engine.SetPrinterName("Office Laser");
    engine.SetPaperName("Legal");
    engine.SystemPrinter.Copies = 3;
    engine.SystemPrinter.Duplex = dupVertical;
    engine.DefaultDest = rdPrinter;
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    // Binding also takes ssAllowSetup out of the engine's setups, and restoring puts it back. A
    // bound dialog that is not restored leaves the engine without it.
    EXPECT_FALSE(engine.SystemSetups.Contains(ssAllowSetup));
    EXPECT_EQ(dialog.OldPaperName, "Legal");
    EXPECT_EQ(dialog.CopiesEdit->Value(), 3);
    EXPECT_EQ(dialog.GetDuplex(), dupVertical);

    dialog.PrinterCombo->SetText("Label Printer");
    dialog.PaperCombo->SetText("Label 4x6");
    dialog.TrayCombo->SetText("Roll");
    dialog.CopiesEdit->SetValue(1);
    dialog.DuplexGroup->SetItemIndex(0);
    dialog.PdfButton->setChecked(true);
    dialog.CopySettingsTo(&engine);
    // The device is moved to simplex directly, so that finding vertical afterwards shows that
    // restoring writes to the device as well as to the engine's own field.
    device.Device().SetDuplex(dupSimplex);
    // Without this check the test could pass with a copy that changed nothing and a restore that
    // had nothing to do.
    ASSERT_EQ(engine.GetPrinterName(), "Label Printer");

    dialog.RestoreOldSettingsTo(&engine);
    EXPECT_EQ(engine.GetPrinterName(), "Office Laser");
    EXPECT_EQ(engine.GetTrayName(), "Upper");
    EXPECT_EQ(engine.GetPaperName(), "Legal");
    EXPECT_EQ(engine.SystemPrinter.Copies, 3);
    EXPECT_EQ(device.Device().Duplex(), dupVertical);
    EXPECT_EQ(engine.SystemPrinter.Duplex, dupVertical);
    EXPECT_EQ(engine.DefaultDest, rdPrinter);
    // The PDF choice had raised the kind to 2, so restoring has to lower it again along with the
    // destination.
    EXPECT_EQ(engine.OutputKind, 0);
    EXPECT_TRUE(engine.SystemSetups.Contains(ssAllowSetup));
}

// A stored name that no installed printer bears stays in the text of the combo, though it is not
// among its items. The trays listed are those of the printer the engine still has.
TEST_F(PrinterDialogTest, ASavedPrinterThatIsGoneIsShownAndAskedForOnOK)
{
    WriteSettings("[Untitled]\nPrinterCombo.Text=Gone Printer\n");
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    Show(dialog, [](TQORPrinterDialog& shown) {
        EXPECT_EQ(shown.PrinterCombo->Text(), "Gone Printer");
        EXPECT_EQ(shown.PrinterCombo->ItemTexts(), QStringList({"Label Printer", "Office Laser"}));
        EXPECT_EQ(shown.TrayCombo->ItemTexts(), QStringList({"Manual", "Upper"}));
        // The message comes up during the click on OK, so it is queued just before that click,
        // inside the open dialog.
        Script().ExpectMessage("Can't find printer: Gone Printer");
        shown.OkButton->click();
    });
    // The engine keeps the printer it had, as the missing one can't be selected.
    EXPECT_EQ(engine.GetPrinterName(), "Office Laser");
}

TEST_F(PrinterDialogTest, CancelWritesNothingButKeepsTrayAndPaperInTheEngine)
{
    engine.SetPrinterName("Office Laser");
    WriteSettings("[Untitled]\nPdfButton.Checked=1\n");
    // The whole file is kept for comparison, so a changed order or an added key would count as
    // writing too.
    const QByteArray before = InstallTree::Read(SettingsPath()).toUtf8();
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    const int result = Show(dialog, [](TQORPrinterDialog& shown) {
        // A pick in the tray or paper list goes to the engine at once and does not wait for OK.
        // That is why Cancel leaves both changed, while the destination, which is copied on OK,
        // stays as it was although the file has PDF checked.
        PickInPrinterDialog(shown.TrayCombo, "Manual");
        PickInPrinterDialog(shown.PaperCombo, "Legal");
        shown.CancelButton->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(InstallTree::Read(SettingsPath()).toUtf8(), before);
    EXPECT_EQ(engine.GetTrayName(), "Manual");
    EXPECT_EQ(engine.GetPaperName(), "Legal");
    EXPECT_EQ(engine.OutputKind, 0);
    // Undoing the picks is a separate step for whoever opened the dialog; closing it with Cancel
    // does not do it.
    dialog.RestoreOldSettingsTo(&engine);
    EXPECT_EQ(engine.GetTrayName(), "Upper");
    EXPECT_EQ(engine.GetPaperName(), "Letter");

    // The same dialog is shown a second time, now with OK. The tray reaches the file, and the
    // stored PDF choice reaches the engine as kind 2.
    Show(dialog, [](TQORPrinterDialog& shown) {
        PickInPrinterDialog(shown.TrayCombo, "Manual");
        shown.OkButton->click();
    });
    EXPECT_EQ(engine.GetTrayName(), "Manual");
    EXPECT_EQ(Setting("Untitled", "TrayCombo.Text"), "Manual");
    EXPECT_EQ(engine.OutputKind, 2);
}

// Without a printer the dialog opens with the focus in Paper Size; Escape there, or in any of its
// combos, leaves it as Cancel does, and Enter as O&K, its default button, does.
TEST_F(PrinterDialogTest, EscapeAndEnterInAComboReachTheDialog)
{
    device.Device().RemoveAllPrinters();
    WriteSettings("[Places]\nPdfButton.Checked=1\n");
    const QByteArray before = InstallTree::Read(SettingsPath()).toUtf8();
    // Escape goes first because it must find the file as it was; the pass with Enter then changes
    // it. Each pass has a dialog of its own, so no state of the first is carried over.
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, mrCancel}, {Qt::Key_Return, mrOk}}) {
        TQORPrinterDialog dialog;
        dialog.SetReportSystem(&engine);
        dialog.SetReportName("Places");
        EXPECT_EQ(Show(dialog, [key](TQORPrinterDialog& shown) {
                      shown.activateWindow();
                      // Activation and focus arrive as events, so they are worked off before the
                      // focus widget is asked for.
                      QCoreApplication::processEvents();
                      ASSERT_EQ(QApplication::focusWidget(), shown.PaperCombo);
                      // An edit is pending when the key arrives, so the dialog is not left
                      // untouched in either pass.
                      shown.CopiesEdit->setValue(3);
                      qor::test::PressKey(*shown.PaperCombo, key);
                  }),
                  result);
        if (result == mrCancel) {
            EXPECT_EQ(InstallTree::Read(SettingsPath()).toUtf8(), before);
        }
    }
    // Without a printer the paper combo still belongs to the saved section, so a missing key would
    // mean that Enter did not act as OK.
    EXPECT_NE(Setting("Places", "PaperCombo.Text"), "<missing>") << "O&K saved the section";
}

// A print server takes tens of milliseconds to answer each question about its printers: an
// opening of the dialog asks each question once.
TEST_F(PrinterDialogTest, AnOpeningAsksThePrinterSystemEachQuestionOnce)
{
    // Counts a question and then passes it on to the fake device, so the dialog gets its usual
    // answers. The printer's name is part of the key: the papers of two printers are two
    // questions, and asking both once is allowed. The map is mutable because the overridden
    // methods are const.
    class CountingDevice : public FakePrinterDevice {
    public:
        mutable std::map<QString, int> asked;
        QStringList AskPrinters() const override { return ++asked["Printers"], FakePrinterDevice::AskPrinters(); }
        QString AskDefaultPrinter() const override { return ++asked["DefaultPrinter"], FakePrinterDevice::AskDefaultPrinter(); }
        QList<TPrinterPaper> AskPapersOf(const QString& p) const override { return ++asked["PapersOf " + p], FakePrinterDevice::AskPapersOf(p); }
        QList<TPrinterBin> AskBinsOf(const QString& p) const override { return ++asked["BinsOf " + p], FakePrinterDevice::AskBinsOf(p); }
        QMarginsF AskMarginsOf(const QString& p, const TPrinterPaper& paper) const override
        {
            return ++asked["MarginsOf " + p], FakePrinterDevice::AskMarginsOf(p, paper);
        }
        bool AskCanDuplexOf(const QString& p) const override { return ++asked["CanDuplexOf " + p], FakePrinterDevice::AskCanDuplexOf(p); }
        QStringList AskMediaTypesOf(const QString& p) const override
        {
            return ++asked["MediaTypesOf " + p], FakePrinterDevice::AskMediaTypesOf(p);
        }
    };
    // This scope is opened inside the fixture's own and puts the counting device in its place. The
    // engine below is a new one, built while the counting device is in use.
    PrinterDeviceScope counting(std::make_unique<CountingDevice>());
    auto& device = static_cast<CountingDevice&>(counting.Device());
    QORReportSystem bound;
    bound.SetPrinterName("Office Laser");
    // Choosing the printer may already have asked something, which is not part of the opening.
    // Binding the dialog comes after this line and does count.
    device.asked.clear();
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&bound);
    dialog.SetReportName("Places");
    Show(dialog, [](TQORPrinterDialog& shown) { shown.CancelButton->click(); });
    // A loop over an empty map would pass, so these two checks first make sure that the counting
    // device was really asked.
    ASSERT_TRUE(device.asked.count("Printers"));
    ASSERT_TRUE(device.asked.count("PapersOf Office Laser"));
    for (const auto& [question, times] : device.asked) EXPECT_EQ(times, 1) << question.toStdString();

    // Another printer picked is asked about again, once.
    device.asked.clear();
    Show(dialog, [](TQORPrinterDialog& shown) {
        PickInPrinterDialog(shown.PrinterCombo, "Label Printer");
        shown.CancelButton->click();
    });
    // The other printer's papers are asked for by the pick alone and so exactly once.
    EXPECT_EQ(device.asked["PapersOf Label Printer"], 1);
    // Two are allowed here because this stretch holds both an opening and a pick, and a question
    // such as the list of printers may come up in each.
    for (const auto& [question, times] : device.asked) EXPECT_LE(times, 2) << question.toStdString();
}

// The answers are kept for one opening only: a printer installed or taken away since shows at the
// next opening, of the same dialog or of another.
TEST_F(PrinterDialogTest, ThePrinterListOfAnOpeningIsTheSystemsOfTheMoment)
{
    // Reads the items while the dialog is open, since the list belongs to that opening and may be
    // filled anew at the next one.
    const auto listed = [](TQORPrinterDialog& dialog) {
        QStringList printers;
        for (int i = 0; i < dialog.PrinterCombo->count(); ++i)
            printers << dialog.PrinterCombo->itemText(i);
        return printers;
    };
    QStringList first, second, third;
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    Show(dialog, [&](TQORPrinterDialog& shown) {
        first = listed(shown);
        shown.CancelButton->click();
    });
    FakePrinterDevice::Printer photo;
    photo.name = "Photo Printer";
    // The new printer borrows the papers of an existing one, so that it has something to offer if
    // it is chosen.
    photo.papers = device.Device().PapersOf("Office Laser");
    device.Device().AddPrinter(photo);
    Show(dialog, [&](TQORPrinterDialog& shown) {
        second = listed(shown);
        shown.CancelButton->click();
    });
    // Removing everything and adding the photo printer again leaves it as the sole one, while the
    // engine still names Office Laser.
    device.Device().RemoveAllPrinters();
    device.Device().AddPrinter(photo);
    TQORPrinterDialog another;
    another.SetReportSystem(&engine);
    // Written out and not done through Show, because Show starts the dialog at once and the
    // message has to be queued behind the form before that.
    Script().ExpectForm(
        [&](QDialog& shown) {
            third = listed(static_cast<TQORPrinterDialog&>(shown));
            static_cast<TQORPrinterDialog&>(shown).CancelButton->click();
        },
        "TQORPrinterDialog");
    Script().ExpectMessage("Can't find printer: Office Laser");  // the report's own printer has gone
    another.ShowModal();
    EXPECT_FALSE(first.contains("Photo Printer"));
    EXPECT_TRUE(second.contains("Photo Printer")) << second.join(", ").toStdString();
    EXPECT_TRUE(second.contains("Office Laser"));
    EXPECT_TRUE(third.contains("Photo Printer")) << third.join(", ").toStdString();
    EXPECT_FALSE(third.contains("Office Laser")) << third.join(", ").toStdString();
}

// Names are cut to 64 characters first and trimmed at the end second. The third case shows the
// order: 60 letters, four blanks and two more letters are 66 characters; the cut leaves the
// letters and the blanks, and the trim leaves 60. Trimming first would have kept the blanks.
TEST_F(PrinterDialogTest, MediaTypeListsFollowTheDriversNames)
{
    const QString longName = QString(70, 'L');
    struct Case {
        QStringList offered, listed;
    };
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QString("Type %1").arg(i);
    // A printer with a single type offers no choice and gives an empty list, and so does one that
    // reports a hundred.
    const Case cases[] = {
        {{"Plain"}, {}},
        {{"Plain", "Glossy   ", longName}, {"Plain", "Glossy", QString(64, 'L')}},
        {{"Plain", QString(60, 'x') + "    yy"}, {"Plain", QString(60, 'x')}},
        {hundred, {}},
    };
    for (const Case& c : cases) {
        device.Device().SetMediaTypes("Office Laser", c.offered);
        TStringList list;
        // The old entry must be gone in every case, including those that end with an empty list,
        // so the function has to clear the list before it decides whether to fill it.
        list.Add("stale");
        GetMediaTypes("Office Laser", &list);
        EXPECT_EQ(list.ToQStringList(), c.listed);
    }
}

// The driver's list may come in another order next time: the name, not its position, is kept.
TEST_F(PrinterDialogTest, TheChosenMediaTypeIsKeptByName)
{
    device.Device().SetMediaTypes("Office Laser", {"Plain", "Glossy", "Labels"});
    {
        TQORPrinterDialog dialog;
        dialog.SetReportSystem(&engine);
        Show(dialog, [](TQORPrinterDialog& shown) {
            EXPECT_EQ(shown.MediaTypeCombo->Text(), "Plain");
            PickInPrinterDialog(shown.MediaTypeCombo, "Glossy");
            shown.OkButton->click();
        });
        EXPECT_EQ(device.Device().MediaType(), "Glossy");
        EXPECT_EQ(Setting("Untitled", "MediaTypeCombo.Text"), "Glossy");
    }
    // The list is turned round, so Labels moves from the last place to the first; a position
    // remembered from before would now mean another type for it.
    device.Device().SetMediaTypes("Office Laser", {"Labels", "Glossy", "Plain"});
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    // The dialog is not shown here, so the lists for the printer are filled by calling the handler
    // directly.
    dialog.PrinterComboChange(dialog.PrinterCombo);
    // Three sources are tried in turn: the device's own choice through CopySettingsFrom, then the
    // stored name, which replaces it when the file is read, and at last the combo, whose text goes
    // back to the device.
    device.Device().SelectMediaType("Labels");
    dialog.CopySettingsFrom(&engine);
    EXPECT_EQ(dialog.MediaTypeCombo->Text(), "Labels");
    dialog.ReadData();
    EXPECT_EQ(dialog.MediaTypeCombo->Text(), "Glossy");
    dialog.CopySettingsTo(&engine);
    EXPECT_EQ(device.Device().MediaType(), "Glossy");
    // An empty text is passed on as well and clears the device's media type; it does not mean that
    // the old one is kept.
    dialog.MediaTypeCombo->SetText("");
    dialog.CopySettingsTo(&engine);
    EXPECT_EQ(device.Device().MediaType(), "");
}

TEST_F(PrinterDialogTest, APrinterWithoutDuplexGivesSimplexAndLocksTheChoice)
{
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.DuplexGroup->SetItemIndex(2);
    dialog.PrinterCombo->SetText("Office Laser");
    // Setting the text alone is not relied on to refresh the rest, so the handler is called as if
    // the user had picked the printer.
    dialog.PrinterComboChange(dialog.PrinterCombo);
    EXPECT_EQ(dialog.GetDuplex(), dupVertical);
    EXPECT_TRUE(dialog.DuplexGroup->isEnabled());
    dialog.PrinterCombo->SetText("Label Printer");
    dialog.PrinterComboChange(dialog.PrinterCombo);
    // The vertical choice is dropped and not merely greyed out, so a locked group can't send a
    // mode the printer lacks.
    EXPECT_EQ(dialog.GetDuplex(), dupSimplex);
    EXPECT_FALSE(dialog.DuplexGroup->isEnabled());
    EXPECT_EQ(dialog.TrayCombo->ItemCount(), 0);
    // The printer's own paper is shown in place of the one before, and its tray list is empty.
    EXPECT_EQ(dialog.PaperCombo->Text(), "Label 4x6");
}

// A machine without a printer still has papers to print on: the standard sizes, with the one
// the report prints on chosen; the one the user picks is the one the report takes. No media
// type is offered, and the list says so by being out of reach.
TEST_F(PrinterDialogTest, WithoutAPrinterThePaperListHoldsTheStandardSizes)
{
    const QString letter = QPageSize(QPageSize::Letter).name();
    const QString a4 = QPageSize(QPageSize::A4).name();
    device.Device().RemoveAllPrinters();
    ASSERT_TRUE(device.Device().SelectPaperCode(5));   // the report's own paper: Legal
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.SetReportName("Places");
    const int result = Show(dialog, [&](TQORPrinterDialog& shown) {
        const QStringList papers = shown.PaperCombo->ItemTexts();
        // Checks that these four are present, not that the list is limited to them.
        for (const QPageSize::PageSizeId standard : {QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::Comm10E})
            EXPECT_TRUE(papers.contains(QPageSize(standard).name())) << papers.join(", ").toStdString();
        EXPECT_EQ(shown.PaperCombo->Text(), QPageSize(QPageSize::Legal).name());
        EXPECT_EQ(shown.MediaTypeCombo->ItemCount(), 0);
        EXPECT_FALSE(shown.MediaTypeCombo->isEnabled());
        // The pick reaches the device before the dialog is closed, here as paper code 9 for A4.
        // Letter is picked afterwards, so the final paper differs from both the starting Legal and
        // this step.
        PickInPrinterDialog(shown.PaperCombo, a4);
        EXPECT_EQ(device.Device().Paper().Code, 9);
        PickInPrinterDialog(shown.PaperCombo, letter);
        shown.OkButton->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(device.Device().Paper().Name, letter);
    EXPECT_EQ(Setting("Places", "PaperCombo.Text"), letter);
    // Having no printer at all is not reported as a printer that can't be found; the dialog opens
    // and closes with no message.
    for (const qor::ShownDialog& shown : Script().Shown())
        EXPECT_NE(shown.kind, qor::DialogKind::Message) << shown.text.toStdString();
}

TEST_F(PrinterDialogTest, AFailingDuplexCheckSendsTheUserToTheStoredSupportNumber)
{
    // The fake device answers as usual except for the duplex question, which throws, so a failure
    // in that single step can be told apart from a printer that is gone altogether.
    class NoDuplexAnswer : public FakePrinterDevice {
    public:
        bool AskCanDuplexOf(const QString&) const override { throw Exception("driver gone"); }
    };
    PrinterDeviceScope broken(std::make_unique<NoDuplexAnswer>());
    // The number in the message is read from the settings, so it is stored before the handler
    // runs.
    IniWriteString(RoderavAvudIniPath(), "Support", "Telephone", "555-0100");
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    Script().ExpectMessage("Problem checking duplex support in PrinterComboChange - driver gone\n"
                           "Try reselecting the printer, then hit okay. If the problem recurs, call tech support, "
                           "555-0100, with this message on the screen.");
    dialog.PrinterComboChange(dialog.PrinterCombo);
    // The exception stays inside the handler: the user gets the message, and the tray list is
    // filled nonetheless.
    EXPECT_EQ(dialog.TrayCombo->ItemTexts(), QStringList({"Manual", "Upper"}));
}

TEST_F(PrinterDialogTest, TheEnginesPrinterSetupShowsTheDialog)
{
    // The engine builds the dialog itself, so the test can't set it up directly; the report name
    // and the wish for the margins group are handed over through the engine's fields.
    engine.ReportName = "Stock List";
    engine.ShowMarginsGroup = true;
    // PrinterSetup shows the dialog and waits for it, so the script is queued first.
    Script().ExpectForm(
        [](QDialog& form) {
            auto& shown = static_cast<TQORPrinterDialog&>(form);
            EXPECT_TRUE(VisibleFlag(shown.MarginsGroup));
            EXPECT_FALSE(VisibleFlag(shown.FontsGroup));
            EXPECT_EQ(shown.ReportName, "Stock List");
            EXPECT_TRUE(shown.PrinterButton->isChecked());
            // The margins group adds to the width, which is 328 without it.
            EXPECT_GT(shown.width(), 328);
            shown.MarginLeft->SetValue(1);
            shown.OkButton->click();
        },
        "TQORPrinterDialog");
    EXPECT_TRUE(engine.PrinterSetup(true));
    EXPECT_EQ(engine.DefaultDest, rdPrinter);
    // The typed margin gets to the engine because the margins group is shown; with the group
    // hidden it would not be copied.
    EXPECT_EQ(engine.ReportMarginLeft, 1.0f);
    EXPECT_EQ(Setting("Stock List", "PrinterButton.Checked"), "1");

    Script().ExpectForm([](QDialog& form) {
        auto& shown = static_cast<TQORPrinterDialog&>(form);
        EXPECT_TRUE(shown.PrinterButton->isChecked());   // the saved destination
        shown.CancelButton->click();
    }, "TQORPrinterDialog");
    // The return value tells OK from Cancel: true above, false here.
    EXPECT_FALSE(engine.PrinterSetup(false));
}

// A new dialog has Preview checked. Forbidding it must also move the choice to the printer,
// otherwise a disabled button would still decide where OK sends the report.
TEST_F(PrinterDialogTest, PreviewStaysUncheckedWhenNotAllowed)
{
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.SetAllowPreview(false);
    Show(dialog, [](TQORPrinterDialog& shown) {
        EXPECT_FALSE(shown.PreviewButton->isEnabled());
        EXPECT_TRUE(shown.PrinterButton->isChecked());
        shown.OkButton->click();
    });
    EXPECT_EQ(engine.DefaultDest, rdPrinter);
}

// A click on the destination already chosen, as after a run that saved it, keeps it chosen: OK
// then goes there, not to where the engine went last.
TEST_F(PrinterDialogTest, AClickOnTheChosenDestinationKeepsItChosen)
{
    const struct {
        const char* stored;
        QRadioButton* TQORPrinterDialog::*button;
        TReportDest dest;
    } cases[] = {{"PdfButton", &TQORPrinterDialog::PdfButton, rdFile},
                 {"PreviewButton", &TQORPrinterDialog::PreviewButton, rdPreview}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QString settings = "[Contract]\n";
        // Builds a section with a single 1 among the three flags, the one under test, so the
        // dialog opens with exactly that button checked.
        for (const QString button : {"PrinterButton", "PreviewButton", "PdfButton"})
            settings += button + ".Checked=" + (button == c.stored ? "1\n" : "0\n");
        WriteSettings(settings);
        // The engine's last destination is the printer, which is neither of the expected ones. If
        // the click unchecked the button, OK would leave rdPrinter in place and the check below
        // would fail.
        engine.ReportDest = rdPrinter;
        engine.DefaultDest = rdPrinter;
        TQORPrinterDialog dialog;
        dialog.SetReportSystem(&engine);
        dialog.SetReportName("Contract");
        Show(dialog, [&c](TQORPrinterDialog& shown) {
            ASSERT_TRUE((shown.*c.button)->isChecked());
            (shown.*c.button)->click();
            EXPECT_TRUE((shown.*c.button)->isChecked());
            shown.OkButton->click();
        });
        EXPECT_EQ(engine.ReportDest, c.dest);
        EXPECT_EQ(Setting("Contract", QString(c.stored) + ".Checked"), "1");
    }
}

TEST_F(PrinterDialogTest, ShowingWithoutAnEngineMakesOneAndKeepsTheReportName)
{
    TQORPrinterDialog dialog;
    dialog.SetReportName("Envelope");
    Show(dialog, [](TQORPrinterDialog& shown) {
        ASSERT_TRUE(shown.ReportSystem);
        // The engine made here is a child of the dialog, so Qt deletes it along with the dialog
        // and nobody else may free it.
        EXPECT_EQ(shown.ReportSystem->parent(), &shown);
        // The new engine has a report name of its own, which must not replace the one given before
        // showing.
        EXPECT_EQ(shown.ReportName, "Envelope");
        EXPECT_EQ(shown.PrinterCombo->Text(), "Office Laser");
        shown.CancelButton->click();
    });
}

// The test page is printed through the caller's engine, so its handlers have to be lent out and
// returned. The report's own OnPrint must not run meanwhile, and must be in place again
// afterwards.
TEST_F(PrinterDialogTest, PrinterTestWritesThePdfAndLeavesTheEngineAsItWas)
{
    bool ownHandlerRan = false;
    engine.OnPrint = [&](QObject*) { ownHandlerRan = true; };
    TQORPrinterDialog dialog;
    dialog.SetReportSystem(&engine);
    dialog.PdfButton->setChecked(true);
    const QString pdf = tree.File("test.pdf");
    // With PDF as the destination the click asks for a file name, so the answer is queued before
    // it.
    Script().ExpectSaveFile(pdf);
    dialog.PrinterTestButton->click();
    EXPECT_TRUE(PdfText(pdf).contains("PrinterTest3"));
    EXPECT_FALSE(ownHandlerRan);
    // The handlers used for the test pages must be empty again, or a later run of the engine could
    // still call into the dialog.
    EXPECT_FALSE(engine.OnPrinterTest2);
    EXPECT_FALSE(engine.OnPrinterTest3);
    // Calling the handler by hand shows that it is the original one that was put back, which a
    // check for a non-empty handler would not.
    engine.OnPrint(&engine);
    EXPECT_TRUE(ownHandlerRan);
}
