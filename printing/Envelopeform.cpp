/*
 * Lets the user set where the return address and the addressee stand on an envelope, choose the
 * font and print, and keeps these choices in an ini file. ReadData and SaveData walk the same
 * table, SettingKeys, so a stored value returns to the control it came from. EnvelopeButtonClick
 * gives the report engine RP a print routine, shows the printer dialog and runs the engine on OK;
 * the routine then prints from the addressee and return address tables, whose current records
 * decide what is printed. CloseButtonClick saves under the file name that the last ReadData or
 * SaveData kept.
 */
#include "printing/Envelopeform.h"
#include "controls/BusyButton.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorpiccombo.h"
#include "data/Datapaths.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "foundation/QorComponentState.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorpaths.h"
#include "platform/component/Loadable.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"
#include "printing/Com10EnvelopePaper.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportsystem.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace {

const QString kEnvelopeSection = QStringLiteral("Envelope");

QLabel* EnvelopeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

// The value given here is the default position: it stays when ReadData finds no stored one. One
// step of the spin edit takes 0.5 to 0.55.
TwwDBSpinEdit* EnvelopeSpin(QWidget* parent, const char* name, QRect geometry, double value)
{
    auto* spin = new TwwDBSpinEdit(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setGeometry(geometry);
    spin->SetIncrement(0.05);
    spin->SetValue(value);
    return spin;
}

QCheckBox* EnvelopeCheckBox(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

// The buttons share one row, so a caller gives only left and width. The first ends at 8 + 124 =
// 132, Cancel runs from 138 to 138 + 92 = 230, and Close starts at 236: a gap of 6 each time.
BusyButton* EnvelopeButtonOf(QWidget* parent, const char* name, const QString& caption, int left, int width = 92)
{
    auto* button = new BusyButton(parent, caption);
    button->SetName(QLatin1String(name));
    button->SetRestorePath(true);
    button->setGeometry(left, 172, width, 30);
    return button;
}

}  // namespace

// The control a key reads into and writes from: a value, a check box or a text.
struct TEnvelopeSetup::SettingKey {
    QString key;
    // The type held here selects the branch in ReadData and SaveData. A further control type needs
    // a branch in both, because a key without one is passed over silently.
    std::variant<TwwDBSpinEdit*, QCheckBox*, QORPicCombo*> control;
};

TEnvelopeSetup::TEnvelopeSetup(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("EnvelopeSetup"));
    SetCaption(QStringLiteral("Envelopes & Labels"));
    SetCenteredOnScreen(true);
    setProperty("HelpContext", 260);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);
    resize(405, 213);
    // Qt's default tab order follows the order of creation, so the address controls come before
    // the buttons.
    BuildAddressControls();
    BuildPictureControls();
    BuildButtons();
    BuildEngine();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
    // Hidden even for a developer: it prints nothing.
    qor::SetVisibleFlag(LabelButton, false);
    ReturnAddressTop->setFocus();
}

TEnvelopeSetup::~TEnvelopeSetup() = default;

void TEnvelopeSetup::BuildAddressControls()
{
    Label5 = EnvelopeLabel(this, "Label5", QStringLiteral("Return Address"), {8, 8, 180, 20});
    Label3 = EnvelopeLabel(this, "Label3", QStringLiteral("Upper"), {8, 32, 56, 22});
    ReturnAddressTop = EnvelopeSpin(this, "ReturnAddressTop", {64, 32, 72, 22}, 0.5);
    Label4 = EnvelopeLabel(this, "Label4", QStringLiteral("Left"), {8, 60, 56, 22});
    ReturnAddressLeft = EnvelopeSpin(this, "ReturnAddressLeft", {64, 60, 72, 22}, 0.5);
    Label6 = EnvelopeLabel(this, "Label6", QStringLiteral("Address"), {200, 8, 180, 20});
    Label1 = EnvelopeLabel(this, "Label1", QStringLiteral("Upper"), {200, 32, 56, 22});
    AddressTop = EnvelopeSpin(this, "AddressTop", {256, 32, 72, 22}, 3.0);
    Label2 = EnvelopeLabel(this, "Label2", QStringLiteral("Left"), {200, 60, 56, 22});
    AddressLeft = EnvelopeSpin(this, "AddressLeft", {256, 60, 72, 22}, 3.0);
    FontCombo = new QORFontComboDlg(this);
    FontCombo->SetName(QStringLiteral("FontCombo"));
    FontCombo->setGeometry(8, 90, 388, 24);
    FontCombo->SetText(QStringLiteral("Font"));
    ReturnAddressCheckBox = EnvelopeCheckBox(this, "ReturnAddressCheckBox", QStringLiteral("Include Return Address"),
                                             {8, 120, 190, 22});
    AllAddressesCheckBox = EnvelopeCheckBox(this, "AllAddressesCheckBox", QStringLiteral("Include All Addressees"),
                                            {200, 120, 196, 22});
    AllServicesCheckBox = EnvelopeCheckBox(this, "AllServicesCheckBox", QStringLiteral("Include All Services"),
                                           {200, 144, 196, 22});
    // Hidden, but still in force: ReadData sets both boxes from the file, EnvelopeButtonClick and
    // EnvelopeTitle ask them, and PrintEnvelope asks the first.
    qor::SetVisibleFlag(AllAddressesCheckBox, false);
    qor::SetVisibleFlag(AllServicesCheckBox, false);
}

// The picture controls only carry their stored values: no envelope prints a picture.
void TEnvelopeSetup::BuildPictureControls()
{
    // The form is 213 high and these controls start at 220, so they lie below its lower edge.
    Pic1ComboLabel = EnvelopeLabel(this, "Pic1ComboLabel", QStringLiteral("Image"), {8, 220, 56, 22});
    Pic1Combo = new QORPicCombo(this);
    Pic1Combo->SetName(QStringLiteral("Pic1Combo"));
    Pic1Combo->setGeometry(64, 220, 140, 22);
    Pic1Combo->SetText(QStringLiteral("None"));
    Pic1UpperLabel = EnvelopeLabel(this, "Pic1UpperLabel", QStringLiteral("Upper"), {8, 248, 56, 22});
    Pic1Upper = EnvelopeSpin(this, "Pic1Upper", {64, 248, 72, 22}, 0.5);
    Pic1LeftLabel = EnvelopeLabel(this, "Pic1LeftLabel", QStringLiteral("Left"), {140, 248, 56, 22});
    Pic1Left = EnvelopeSpin(this, "Pic1Left", {196, 248, 72, 22}, 0.5);
    Pic1HeightLabel = EnvelopeLabel(this, "Pic1HeightLabel", QStringLiteral("Height"), {272, 248, 56, 22});
    Pic1Height = EnvelopeSpin(this, "Pic1Height", {328, 248, 72, 22}, 0.5);
    for (QWidget* control : std::initializer_list<QWidget*>{Pic1Combo, Pic1ComboLabel, Pic1Upper, Pic1UpperLabel,
                                                            Pic1Left, Pic1LeftLabel, Pic1Height, Pic1HeightLabel})
        qor::SetVisibleFlag(control, false);
}

void TEnvelopeSetup::BuildButtons()
{
    EnvelopeButton = EnvelopeButtonOf(this, "EnvelopeButton", QStringLiteral("Print &Envelope"), 8, 124);
    EnvelopeButton->OnClick = [this] { EnvelopeButtonClick(EnvelopeButton); };
    // Takes the same place as EnvelopeButton, so the two cannot be shown together without one
    // covering the other.
    LabelButton = EnvelopeButtonOf(this, "LabelButton", QStringLiteral("Print &Labels"), 8, 124);
    LabelButton->SetTestOnly(true);
    LabelButton->OnClick = [this] { LabelButtonClick(LabelButton); };
    // Gets no OnClick here, so cancelling does not go through SaveData as Close does.
    CancelButton = EnvelopeButtonOf(this, "CancelButton", QString(), 138);
    CancelButton->SetKind(TBitBtn::bkCancel);
    CancelButton->SetCaption(QStringLiteral("&Cancel"));
    CloseButton = EnvelopeButtonOf(this, "CloseButton", QStringLiteral("&Close"), 236);
    CloseButton->OnClick = [this] { CloseButtonClick(CloseButton); };
}

void TEnvelopeSetup::BuildEngine()
{
    RP = new QORReportSystem(this);
    RP->setObjectName(QStringLiteral("RP"));
    RP->Orientation(poLandscape);
    RP->DefaultDest = rdPrinter;
    RP->SystemPrinter.Title = QStringLiteral("Envelopes");
    RP->TitleSetup = QStringLiteral("Envelope Setup");
    RP->TitleStatus = QStringLiteral("Print Status");
    RP->TitlePreview = QStringLiteral("Envelope Preview");
    RP->StatusFormat = QStringLiteral("Generating page %p");
}

// Section "Envelope" in the order the file has always had it; the font's six keys follow.
std::vector<TEnvelopeSetup::SettingKey> TEnvelopeSetup::SettingKeys() const
{
    // The table copies the control pointers, so the Build methods must have run before. The key
    // names are the file format: after renaming one, ReadData no longer finds the stored value and
    // keeps what the control shows.
    return {{QStringLiteral("ReturnAddressTop.Value"), ReturnAddressTop},
            {QStringLiteral("ReturnAddressLeft.Value"), ReturnAddressLeft},
            {QStringLiteral("ReturnAddressCheckBox.Checked"), ReturnAddressCheckBox},
            {QStringLiteral("AddressLeft.Value"), AddressLeft},
            {QStringLiteral("AddressTop.Value"), AddressTop},
            {QStringLiteral("Pic1Combo.Text"), Pic1Combo},
            {QStringLiteral("Pic1Left.Value"), Pic1Left},
            {QStringLiteral("Pic1Upper.Value"), Pic1Upper},
            {QStringLiteral("Pic1Height.Value"), Pic1Height},
            {QStringLiteral("AllAddressesCheckBox.Checked"), AllAddressesCheckBox},
            {QStringLiteral("AllServicesCheckBox.Checked"), AllServicesCheckBox}};
}

QString TEnvelopeSetup::PrepareSettingsFile(const QString& file)
{
    // Kept as given, without the folder, because SaveData passes it through here again and the
    // path is then worked out anew.
    SettingsFileName = file;
    const QString path = qor::ProgramSettingsPath(file);
    if (!QFileInfo::exists(path))
        CreateEmptyFlatFile(path);
    // The caption set by the constructor lasts only until the first read or save.
    SetCaption(QStringLiteral("Envelope Setup"));
    return path;
}

// Has no try block, unlike SaveData: an exception from the settings file goes on to the caller,
// and every normal return is true.
bool TEnvelopeSetup::ReadData(const QString& file)
{
    const auto state = std::make_unique<QorComponentState>(this, PrepareSettingsFile(file));
    TIniFile& ini = *state->Ini;
    for (const SettingKey& setting : SettingKeys()) {
        // The control's present value serves as the fallback. With a newly created, empty file
        // AddressTop therefore stays at 3.0; after an earlier read, a missing key keeps the value
        // of that read and not the built-in one.
        if (auto* spin = std::get_if<TwwDBSpinEdit*>(&setting.control))
            (*spin)->SetValue(ini.ReadFloat(kEnvelopeSection, setting.key, (*spin)->Value()));
        else if (auto* box = std::get_if<QCheckBox*>(&setting.control))
            (*box)->setChecked(state->ReadBool(kEnvelopeSection, setting.key, (*box)->isChecked()));
        else if (auto* text = std::get_if<QORPicCombo*>(&setting.control))
            (*text)->SetText(ini.ReadString(kEnvelopeSection, setting.key, (*text)->Text()));
    }
    // The font and colour in use go in as the starting values, and the control gets the outcome
    // only through SetFont below.
    QFont font = FontCombo->Font()->Font();
    QColor color = FontCombo->Font()->Color();
    state->ReadFont(kEnvelopeSection, QStringLiteral("FontCombo"), font, color);
    const TFont read(font, color);
    FontCombo->SetFont(&read);
    return true;
}

void TEnvelopeSetup::SaveData(const QString& file)
{
    // Creating a missing file happens inside the try as well, so that failure is also shown as a
    // message. The exception ends here, and CloseButtonClick goes on to close the form with mrOk.
    try {
        const auto state = std::make_unique<QorComponentState>(this, PrepareSettingsFile(file));
        TIniFile& ini = *state->Ini;
        for (const SettingKey& setting : SettingKeys()) {
            if (auto* spin = std::get_if<TwwDBSpinEdit*>(&setting.control))
                ini.WriteFloat(kEnvelopeSection, setting.key, (*spin)->Value());
            else if (auto* box = std::get_if<QCheckBox*>(&setting.control))
                ini.WriteBool(kEnvelopeSection, setting.key, (*box)->isChecked());
            else if (auto* text = std::get_if<QORPicCombo*>(&setting.control))
                ini.WriteString(kEnvelopeSection, setting.key, (*text)->Text());
        }
        state->WriteFont(kEnvelopeSection, QStringLiteral("FontCombo"), FontCombo->Font()->Font(),
                         FontCombo->Font()->Color());
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Unable to save the envelope settings - ") + QString::fromUtf8(error.what()));
    }
}

void TEnvelopeSetup::CloseButtonClick(QObject*)
{
    SaveData(SettingsFileName);
    SetModalResult(mrOk);
}

void TEnvelopeSetup::LabelButtonClick(QObject*) { RP->OnPrint = [this](QObject* sender) { PrintLabels(sender); }; }

void TEnvelopeSetup::PrintLabels(QObject*) {}

void TEnvelopeSetup::EnvelopeButtonClick(QObject*)
{
    // The routine is chosen anew at each click, so one assigned by an earlier click is replaced
    // before the engine runs.
    if (AllServicesCheckBox->isChecked())
        RP->OnPrint = [this](QObject* sender) { PrintEnvelopes(sender); };
    else
        RP->OnPrint = [this](QObject* sender) { PrintEnvelope(sender); };
    // Without a printer, whose own paper the user would have set up for envelopes, the dialog
    // opens on the No. 10 envelope the case's envelope prints on, not on the letter paper the
    // engine starts with; the paper before comes back afterwards.
    std::optional<Com10EnvelopePaper> envelope;
    // The optional belongs to the whole method, not to this branch: the envelope paper lasts
    // through the dialog and the printing, and its destructor brings the earlier paper back on
    // leaving, also after an exception.
    if (!RP->PrinterInstalled())
        envelope.emplace();
    auto dialog = std::make_unique<TQORPrinterDialog>(this);
    dialog->SetReportSystem(RP);
    dialog->SetReportName(QStringLiteral("Envelope"));
    // Only an empty name is filled in; one already set on the engine is kept.
    if (RP->OutputFileName.isEmpty())
        RP->OutputFileName = DocumentsPdfFile(EnvelopeTitle());
    if (dialog->ShowModal() == mrOk)
        RP->Execute();
    // Must follow Execute, which prints with what the dialog has set, and is done after a
    // cancelled dialog too.
    dialog->RestoreOldSettingsTo(RP);
    dialog.reset();
    // The result is mrOk even when the dialog was cancelled, so it does not tell the caller
    // whether anything was printed.
    SetModalResult(mrOk);
}

// What a saved envelope is named after: its addressee, or all of them. A table without a name
// field is not asked for one, which would say the field is missing.
QString TEnvelopeSetup::EnvelopeTitle() const
{
    const TField* name = nullptr;
    // At Eof there is no current record to take a name from, and the general title is used.
    if (AddresseeTable && AddresseeTable->Active() && !AddresseeTable->Eof()) {
        name = AddresseeTable->FindField(AddresseeTable->FirstMiddleLastFieldName);
        if (!name)
            name = AddresseeTable->FindField(QStringLiteral("Name"));
    }
    // With either box checked the output may hold several addressees, so it is not named after the
    // current one.
    const bool one = !AllAddressesCheckBox->isChecked() && !AllServicesCheckBox->isChecked();
    if (!one || !name || name->AsString().trimmed().isEmpty())
        return QStringLiteral("Envelopes");
    // A field holding "  Doe " gives "Envelope Doe".
    return QStringLiteral("Envelope ") + name->AsString().trimmed();
}

void TEnvelopeSetup::PrintReturnAddress()
{
    if (!ReturnAddressTable || !ReturnAddressCheckBox->isChecked())
        return;
    // Must be a named local: it then lives until the method ends, whereas an unnamed temporary
    // would be gone before PrintAddress runs.
    const SaveActive keep(ReturnAddressTable, QorOpen);
    RP->PrintAddress(float(ReturnAddressTop->Value()), float(ReturnAddressLeft->Value()), ReturnAddressTable, false,
                     false);
}

void TEnvelopeSetup::PrintEnvelope(QObject*)
{
    if (!AddresseeLoopTable || !AddresseeTable) {
        qor::ui().ShowMessage(QStringLiteral("Programmer error in Print Envelope: missing table"));
        return;
    }
    TBaseReport* report = RP->BaseReport();
    if (!report)
        return;
    // The dialog has had RP in hand since BuildEngine chose landscape, so the orientation is set
    // again before anything is printed.
    RP->Orientation(poLandscape);
    RP->SetFont(&FontCombo->Font()->Font());
    QORTable& loop = *AddresseeLoopTable;
    const bool allAddressees = AllAddressesCheckBox->isChecked();
    // A single envelope is printed for the record the loop table stands on, so the caller's
    // position picks the addressee. If the table is still at Eof after First, it is empty and
    // nothing is printed.
    if (allAddressees || loop.Eof())
        loop.First();
    while (!loop.Eof()) {
        PrintReturnAddress();
        // The address is taken from AddresseeTable while the loop moves AddresseeLoopTable. The
        // two must be the same table or move together, or each envelope would bear the same
        // address.
        RP->PrintAddress(float(AddressTop->Value()), float(AddressLeft->Value()), AddresseeTable, false, false);
        // Leaving before Next keeps the loop table on the record just printed.
        if (!allAddressees)
            break;
        loop.Next();
        // A page is started only when another record follows: three addressees take two page
        // breaks, and no blank page comes last.
        if (!loop.Eof())
            report->NewPage();
    }
    // Brings the table back from its end. PrintEnvelopes tests its Eof before starting a page, and
    // a table left there could cost the break between two master records.
    if (allAddressees)
        loop.First();
}

// A master loop without a "DeceasedName" field cannot be walked, and without the addressee
// tables there is nothing to print: either way one run, and the loop ends.
void TEnvelopeSetup::PrintEnvelopes(QObject* sender)
{
    TDataSet* master = AddresseeMasterLoop;
    if (master)
        master->First();
    // The test stands at the end, so PrintEnvelope also runs once without a master or with an
    // empty one.
    do {
        PrintEnvelope(sender);
        if (!master || !AddresseeLoopTable || !AddresseeTable || !master->FindField(QStringLiteral("DeceasedName")))
            return;
        master->Next();
        // A page is started only for a master record that has addressees. Where the loop table
        // follows the master, with records A, B and C and none for B, moving to B starts no page,
        // B prints nothing, and moving to C starts the second page.
        if (!master->Eof() && !AddresseeLoopTable->Eof() && RP->BaseReport())
            RP->BaseReport()->NewPage();
    } while (!master->Eof());
}
