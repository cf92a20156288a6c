/*
 * Builds the label sheet dialog in code and turns its spin edits into the grid that
 * PrintLabelSheets prints. Both ways to a printout, the Print button and an OK result in
 * MakeLabels, meet in PrintUnder, which lets the user choose printer settings and then executes
 * Report. The engine calls back into ReportPrint through OnPrint, and only there are the margins,
 * font and check boxes read, so a run uses the values the controls hold at that moment. LoopTable
 * and AddressTable are shared state that must be set before a run starts.
 */
#include "printing/Labelsetupform.h"
#include "controls/BusyButton.h"
#include "controls/Qorfilecombodlg.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorfontstring.h"
#include "data/Datapaths.h"
#include "data/QORTable.h"
#include "data/TableDiagnostics.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorpaths.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/Loadable.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportlabels.h"
#include "printing/Qorreportsystem.h"
#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kLabelSetupFilter = QStringLiteral("Labels & Lists|*.list");
const QString kLabelSetupExtension = QStringLiteral("*.list");

// Adds a caption and a spin edit side by side to the group, which owns both as their Qt parent;
// the returned pointer is borrowed. The caption's object name is derived from the edit's, so
// "LeftEdit" gets "LeftEditLabel". The range is set before the value, so a starting value such as
// 3 columns meets its limits of 1 to 10 already in place. Callers that give no range leave both
// limits at 0.
TwwDBSpinEdit* LabelSetupSpin(QWidget* group, const char* name, const QString& caption, int top, double value,
                              double step, double minimum = 0, double maximum = 0)
{
    auto* label = new QLabel(caption, group);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    label->setGeometry(10, top, 96, 22);
    auto* spin = new TwwDBSpinEdit(group);
    spin->setObjectName(QLatin1String(name));
    spin->setGeometry(110, top, 64, 22);
    spin->SetIncrement(step);
    spin->SetMinValue(minimum);
    spin->SetMaxValue(maximum);
    spin->SetValue(value);
    return spin;
}

}  // namespace

TLabelSetup::TLabelSetup(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("LabelSetup"));
    SetCaption(QStringLiteral("Label/List Setup"));
    SetCenteredOnScreen(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    setFont(font);
    resize(405, 338);
    BuildFileAndFont();
    BuildPageGroup();
    BuildLabelsGroup();
    BuildButtons();
    Report = new QORReportSystem(this);
    Report->setObjectName(QStringLiteral("Report"));
    // The engine has the form as its owner, and the callback captures the form, so the callback
    // relies on the form being alive during a run.
    Report->OnPrint = [this](QObject* sender) { ReportPrint(sender); };
    Report->Title->SetText(QStringLiteral("Untitled"));
    Report->Title->Font()->SetName(QStringLiteral("Arial"));
    SaveDialog.title = QStringLiteral("Save Settings");
    SaveDialog.filter = kLabelSetupFilter;
    SaveDialog.defaultExt = kLabelSetupExtension;
    // The save request and the file combo start in the same local data folder; change both
    // together.
    SaveDialog.folder = InLocalDataDir(QString());
    FileCombo->InitialDir = InLocalDataDir(QString());
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    // Called once the controls, the engine and FormStateIni have been created and named, so the
    // whole tree is in place when it is notified. A component added to the constructor belongs
    // above this call.
    qor::NotifyLoadedTree(this);
    FileCombo->setFocus();
}

TLabelSetup::~TLabelSetup() = default;

void TLabelSetup::BuildFileAndFont()
{
    FileCombo = new QORFileComboDlg(this);
    FileCombo->SetName(QStringLiteral("FileCombo"));
    FileCombo->setGeometry(12, 12, 380, 24);
    FileCombo->Filter = kLabelSetupFilter;
    FileCombo->DefaultExt = kLabelSetupExtension;
    FileCombo->OnChange = [this](QObject* sender) { FileComboChange(sender); };
    FontCombo = new QORFontComboDlg(this);
    FontCombo->SetName(QStringLiteral("FontCombo"));
    FontCombo->setGeometry(12, 44, 380, 24);
    FontCombo->SetShowFontName(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    const TFont initial(arial, QColor(Qt::black));
    FontCombo->SetFont(&initial);
    // The text is set by hand beside the font, so a different starting font or size has to be
    // changed in both places.
    FontCombo->SetText(QStringLiteral("Arial 8"));
    IncludeContact = new QCheckBox(QStringLiteral("Include Contact"), this);
    IncludeContact->setObjectName(QStringLiteral("IncludeContact"));
    IncludeContact->setGeometry(12, 76, 180, 22);
    IncludePhone = new QCheckBox(QStringLiteral("Include Phone"), this);
    IncludePhone->setObjectName(QStringLiteral("IncludePhone"));
    IncludePhone->setGeometry(208, 76, 180, 22);
}

void TLabelSetup::BuildPageGroup()
{
    PageGroupBox = new QORGroupBox(this);
    PageGroupBox->SetName(QStringLiteral("PageGroupBox"));
    PageGroupBox->setTitle(QStringLiteral(" Page "));
    PageGroupBox->setGeometry(12, 106, 186, 150);
    LeftEdit = LabelSetupSpin(PageGroupBox, "LeftEdit", QStringLiteral("Left Margin"), 22, 0, 0.1);
    RightEdit = LabelSetupSpin(PageGroupBox, "RightEdit", QStringLiteral("Right Margin"), 52, 0, 0.1);
    TopEdit = LabelSetupSpin(PageGroupBox, "TopEdit", QStringLiteral("Top Margin"), 82, 0, 0.1);
    BottomEdit = LabelSetupSpin(PageGroupBox, "BottomEdit", QStringLiteral("Bottom Margin"), 112, 0, 0.1);
}

void TLabelSetup::BuildLabelsGroup()
{
    LabelsGroupBox = new QORGroupBox(this);
    LabelsGroupBox->SetName(QStringLiteral("LabelsGroupBox"));
    LabelsGroupBox->setTitle(QStringLiteral(" Labels "));
    LabelsGroupBox->setGeometry(206, 106, 186, 150);
    // The lower limit of 1 for columns and rows matters because ReportPrint divides the page by
    // both numbers. The starting values give 3 x 11 = 33 labels to a sheet.
    ColumnsEdit = LabelSetupSpin(LabelsGroupBox, "ColumnsEdit", QStringLiteral("Columns"), 22, 3, 1, 1, 10);
    RowsEdit = LabelSetupSpin(LabelsGroupBox, "RowsEdit", QStringLiteral("Rows"), 52, 11, 1, 1, 30);
    LabelLeftEdit = LabelSetupSpin(LabelsGroupBox, "LabelLeftEdit", QStringLiteral("Left Margin"), 82, 0, 0.1);
    LabelTopEdit = LabelSetupSpin(LabelsGroupBox, "LabelTopEdit", QStringLiteral("Top Margin"), 112, 0, 0.1);
}

void TLabelSetup::BuildButtons()
{
    PrintButton = new BusyButton(this, QStringLiteral("&Print"));
    PrintButton->SetName(QStringLiteral("PrintButton"));
    PrintButton->setGeometry(12, 280, 120, 32);
    PrintButton->SetDefault(true);
    PrintButton->SetRestorePath(true);
    // The button's OnClick carries no sender, so the lambda passes the button itself to the
    // handler.
    PrintButton->OnClick = [this] { PrintButtonClick(PrintButton); };
    SaveDataButton = new TBitBtn(this);
    SaveDataButton->SetName(QStringLiteral("SaveDataButton"));
    SaveDataButton->SetCaption(QStringLiteral("&Save "));
    SaveDataButton->setGeometry(142, 280, 120, 32);
    SaveDataButton->OnClick = [this] { SaveDataButtonClick(SaveDataButton); };
    CloseButton = new BusyButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetKind(TBitBtn::bkClose);
    CloseButton->SetRestorePath(true);
    CloseButton->setGeometry(272, 280, 120, 32);
}

// MissingTableMsg returns true when the table is missing, hence the negations. The check stops at
// the first missing table, so the user sees one message even when both are absent.
bool TLabelSetup::TablesGiven(QORTable* loopTable, QORTable* addressTable) const
{
    return !MissingTableMsg(QStringLiteral("LoopTable in MakeLabels()"), loopTable)
           && !MissingTableMsg(QStringLiteral("AddressTable in MakeLabels()"), addressTable);
}

// The form keeps both pointers after this returns and does not own the tables, so they must
// outlive any later print from the same form.
void TLabelSetup::MakeLabels(QORTable* loopTable, QORTable* addressTable)
{
    if (!TablesGiven(loopTable, addressTable))
        return;
    // Set before showing, so that Print on the form prints these tables.
    LoopTable = loopTable;
    AddressTable = addressTable;
    if (ShowModal() == mrOk)
        PrintUnder(QStringLiteral("Location Labels"));
}

void TLabelSetup::PrintUnder(const QString& reportName)
{
    auto dialog = std::make_unique<TQORPrinterDialog>(this);
    dialog->SetReportSystem(Report);
    dialog->SetReportName(reportName);
    if (dialog->ShowModal() == mrOk)
        Report->Execute();
    // Has to follow Execute, because the run needs the settings chosen in the dialog. It is also
    // reached after a cancel, so one run's choices do not carry over to the next.
    dialog->RestoreOldSettingsTo(Report);
}

void TLabelSetup::PrintButtonClick(QObject*) { PrintUnder(QStringLiteral("Labels")); }

void TLabelSetup::SaveDataButtonClick(QObject*) {}

// Shows the chosen file without its folder. A bare name passes through ExtractFileName unchanged,
// so a repeated change event settles at the same text.
void TLabelSetup::FileComboChange(QObject*) { FileCombo->SetText(qor::ExtractFileName(FileCombo->Text())); }

void TLabelSetup::ReportPrint(QObject*)
{
    // Checked again here because the table fields are public and a print can start without going
    // through MakeLabels.
    if (!TablesGiven(LoopTable, AddressTable))
        return;
    TBaseReport* report = Report->BaseReport();
    if (!report)
        return;
    Report->SetFont(&FontCombo->Font()->Font());
    const float left = float(LeftEdit->Value());
    const float top = float(TopEdit->Value());
    QorLabelGrid grid;
    // Fractions are dropped, not rounded: 2.9 rows count as 2.
    grid.rows = int(std::trunc(RowsEdit->Value()));
    grid.columns = int(std::trunc(ColumnsEdit->Value()));
    // The pitch is the distance from one label to the next: the page less its two margins, shared
    // evenly. A width of 8.5 with margins of 0.25 and 3 columns gives 8 / 3, about 2.67. The label
    // margins take no part in it.
    grid.pitchX = float((report->PageWidth() - left - RightEdit->Value()) / grid.columns);
    grid.pitchY = float((report->PageHeight() - top - BottomEdit->Value()) / grid.rows);
    // The label margin shifts the whole grid, and the printer's unprintable edge sets the least
    // offset. With a page margin of 0, a label margin of 0.1 and a waste of 0.25, printing starts
    // at 0.25; the pitch stays as computed above.
    grid.originX = float(std::max<double>(left + LabelLeftEdit->Value(), report->GetLeftWaste()));
    grid.originY = float(std::max<double>(top + LabelTopEdit->Value(), report->GetTopWaste()));
    PrintLabelSheets(*Report, *LoopTable, grid, AddressTable, IncludeContact->isChecked(),
                     IncludePhone->isChecked());
}
