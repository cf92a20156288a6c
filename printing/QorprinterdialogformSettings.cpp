// The printer dialog's settings: the keys of the per-computer settings file, and moving the
// settings between the dialog and a print engine.
#include "printing/Qorprinterdialogform.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorradiogroup.h"
#include "foundation/QorComponentState.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorpaths.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorreportsystem.h"
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

// Moves the dialog's choices between three places: the controls, one section of a settings file,
// and a print engine. Each stored control is described by a pair of steps, one that reads its key
// into the control and one that writes it back; ReadData and SaveData run the same list of pairs,
// so both sides agree on names and formats. For engines, SetReportSystem takes a snapshot and
// fills the controls, CopySettingsTo applies the controls, and RestoreOldSettingsTo puts the
// snapshot back, so it needs an earlier SetReportSystem. Failures while copying to or from the
// file are shown to the user, not passed to the caller.
struct TQORPrinterDialog::SettingKey {
    using Step = std::function<void(QorComponentState& state, const QString& section)>;
    // Takes the control's current or fixed default value when the key is absent, so a new or
    // partial section still reads.
    Step read;
    Step write;
};

namespace {

using PrinterSettingKey = TQORPrinterDialog::SettingKey;

// Setting a radio button checked unchecks its siblings; unchecking the checked one leaves the
// group without a choice, as a stored "0" asks.
void SetPrinterRadioFromSettings(QRadioButton* button, bool checked)
{
    // Qt handles both of these cases directly: checking a button unchecks its auto-exclusive
    // siblings, and unchecking one that is already unchecked changes nothing.
    if (checked || !button->isChecked()) {
        button->setChecked(checked);
        return;
    }
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
    // exclusivity is lifted for the one call and put back afterwards.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// A checked state; read back with the fixed default when there is one, else the current state.
PrinterSettingKey PrinterCheckedKey(QRadioButton* button, std::optional<bool> fixedDefault = std::nullopt)
{
    // The object name is part of the stored key: renaming a control in the form orphans the values
    // already saved under its old name.
    const QString key = button->objectName() + QStringLiteral(".Checked");
    return {[=](QorComponentState& state, const QString& section) {
                // Without a fixed default the state is taken when the step runs, not when the list
                // is built, so it already reflects siblings read earlier in the same pass.
                SetPrinterRadioFromSettings(button, state.ReadBool(section, key, fixedDefault.value_or(button->isChecked())));
            },
            [=](QorComponentState& state, const QString& section) {
                state.Ini->WriteBool(section, key, button->isChecked());
            }};
}

// Stores the text itself, not an item index, so the saved choice does not depend on the order in
// which the printer's lists are filled.
PrinterSettingKey PrinterTextKey(TwwDBComboBox* combo)
{
    const QString key = combo->objectName() + QStringLiteral(".Text");
    return {[=](QorComponentState& state, const QString& section) {
                combo->SetText(state.Ini->ReadString(section, key, combo->Text()));
            },
            [=](QorComponentState& state, const QString& section) {
                state.Ini->WriteString(section, key, combo->Text());
            }};
}

// Margins and manual offsets are read back rounded to thousandths of an inch.
PrinterSettingKey PrinterFloatKey(TwwDBSpinEdit* edit, bool rounded)
{
    const QString key = edit->objectName() + QStringLiteral(".Value");
    return {[=](QorComponentState& state, const QString& section) {
                const double value = state.Ini->ReadFloat(section, key, edit->Value());
                // With rounding, a stored 0.12345 becomes 0.123 in the control. The write step
                // stores the control's value as it is, so the rounding happens only on the way in.
                edit->SetValue(rounded ? round(value, 3) : value);
            },
            [=](QorComponentState& state, const QString& section) {
                state.Ini->WriteFloat(section, key, edit->Value());
            }};
}

// For whole-number edits: the value is cut toward zero both as the default and when written, so
// 3.9 is stored as 3.
PrinterSettingKey PrinterCountKey(TwwDBSpinEdit* edit)
{
    const QString key = edit->objectName() + QStringLiteral(".Value");
    return {[=](QorComponentState& state, const QString& section) {
                edit->SetValue(state.Ini->ReadInteger(section, key, int(std::trunc(edit->Value()))));
            },
            [=](QorComponentState& state, const QString& section) {
                state.Ini->WriteInteger(section, key, int(std::trunc(edit->Value())));
            }};
}

// Takes the getter and setter as functions because the two users differ in control type, and one
// of them has more to do after selecting an item than setting the index.
PrinterSettingKey PrinterItemKey(const QString& name, std::function<int()> item, std::function<void(int)> select)
{
    const QString key = name + QStringLiteral(".ItemIndex");
    return {[=](QorComponentState& state, const QString& section) {
                select(state.Ini->ReadInteger(section, key, item()));
            },
            [=](QorComponentState& state, const QString& section) {
                state.Ini->WriteInteger(section, key, item());
            }};
}

PrinterSettingKey PrinterFontKey(QORFontComboDlg* combo)
{
    const QString name = combo->objectName();
    return {[=](QorComponentState& state, const QString& section) {
                // Font and colour start from what the combo shows now, and ReadFont works on these
                // two variables before they go back as one TFont.
                QFont font = combo->Font()->Font();
                QColor color = combo->Font()->Color();
                state.ReadFont(section, name, font, color);
                const TFont read(font, color);
                combo->SetFont(&read);
            },
            [=](QorComponentState& state, const QString& section) {
                state.WriteFont(section, name, combo->Font()->Font(), combo->Font()->Color());
            }};
}

}  // namespace

// The keys in the order the file keeps them.
std::vector<TQORPrinterDialog::SettingKey> TQORPrinterDialog::SettingKeys()
{
    // Order matters when reading. Among the destination buttons a later true wins: with no stored
    // keys, Printer reads false, Preview true and PDF false, which leaves Preview checked. The
    // steps hold pointers to this dialog's controls, so the list must not outlive the dialog; it
    // is built afresh for each read or save.
    return {PrinterCheckedKey(PrinterButton, false), PrinterCheckedKey(PreviewButton, true),
            PrinterCheckedKey(PdfButton, false),
            PrinterTextKey(PrinterCombo), PrinterTextKey(TrayCombo), PrinterTextKey(PaperCombo), PrinterTextKey(MediaTypeCombo),
            PrinterCheckedKey(HorizontalManual), PrinterCheckedKey(HorizontalLeft), PrinterCheckedKey(HorizontalCenter),
            PrinterCheckedKey(HorizontalRight), PrinterFloatKey(HorizontalManualOffset, true),
            PrinterCheckedKey(VerticalManual), PrinterCheckedKey(VerticalLeading), PrinterCheckedKey(VerticalCentered),
            PrinterCheckedKey(VerticalTrailing), PrinterFloatKey(VerticalManualOffset, true),
            PrinterItemKey(QStringLiteral("DuplexGroup"), [this] { return DuplexGroup->ItemIndex(); },
                        [this](int item) { DuplexGroup->SetItemIndex(item); }),
            PrinterFloatKey(MarginTop, true), PrinterFloatKey(MarginLeft, true), PrinterFloatKey(MarginRight, true),
            PrinterFloatKey(MarginBottom, true),
            PrinterFontKey(TitleFontCombo), PrinterFontKey(LabelFontCombo), PrinterFontKey(ColumnHeaderCombo),
            PrinterFontKey(DataFontCombo),
            PrinterItemKey(QStringLiteral("LabelCombo"), [this] { return LabelCombo->ItemIndex(); },
                        [this](int item) {
                            LabelCombo->SetItemIndex(item);
                            // Runs after the index is set so that it works from the item just
                            // read. The label counts and sizes follow later in the list, so their
                            // stored values are put into the edits last.
                            LockLabelEdits();
                        }),
            PrinterCountKey(LabelsHigh), PrinterCountKey(LabelsWide),
            PrinterFloatKey(LabelPaperWidth, false), PrinterFloatKey(LabelPaperHeight, false),
            PrinterFloatKey(LabelXInterval, false), PrinterFloatKey(LabelXOffset, false),
            PrinterFloatKey(LabelYInterval, false), PrinterFloatKey(LabelYOffset, false)};
}

// A first run on a computer makes the file and keeps the form's values.
void TQORPrinterDialog::ReadData()
{
    // The report name is the section name, so without one there is nothing to look up.
    if (ReportName.isEmpty())
        return;
    ShowSettingsFileCaption(false);
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path)) {
        CreateEmptyFlatFile(path);
        return;
    }
    // A failure part way keeps the controls already read; the remaining ones stay as they were.
    try {
        QorComponentState state(this, path);
        state.SetSection(ReportName);
        for (const SettingKey& key : SettingKeys())
            key.read(state, ReportName);
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("PrinterDialog::ReadData - "), error);
    }
}

// The section is saved in one write, so that a failure leaves the file as it was.
void TQORPrinterDialog::SaveData()
{
    if (ReportName.isEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("Empty ReportName and Section in PrinterDialog::SaveData"));
        return;
    }
    ShowSettingsFileCaption(true);
    const QString path = SettingsFilePath();
    CreateEmptyFlatFile(path);
    try {
        QorComponentState state(this, path);
        state.SetSection(ReportName);
        // Collects the writes until Commit. It refers to state's Ini, so it must be declared after
        // state: it is then destroyed first, also when a key's write step throws.
        TIniFile::Batch batch(*state.Ini);
        for (const SettingKey& key : SettingKeys())
            key.write(state, ReportName);
        batch.Commit();
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("PrinterDialog::SaveData - "), error);
    }
}

// Engines -------------------------------------------------------------------------------------

void TQORPrinterDialog::SetReportSystem(QORReportSystem* engine)
{
    if (!engine)
        return;
    // Made once and kept when a second engine is bound.
    if (!openingAnswers_) openingAnswers_ = std::make_unique<TPrinterDevice::AnswersHeld>(qor::PrinterDevice());
    ReportSystem = engine;
    OldPrinterName = engine->GetPrinterName();
    OldTrayName = engine->GetTrayName();
    OldPaperName = engine->GetPaperName();
    OldCopies = engine->SystemPrinter.Copies;
    // An engine may have no device yet; simplex then stands in as the remembered device duplex.
    // The job's own duplex is a separate value and is remembered below.
    const TPrinterDevice* device = engine->GetRPDevice();
    OldDuplex = device ? device->Duplex() : dupSimplex;
    OldSystemSetups = engine->SystemSetups;
    OldDefaultDest = engine->DefaultDest;
    oldJobDuplex_ = engine->SystemPrinter.Duplex;
    oldOutputKind_ = engine->OutputKind;
    // Must come after OldSystemSetups is taken, or the restore could not bring ssAllowSetup back.
    // For the same reason, binding the engine again before restoring it remembers the reduced set.
    engine->SystemSetups.Exclude(ssAllowSetup);
    CopySettingsFrom(engine);
}

void TQORPrinterDialog::CopySettingsFrom(QORReportSystem* engine)
{
    if (!engine)
        return;
    CopiesEdit->SetValue(engine->SystemPrinter.Copies);
    // An engine without a title leaves the report name as it was.
    const QString title = engine->Title ? engine->Title->GetText() : QString();
    if (!title.isEmpty())
        SetReportName(title);
    const TPrinterDevice* device = engine->GetRPDevice();
    try {
        TrayCombo->SetText(engine->GetTrayName());
        PaperCombo->SetText(engine->GetPaperName());
        PrinterCombo->SetText(engine->GetPrinterName());
        if (device) {
            SetDuplex(device->Duplex());
            const QString media = device->MediaType();
            // A media type that the list does not offer is shown as empty text.
            MediaTypeCombo->SetText(MediaTypeCombo->ItemTexts().contains(media) ? media : QString());
        }
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Error when setting combos - "), error);
    }
    // Set again in a block of its own: if reading the tray, paper or printer name above throws,
    // the duplex choice is still filled in.
    try {
        if (device)
            SetDuplex(device->Duplex());
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Error when initializing duplex display - "), error);
    }
    // The engine decides whether margins can be edited; CopySettingsTo later writes the margins
    // only if this group is flagged visible.
    qor::SetVisibleFlag(MarginsGroup, engine->ShowMarginsGroup);
    qor::SetVisibleFlag(FontsGroup, engine->ShowFontsGroup);
}

// Each step that may throw has its own try block, so a printer name that fails, for example, is
// reported and the tray and paper are still applied.
void TQORPrinterDialog::CopySettingsTo(QORReportSystem* engine)
{
    if (!engine)
        return;
    engine->SystemPrinter.Copies = int(std::trunc(CopiesEdit->Value()));
    try {
        // Cleared first, so that only the PDF choice ends with 2 and a kind left from an earlier
        // run does not persist. With no destination checked, ReportDest keeps its value.
        engine->OutputKind = 0;
        if (PrinterButton->isChecked()) {
            engine->ReportDest = rdPrinter;
        } else if (PreviewButton->isChecked()) {
            engine->ReportDest = rdPreview;
        } else if (PdfButton->isChecked()) {
            engine->ReportDest = rdFile;
            engine->OutputKind = 2;
        }
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Error when setting ReportDest in CopySettingsTo- "), error);
    }
    try {
        // Comes before tray and paper, since both are choices of a particular printer;
        // RestoreOldSettingsTo keeps the same order.
        engine->SetPrinterName(PrinterCombo->Text());
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Error when setting PrinterName in CopySettingsTo- "), error);
    }
    // Follows the destination block, so the default becomes the destination just chosen.
    engine->DefaultDest = engine->ReportDest;
    try {
        engine->SetTrayName(TrayCombo->Text());
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Error when setting tray in CopySettingsTo - "), error);
    }
    try {
        engine->SetPaperName(PaperCombo->Text());
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Error when setting paper in CopySettingsTo - "), error);
    }
    // SelectedMediaType gives an empty string unless the text names a listed item, so free text
    // never reaches the device.
    if (TPrinterDevice* device = engine->GetRPDevice())
        device->SelectMediaType(SelectedMediaType());
    // Sets the job's duplex, not the device's; the restore puts back both.
    engine->SystemPrinter.Duplex = GetDuplex();
    if (qor::VisibleFlag(MarginsGroup)) {
        engine->ReportMarginLeft = float(MarginLeft->Value());
        engine->ReportMarginRight = float(MarginRight->Value());
        engine->ReportMarginTop = float(MarginTop->Value());
        engine->ReportMarginBottom = float(MarginBottom->Value());
    }
}

// Also puts back the engine's own duplex and output kind: without them a borrowed engine would
// go on printing on both sides, or asking for a PDF file, after the caller restored it.
void TQORPrinterDialog::RestoreOldSettingsTo(QORReportSystem* engine)
{
    if (!engine)
        return;
    // Nothing is caught here: an exception reaches the caller and the settings after it are not
    // restored.
    engine->SetPrinterName(OldPrinterName);
    engine->SetTrayName(OldTrayName);
    engine->SetPaperName(OldPaperName);
    engine->SystemPrinter.Copies = OldCopies;
    if (TPrinterDevice* device = engine->GetRPDevice())
        device->SetDuplex(OldDuplex);
    engine->SystemPrinter.Duplex = oldJobDuplex_;
    engine->OutputKind = oldOutputKind_;
    engine->DefaultDest = OldDefaultDest;
    // Brings back ssAllowSetup if the engine had it before it was bound.
    engine->SystemSetups = OldSystemSetups;
}
