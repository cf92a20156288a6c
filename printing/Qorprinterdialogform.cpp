/*
 * Builds the printer selection dialog in code and connects it to a report engine. The constructor
 * creates the groups of controls, and FormShow then lays them out, makes an engine if none was
 * given, fills the printer lists and reads the saved settings. Picks of printer, tray and paper go
 * to the engine at once, while OK saves the settings and copies them to the engine as a whole.
 * PrinterSetup is the engine's way in: it binds itself to a new dialog, runs it modally and
 * reports whether OK closed it.
 */
#include "printing/Qorprinterdialogform.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorradiogroup.h"
#include "data/Datapaths.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorsystem.h"
#include "foundation/SupportTelephone.h"
#include "platform/component/ClassRegistry.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorreportsystem.h"
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <memory>

namespace {

constexpr int kPrinterDialogGap = 8;
// Room left under the button group. The constructor and FormShow both add it when they set the
// form's height, so the two agree.
constexpr int kPrinterDialogBottomSpace = 48;
constexpr int kPrinterDialogInitialWidth = 328;
// GetMediaTypes cuts longer names to this many characters.
constexpr int kMediaNameLength = 64;

// The bytes of what() are read as UTF-8, so letters outside ASCII come through only if the thrower
// encoded them that way.
QString PrinterDialogMessage(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The advice after a failed step of choosing a printer: when showing the form, and when the
// user chose another printer.
QString PrinterDialogPersistAdvice()
{
    return QStringLiteral("\nTry reselecting the printer, then hit okay. If this persists, call tech support, ")
           + qor::SupportTelephone() + QStringLiteral(", with this message on the screen.");
}

QString PrinterDialogRecurAdvice()
{
    return QStringLiteral("\nTry reselecting the printer, then hit okay. If the problem recurs, call tech support, ")
           + qor::SupportTelephone() + QStringLiteral(", with this message on the screen.");
}

QFont PrinterDialogReportFont(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // Sized in points, unlike the form's own font, because this is a font for the report and not
    // for the screen: 10 points are 10 * 96 / 72, about 13 pixels at 96 dpi.
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QLabel* PrinterDialogLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QRadioButton* PrinterDialogRadio(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

TwwDBComboBox* PrinterDialogCombo(QWidget* parent, const char* name, QRect geometry, bool sorted)
{
    auto* combo = new TwwDBComboBox(parent);
    combo->SetName(QLatin1String(name));
    combo->setGeometry(geometry);
    combo->SetSorted(sorted);
    return combo;
}

// Limits of 0 and 0: none.
TwwDBSpinEdit* PrinterDialogSpin(QWidget* parent, const char* name, QRect geometry, double value, double step,
                                 double minimum = 0, double maximum = 0)
{
    auto* spin = new TwwDBSpinEdit(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setGeometry(geometry);
    spin->SetIncrement(step);
    spin->SetMaxValue(maximum);
    spin->SetMinValue(minimum);
    spin->SetValue(value);
    return spin;
}

TwwDBSpinEdit* PrinterDialogPageSpin(QWidget* parent, const char* name, QRect geometry)
{
    // Starts at 1, steps by 1 and is limited to 1 through 999. The picture mask below takes one
    // required and two optional digits, which matches that upper limit.
    TwwDBSpinEdit* spin = PrinterDialogSpin(parent, name, geometry, 1, 1, 1, 999);
    spin->SetPictureMask(QStringLiteral("#[#][#]"));
    return spin;
}

TwwDBSpinEdit* PrinterDialogOffsetSpin(QWidget* parent, const char* name, QRect geometry)
{
    // Starts at 0 and moves by 0.1 between -20 and 20, so an offset can go either way.
    return PrinterDialogSpin(parent, name, geometry, 0, 0.1, -20, 20);
}

QORFontComboDlg* PrinterDialogFontCombo(QWidget* parent, const char* name, const QString& text, QRect geometry,
                               const QFont& font)
{
    auto* combo = new QORFontComboDlg(parent);
    combo->SetName(QLatin1String(name));
    combo->setGeometry(geometry);
    combo->SetText(text);
    const TFont initial(font, QColor(Qt::black));
    combo->SetFont(&initial);
    return combo;
}

BusyButton* PrinterDialogButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* button = new BusyButton(parent, caption);
    button->SetName(QLatin1String(name));
    // Only the left edge differs between the buttons. With lefts of 10, 110 and 210 and a width of
    // 92 there are 8 pixels between neighbours, and the last one ends at 302 inside the 312 wide
    // button group.
    button->setGeometry(left, 12, 92, 30);
    return button;
}

// The codes 1, 2, 3 of the buttons, tested in that order so that the last checked one wins;
// 0 when none is checked.
int PrinterDialogJustification(std::initializer_list<const QRadioButton*> buttons)
{
    // With left, center and right passed and center checked, the test succeeds at position 2, so 2
    // comes back. Neither caller passes its Manual button, so a manual choice gives 0.
    int code = 0;
    int position = 0;
    for (const QRadioButton* button : buttons) {
        ++position;
        if (button->isChecked())
            code = position;
    }
    return code;
}

}  // namespace

// Construction --------------------------------------------------------------------------------

TQORPrinterDialog::TQORPrinterDialog(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("QORPrinterDialog"));
    SetCaption(QStringLiteral("Printer Selection"));
    QFont font(QStringLiteral("MS Sans Serif"));
    // The controls stand at fixed pixel positions, so the form's font is sized in pixels too. A
    // size in points would grow with the screen's dpi and outrun the widths given to the labels.
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);
    try {
        // Needed before SetReportName below, which puts the path of this file into the caption.
        SettingsFileName = SettingsFileNameFor(GetComputer());
        // The order of the builders matters. This one creates PrinterSettingsGroup, which the next
        // two use as the parent of their controls and BuildButtonGroup uses as the anchor for its
        // position.
        BuildDestinationAndPrinter();
        BuildPagesAndDuplex();
        BuildFeedGroups();
        BuildMarginsGroup();
        BuildFontsGroup();
        BuildLabelGroup();
        BuildButtonGroup();
        FormStateIni = new QorFormStateIni(this);
        FormStateIni->SetName(QStringLiteral("FormStateIni"));
        qor::NotifyLoadedTree(this);
        AllowPreview = true;
        PreviewButton->setChecked(true);
        // Replaces the caption set at the top with the settings file's path, followed by this
        // name, until a caller gives the report's own name.
        SetReportName(QStringLiteral("Default Settings"));
        resize(kPrinterDialogInitialWidth, Bottom(ButtonGroup) + kPrinterDialogBottomSpace);
        // The optional groups start hidden. PrinterSetup turns margins and fonts on as the engine
        // asks, and PlaceOptionalGroups reads the flags when the form is shown.
        for (QWidget* group : {static_cast<QWidget*>(MarginsGroup), static_cast<QWidget*>(FontsGroup),
                               static_cast<QWidget*>(FeedGroup), static_cast<QWidget*>(LabelGroup)})
            qor::SetVisibleFlag(group, false);
        qor::SetVisibleFlag(IniTest, qor::ui().DebuggerAttached());
        LabelCombo->SetItemIndex(0);
        // The combo's handler is tied to activated, which follows a user's pick, so the lock that
        // goes with the first entry has to be applied by hand.
        LockLabelEdits();
        PrinterCombo->setFocus();
    } catch (const std::exception& error) {
        // The exception ends here, so the caller still gets a dialog object, but the steps after
        // the failing one have not run.
        ShowFailure(QStringLiteral("Printer ini dialog constructor - "), error);
    }
}

TQORPrinterDialog::~TQORPrinterDialog() = default;

QString TQORPrinterDialog::SettingsFileNameFor(const QString& computer)
{
    // A computer called DESK4 gets DESK4.ini; without a computer name the file is Default.ini.
    // Machines that share a data directory thus keep separate settings as long as their names
    // differ.
    return (computer.isEmpty() ? QStringLiteral("Default") : computer) + QStringLiteral(".ini");
}

QString TQORPrinterDialog::SettingsFilePath() const { return InLocalDataDir(SettingsFileName); }

void TQORPrinterDialog::BuildDestinationAndPrinter()
{
    PrinterSettingsGroup = new QORGroupBox(this);
    PrinterSettingsGroup->SetName(QStringLiteral("PrinterSettingsGroup"));
    PrinterSettingsGroup->setGeometry(8, 8, 332, 520);
    QWidget* group = PrinterSettingsGroup;
    PreviewButton = PrinterDialogRadio(group, "PreviewButton", QStringLiteral("Pre&view"), {12, 20, 92, 22});
    PrinterButton = PrinterDialogRadio(group, "PrinterButton", QStringLiteral("&Printer"), {108, 20, 92, 22});
    PdfButton = PrinterDialogRadio(group, "PdfButton", QStringLiteral("PDF"), {204, 20, 92, 22});
    // A click on a destination chooses it, also a click on the one already chosen, which the
    // buttons would otherwise let go of, leaving OK to send the report where it went last.
    for (QRadioButton* destination : {PreviewButton, PrinterButton, PdfButton})
        connect(destination, &QRadioButton::clicked, this, [destination] { destination->setChecked(true); });
    PrinterLabel = PrinterDialogLabel(group, "PrinterLabel", QStringLiteral("Printer"), {12, 52, 88, 24});
    PrinterCombo = PrinterDialogCombo(group, "PrinterCombo", {104, 52, 196, 24}, true);
    TrayLabel = PrinterDialogLabel(group, "TrayLabel", QStringLiteral("Tray"), {12, 82, 88, 24});
    TrayCombo = PrinterDialogCombo(group, "TrayCombo", {104, 82, 196, 24}, true);
    PaperLabel = PrinterDialogLabel(group, "PaperLabel", QStringLiteral("Paper Size"), {12, 112, 88, 24});
    PaperCombo = PrinterDialogCombo(group, "PaperCombo", {104, 112, 196, 24}, true);
    MediaTypeLabel = PrinterDialogLabel(group, "MediaTypeLabel", QStringLiteral("Media Type"), {12, 142, 88, 24});
    // Left unsorted, so the entries keep the order in which GetMediaTypes added them and index 0,
    // chosen by PrinterComboChange, is the first type the device named.
    MediaTypeCombo = PrinterDialogCombo(group, "MediaTypeCombo", {104, 142, 196, 24}, false);
    // Covers the place of the printer and tray rows, which run from 52 to 106 (82 + 24), the same
    // span as 52 + 54 here. ShowPrinterPresence shows either this text or those rows, so they do
    // not overlap.
    NoPrinterLabel = PrinterDialogLabel(group, "NoPrinterLabel",
                                        QStringLiteral("No printer is installed: reports are saved as PDF files."),
                                        {12, 52, 288, 54});
    NoPrinterLabel->setWordWrap(true);
    NoPrinterLabel->hide();
    // Only a pick from the list counts as the user's choice; texts set from code or the file
    // do not re-target the engine.
    connect(PrinterCombo, &QComboBox::activated, this, [this] { PrinterComboChange(PrinterCombo); });
    connect(TrayCombo, &QComboBox::activated, this, [this] { TrayComboChange(TrayCombo); });
    connect(PaperCombo, &QComboBox::activated, this, [this] { PaperComboChange(PaperCombo); });
    connect(MediaTypeCombo, &QComboBox::activated, this, [this] { MediaTypeComboChange(MediaTypeCombo); });
}

void TQORPrinterDialog::BuildPagesAndDuplex()
{
    QWidget* group = PrinterSettingsGroup;
    FromPageLabel = PrinterDialogLabel(group, "FromPageLabel", QStringLiteral("From Page"), {12, 174, 96, 18});
    FromPageEdit = PrinterDialogPageSpin(group, "FromPageEdit", {12, 194, 80, 24});
    ToPageLabel = PrinterDialogLabel(group, "ToPageLabel", QStringLiteral("To Page"), {112, 174, 96, 18});
    ToPageEdit = PrinterDialogPageSpin(group, "ToPageEdit", {112, 194, 80, 24});
    CopiesLabel = PrinterDialogLabel(group, "CopiesLabel", QStringLiteral("# of Copies"), {212, 174, 96, 18});
    CopiesEdit = PrinterDialogPageSpin(group, "CopiesEdit", {212, 194, 80, 24});
    DuplexGroup = new QORRadioGroup(group);
    DuplexGroup->setObjectName(QStringLiteral("DuplexGroup"));
    DuplexGroup->setGeometry(12, 226, 288, 96);
    // The order is a contract: SetDuplex and GetDuplex translate the positions 0, 1 and 2, and
    // PrinterComboChange selects 0 to force simplex.
    DuplexGroup->SetItems({QStringLiteral("Simplex"), QStringLiteral("Duplex Horizontal"),
                           QStringLiteral("Duplex Vertical")});
}

void TQORPrinterDialog::BuildFeedGroups()
{
    // Sits inside PrinterSettingsGroup, below the duplex choice. When this group stays hidden,
    // PlaceOptionalGroups shortens the parent to end above it.
    FeedGroup = new QGroupBox(QStringLiteral(" Paper Feed "), PrinterSettingsGroup);
    FeedGroup->setObjectName(QStringLiteral("FeedGroup"));
    FeedGroup->setGeometry(12, 330, 140, 160);
    HorizontalManual = PrinterDialogRadio(FeedGroup, "HorizontalManual", QStringLiteral("Manual"), {8, 20, 124, 22});
    HorizontalLeft = PrinterDialogRadio(FeedGroup, "HorizontalLeft", QStringLiteral("Left"), {8, 44, 124, 22});
    HorizontalCenter = PrinterDialogRadio(FeedGroup, "HorizontalCenter", QStringLiteral("Center"), {8, 68, 124, 22});
    HorizontalRight = PrinterDialogRadio(FeedGroup, "HorizontalRight", QStringLiteral("Right"), {8, 92, 124, 22});
    HorizontalOffsetLabel = PrinterDialogLabel(FeedGroup, "HorizontalOffsetLabel", QStringLiteral("Offset"), {8, 124, 50, 22});
    HorizontalManualOffset = PrinterDialogOffsetSpin(FeedGroup, "HorizontalManualOffset", {60, 122, 72, 24});
    // Gives GetFeedJustification the code 2 until the user or the saved settings choose otherwise.
    HorizontalCenter->setChecked(true);
    // All four buttons are connected, not just Manual, because a click on one of the others has to
    // disable the offset again.
    for (QRadioButton* button : {HorizontalManual, HorizontalLeft, HorizontalCenter, HorizontalRight})
        connect(button, &QRadioButton::clicked, this, [this, button] { HorizontalManualClick(button); });

    VerticalFeedBox = new QORGroupBox(PrinterSettingsGroup);
    VerticalFeedBox->SetName(QStringLiteral("VerticalFeedBox"));
    VerticalFeedBox->setTitle(QStringLiteral(" Vertical Adjustment "));
    VerticalFeedBox->setGeometry(160, 330, 164, 160);
    VerticalManual = PrinterDialogRadio(VerticalFeedBox, "VerticalManual", QStringLiteral("Manual"), {8, 20, 124, 22});
    VerticalLeading = PrinterDialogRadio(VerticalFeedBox, "VerticalLeading", QStringLiteral("Leading"), {8, 44, 124, 22});
    VerticalCentered = PrinterDialogRadio(VerticalFeedBox, "VerticalCentered", QStringLiteral("Centered"), {8, 68, 124, 22});
    VerticalTrailing = PrinterDialogRadio(VerticalFeedBox, "VerticalTrailing", QStringLiteral("Trailing"), {8, 92, 124, 22});
    VerticalOffsetLabel = PrinterDialogLabel(VerticalFeedBox, "VerticalOffsetLabel", QStringLiteral("Offset"), {8, 124, 50, 22});
    VerticalManualOffset = PrinterDialogOffsetSpin(VerticalFeedBox, "VerticalManualOffset", {60, 122, 72, 24});
    // Gives GetVerticalJustification the code 1 as its starting point.
    VerticalLeading->setChecked(true);
    for (QRadioButton* button : {VerticalManual, VerticalLeading, VerticalCentered, VerticalTrailing})
        connect(button, &QRadioButton::clicked, this, [this, button] { VerticalManualClick(button); });

    IniTest = PrinterDialogLabel(PrinterSettingsGroup, "IniTest", QStringLiteral("no ini"), {12, 496, 140, 18});
}

void TQORPrinterDialog::BuildMarginsGroup()
{
    MarginsGroup = new QORGroupBox(this);
    MarginsGroup->SetName(QStringLiteral("MarginsGroup"));
    MarginsGroup->setTitle(QStringLiteral(" Report Margins "));
    MarginsGroup->setGeometry(0, 0, 288, 150);
    // Each row carries the address of the dialog's own pointer, so the loop below can create the
    // edit and store it in the right member. A new margin needs a row here and more height in the
    // group.
    const struct {
        const char* name;
        const char* label;
        TwwDBSpinEdit** edit;
    } rows[] = {{"MarginTop", "Top Margin", &MarginTop},
                {"MarginLeft", "Left Margin", &MarginLeft},
                {"MarginRight", "Right Margin", &MarginRight},
                {"MarginBottom", "Bottom Margin", &MarginBottom}};
    int top = 24;
    for (const auto& row : rows) {
        // The label is first created under its caption as object name and then renamed after its
        // edit, for example MarginTopLabel beside MarginTop.
        PrinterDialogLabel(MarginsGroup, row.label, QLatin1String(row.label), {12, top, 116, 24})
            ->setObjectName(QLatin1String(row.name) + QStringLiteral("Label"));
        *row.edit = PrinterDialogSpin(MarginsGroup, row.name, {132, top, 80, 24}, 0.5, 0.05);
        top += 30;
    }
}

void TQORPrinterDialog::BuildFontsGroup()
{
    FontsGroup = new QGroupBox(QStringLiteral(" Report Fonts "), this);
    FontsGroup->setObjectName(QStringLiteral("FontsGroup"));
    FontsGroup->setGeometry(0, 0, 288, 130);
    // The fonts the reports were laid out with: 13 and 11 pixels high on a 96 dpi screen.
    TitleFontCombo = PrinterDialogFontCombo(FontsGroup, "TitleFontCombo", QStringLiteral("Title Font"),
                                   {12, 24, 264, 28}, PrinterDialogReportFont(10, true));
    ColumnHeaderCombo = PrinterDialogFontCombo(FontsGroup, "ColumnHeaderCombo", QStringLiteral("Column Headers"),
                                      {12, 58, 264, 28}, PrinterDialogReportFont(8, true));
    DataFontCombo = PrinterDialogFontCombo(FontsGroup, "DataFontCombo", QStringLiteral("Report Data"),
                                  {12, 92, 264, 28}, PrinterDialogReportFont(8, false));
}

void TQORPrinterDialog::BuildLabelGroup()
{
    LabelGroup = new QGroupBox(QStringLiteral(" Label Settings "), this);
    LabelGroup->setObjectName(QStringLiteral("LabelGroup"));
    LabelGroup->setGeometry(0, 0, 288, 236);
    LabelFontCombo = PrinterDialogFontCombo(LabelGroup, "LabelFontCombo", QStringLiteral("Font"), {12, 22, 264, 28},
                                   PrinterDialogReportFont(10, true));
    LabelCombo = new QORDBComboBox(LabelGroup);
    LabelCombo->SetName(QStringLiteral("LabelCombo"));
    LabelCombo->setGeometry(12, 56, 264, 26);
    LabelCombo->SetStyle(csDropDownList);
    // The order is fixed by the code that reads the index: 0 and 1 pick a row of the presets in
    // LabelComboChange, and 2 makes LockLabelEdits open the edits.
    LabelCombo->SetItemTexts({QStringLiteral("3 x 10"), QStringLiteral("2 x 3"), QStringLiteral("Custom")});
    connect(LabelCombo, &QComboBox::activated, this, [this] { LabelComboChange(LabelCombo); });
    PrinterDialogLabel(LabelGroup, "HorizontalLabel", QStringLiteral("Horizontal"), {110, 88, 84, 18});
    PrinterDialogLabel(LabelGroup, "VerticalLabel", QStringLiteral("Vertical"), {200, 88, 84, 18});
    PrinterDialogLabel(LabelGroup, "LabelCountLabel", QStringLiteral("# of Labels"), {12, 108, 94, 24});
    // The two counts are limited to 1 through 100, so neither can be set to zero labels. The
    // offsets, intervals and paper sizes further down have no limits.
    LabelsWide = PrinterDialogSpin(LabelGroup, "LabelsWide", {110, 108, 80, 24}, 3, 1, 1, 100);
    LabelsHigh = PrinterDialogSpin(LabelGroup, "LabelsHigh", {200, 108, 80, 24}, 10, 1, 1, 100);
    PrinterDialogLabel(LabelGroup, "LabelOffsetLabel", QStringLiteral("Offset"), {12, 138, 94, 24});
    LabelXOffset = PrinterDialogSpin(LabelGroup, "LabelXOffset", {110, 138, 80, 24}, 0.5, 0.05);
    LabelYOffset = PrinterDialogSpin(LabelGroup, "LabelYOffset", {200, 138, 80, 24}, 0.8, 0.05);
    PrinterDialogLabel(LabelGroup, "LabelIntervalLabel", QStringLiteral("Interval"), {12, 168, 94, 24});
    LabelXInterval = PrinterDialogSpin(LabelGroup, "LabelXInterval", {110, 168, 80, 24}, 2.75, 0.05);
    LabelYInterval = PrinterDialogSpin(LabelGroup, "LabelYInterval", {200, 168, 80, 24}, 1.0, 0.05);
    LabelPaperSizeLabel = PrinterDialogLabel(LabelGroup, "LabelPaperSizeLabel", QStringLiteral("Paper Size"), {12, 198, 94, 24});
    LabelPaperWidth = PrinterDialogSpin(LabelGroup, "LabelPaperWidth", {110, 198, 80, 24}, 8.5, 1);
    LabelPaperHeight = PrinterDialogSpin(LabelGroup, "LabelPaperHeight", {200, 198, 80, 24}, 11, 1);
    // The paper size stays out of sight, but its edits exist and LabelComboChange still writes the
    // preset's size into them.
    for (QWidget* hidden : {static_cast<QWidget*>(LabelPaperSizeLabel), static_cast<QWidget*>(LabelPaperWidth),
                            static_cast<QWidget*>(LabelPaperHeight)})
        qor::SetVisibleFlag(hidden, false);
}

void TQORPrinterDialog::BuildButtonGroup()
{
    ButtonGroup = new QORGroupBox(this);
    ButtonGroup->SetName(QStringLiteral("ButtonGroup"));
    // Placed from the bottom of PrinterSettingsGroup, which must therefore have its size by now.
    // PlaceOptionalGroups moves the buttons up again when it shortens that group.
    ButtonGroup->setGeometry(8, Bottom(PrinterSettingsGroup) + kPrinterDialogGap, 312, 52);
    OkButton = PrinterDialogButton(ButtonGroup, "OkButton", QStringLiteral("O&K"), 10);
    OkButton->SetModalResult(mrOk);
    OkButton->SetDefault(true);
    OkButton->OnClick = [this] { OkButtonClick(OkButton); };
    // Unlike its neighbours this button is given no modal result here, because the dialog is to
    // stay open after a test page.
    PrinterTestButton = PrinterDialogButton(ButtonGroup, "PrinterTestButton", QStringLiteral("Printer &Test"), 110);
    PrinterTestButton->OnClick = [this] { PrinterTestButtonClick(PrinterTestButton); };
    CancelButton = PrinterDialogButton(ButtonGroup, "CancelButton", QStringLiteral("&Cancel"), 210);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
    ButtonGroup->SetAlignHorz(haCenter);
}

void TQORPrinterDialog::ShowFailure(const QString& step, const std::exception& error)
{
    // Tells the user and returns normally. The callers go on with their next step after a failure,
    // so the message is the only trace of it here.
    qor::ui().ShowMessage(step + PrinterDialogMessage(error));
}

// Naming and simple settings ------------------------------------------------------------------

// The caption names the settings file the dialog reads and writes, so that a technician asked
// about a print's settings can tell which file and section hold them.
void TQORPrinterDialog::ShowSettingsFileCaption(bool withReportName)
{
    // For a report named Invoices the caption is the full path, then " - Invoices"; without the
    // name it is the path alone.
    SetCaption(withReportName ? SettingsFilePath() + QStringLiteral(" - ") + ReportName : SettingsFilePath());
}

void TQORPrinterDialog::SetReportName(const QString& name)
{
    ReportName = name;
    // An empty name is stored, but the caption keeps what it showed before.
    if (!name.isEmpty())
        ShowSettingsFileCaption(true);
}

void TQORPrinterDialog::SetAllowPreview(bool allow)
{
    AllowPreview = allow;
    PreviewButton->setEnabled(allow);
    // A disabled Preview must not remain the destination, so the choice moves to the printer, also
    // when PDF was chosen. Allowing preview again later leaves the destination as it is.
    if (!allow)
        PrinterButton->setChecked(true);
}

void TQORPrinterDialog::SetDuplex(TDuplex duplex)
{
    switch (duplex) {
    case dupSimplex: DuplexGroup->SetItemIndex(0); break;
    case dupHorizontal: DuplexGroup->SetItemIndex(1); break;
    case dupVertical: DuplexGroup->SetItemIndex(2); break;
    }
}

TDuplex TQORPrinterDialog::GetDuplex() const
{
    switch (DuplexGroup->ItemIndex()) {
    case 1: return dupHorizontal;
    case 2: return dupVertical;
    // Covers index 0 and also the case in which nothing is selected, so callers get a valid duplex
    // mode in either case.
    default: return dupSimplex;
    }
}

int TQORPrinterDialog::GetFeedJustification() const
{
    return PrinterDialogJustification({HorizontalLeft, HorizontalCenter, HorizontalRight});
}

int TQORPrinterDialog::GetVerticalJustification() const
{
    return PrinterDialogJustification({VerticalLeading, VerticalCentered, VerticalTrailing});
}

// Showing -------------------------------------------------------------------------------------

void TQORPrinterDialog::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow for those would read the saved settings again over what the user
    // has changed.
    if (!event->spontaneous())
        FormShow(this);
}

void TQORPrinterDialog::PlaceOptionalGroups()
{
    // The visible flags are read rather than the widgets' actual visibility, since the groups'
    // owner may not have been asked to show them until just before this call.
    const bool margins = qor::VisibleFlag(MarginsGroup);
    const bool fonts = qor::VisibleFlag(FontsGroup);
    if (margins || fonts || qor::VisibleFlag(LabelGroup)) {
        // The label and margins groups are given the same place to the right of the printer
        // settings. The fonts go below the margins, or take that place themselves when the margins
        // are hidden.
        PositionRight(LabelGroup, PrinterSettingsGroup, kPrinterDialogGap);
        PositionRight(MarginsGroup, PrinterSettingsGroup, kPrinterDialogGap);
        if (margins)
            PositionBelow(FontsGroup, MarginsGroup, kPrinterDialogGap);
        else
            PositionRight(FontsGroup, PrinterSettingsGroup, kPrinterDialogGap);
        // MarginsGroup serves as the measure even when it is hidden: it has just been positioned,
        // and all three optional groups are created 288 wide, so its right edge holds for
        // whichever is shown. The left indent is repeated on the right.
        resize(RightSide(MarginsGroup) + PrinterSettingsGroup->x(), height());
    } else {
        // With no optional group the form is as wide as the printer settings with equal space on
        // both sides: 332 + 2 * 8 = 348.
        resize(PrinterSettingsGroup->width() + 2 * PrinterSettingsGroup->x(), height());
    }
    // DuplexGroup ends at 226 + 96 = 322, so the parent shrinks to about 330. That also cuts off
    // VerticalFeedBox, which starts at 330 and has no flag of its own tested here.
    if (!qor::VisibleFlag(FeedGroup)) {
        PrinterSettingsGroup->resize(PrinterSettingsGroup->width(), Bottom(DuplexGroup) + kPrinterDialogGap);
        // The centring set by BuildButtonGroup is given up first, so that it does not compete with
        // the position below PrinterSettingsGroup.
        ButtonGroup->SetAlignHorz(haNone);
        PositionBelowCentered(ButtonGroup, PrinterSettingsGroup, 0);
        // Has to follow the move of ButtonGroup, whose bottom edge it takes over.
        MatchBottom(FontsGroup, ButtonGroup);
    }
}

void TQORPrinterDialog::FormShow(QObject* sender)
{
    (void)sender;
    // Showing asks the same few questions of the printer system many times over.
    const TPrinterDevice::AnswersHeld held(qor::PrinterDevice());
    try {
        // The layout comes first because it depends only on the flags set by the caller, not on
        // the engine or a printer. An exception from it also skips the engine setup in this block.
        PlaceOptionalGroups();
        if (!ReportSystem) {
            // The name is kept in a local and set again after the engine is bound, so the dialog's
            // own report name stands whatever the binding does to it. The engine gets the dialog
            // as its owner.
            const QString name = ReportName;
            SetReportSystem(new QORReportSystem(this));
            SetReportName(name);
        }
        ReportSystem->SystemSetups.Exclude(ssAllowSetup);
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("Printer dialog Show() - "), error);
    }
    // Stands outside the block above because it catches its own failures. It runs even after a
    // failure there, and the lists must be filled before ReadData brings in the saved choices.
    ShowWithPrinters();
    // A destination the caller chose (no preview allowed, PrinterSetup for the printer) stands;
    // otherwise Preview is where a run goes until saved settings say more.
    if (AllowPreview && !PrinterButton->isChecked() && !PdfButton->isChecked())
        PreviewButton->setChecked(true);
    // PrinterComboChange fills this list too, but it returns early without an engine or a device.
    // Filling it here sets the enabled state in those cases as well.
    FillMediaTypes();
    ReadData();
    // Must come after ReadData, or a stored destination could replace the PDF choice made for a
    // machine without a printer.
    ShowPrinterPresence();
    // The height is set last because PlaceOptionalGroups may have moved the buttons up. The width
    // it chose is kept.
    resize(width(), Bottom(ButtonGroup) + kPrinterDialogBottomSpace);
    // What the user does next (another printer picked) asks again.
    openingAnswers_.reset();
}

// On a machine without a printer the dialog opens on the PDF destination, whatever the stored
// settings chose, and tells so in place of the printer and tray rows.
void TQORPrinterDialog::ShowPrinterPresence()
{
    // Without an engine there is nobody to ask, so the printer rows stay in view.
    const bool installed = !ReportSystem || ReportSystem->PrinterInstalled();
    for (QWidget* row : {static_cast<QWidget*>(PrinterLabel), static_cast<QWidget*>(PrinterCombo),
                         static_cast<QWidget*>(TrayLabel), static_cast<QWidget*>(TrayCombo)})
        qor::SetVisibleFlag(row, installed);
    qor::SetVisibleFlag(NoPrinterLabel, !installed);
    PrinterButton->setEnabled(installed);
    PrinterTestButton->setEnabled(installed);
    if (!installed)
        PdfButton->setChecked(true);
}

void TQORPrinterDialog::ShowWithPrinters()
{
    try {
        if (ReportSystem) {
            // The list returned for a null argument belongs to this method, and the unique_ptr
            // frees it even when filling the combo throws.
            std::unique_ptr<TStringList> printers(ReportSystem->GetPrinters(nullptr));
            PrinterCombo->SetItemTexts(printers->ToQStringList());
            PrinterCombo->SetSorted(true);
        }
        // Filling the combo from code does not raise activated, so the handler is called directly.
        // It points the engine at the printer shown and loads that printer's trays, papers and
        // media types.
        PrinterComboChange(PrinterCombo);
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Problem calling PrinterComboChange in printer dialog - ")
                              + PrinterDialogMessage(error) + PrinterDialogPersistAdvice());
    }
}

void TQORPrinterDialog::FillMediaTypes()
{
    TStringList names;
    // Asks by the printer's name in the combo, so the list fits the printer shown there. An empty
    // result clears the old entries and disables the row.
    GetMediaTypes(PrinterCombo->Text(), &names);
    MediaTypeCombo->SetItemTexts(names.ToQStringList());
    // A printer that names no media types (none does without its driver's list, and there is
    // none without a printer) leaves nothing to choose.
    const bool offered = MediaTypeCombo->ItemCount() > 0;
    MediaTypeCombo->setEnabled(offered);
    MediaTypeLabel->setEnabled(offered);
}

// Handlers ------------------------------------------------------------------------------------

void TQORPrinterDialog::PrinterComboChange(QObject* sender)
{
    (void)sender;
    if (!ReportSystem)
        return;
    // FormShow already holds the answers while it calls this, but a pick from the list arrives
    // without that hold, so the method takes one of its own.
    const TPrinterDevice::AnswersHeld held(qor::PrinterDevice());
    TPrinterDevice* device = ReportSystem->GetRPDevice();
    if (!device) {
        qor::ui().ShowMessage(QStringLiteral("RPDevice is NULL inside PrinterComboChange"));
        return;
    }
    // The printer has to be selected before anything else: the duplex, tray and paper questions
    // below are about the current printer. Each has its own try block, so a driver that fails on
    // one can still answer the others.
    ReportSystem->SetPrinterName(PrinterCombo->Text());
    try {
        const bool duplex = device->CanDuplex();
        // The group is put back to simplex before it is disabled. Otherwise a duplex choice made
        // for the previous printer would stay in a group the user can no longer change, and
        // GetDuplex would still return it.
        if (!duplex)
            DuplexGroup->SetItemIndex(0);
        DuplexGroup->setEnabled(duplex);
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Problem checking duplex support in PrinterComboChange - ")
                              + PrinterDialogMessage(error) + PrinterDialogRecurAdvice());
    }
    try {
        TStringList trays;
        ReportSystem->GetTrays(&trays);
        TrayCombo->SetItemTexts(trays.ToQStringList());
        // The text comes from the engine after the new list is in place, so the combo shows the
        // engine's tray for this printer and not the one picked for the last.
        TrayCombo->SetText(ReportSystem->GetTrayName());
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Problem setting tray name in PrinterComboChange - ")
                              + PrinterDialogMessage(error) + PrinterDialogRecurAdvice());
    }
    try {
        TStringList papers;
        ReportSystem->GetPapers(&papers);
        PaperCombo->SetItemTexts(papers.ToQStringList());
        PaperCombo->SetText(ReportSystem->GetPaperName());
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Problem setting paper name inside PrinterComboChange - ")
                              + PrinterDialogMessage(error) + PrinterDialogRecurAdvice());
    }
    FillMediaTypes();
    // Takes the first type, or clears the selection when the list is empty. Since this is not a
    // user's pick, MediaTypeComboChange does not run and the device is not told here.
    MediaTypeCombo->SetItemIndex(MediaTypeCombo->ItemCount() > 0 ? 0 : -1);
}

void TQORPrinterDialog::TrayComboChange(QObject* sender)
{
    (void)sender;
    if (ReportSystem)
        ReportSystem->SetTrayName(TrayCombo->Text());
}

void TQORPrinterDialog::PaperComboChange(QObject* sender)
{
    (void)sender;
    if (ReportSystem)
        ReportSystem->SetPaperName(PaperCombo->Text());
}

// The device keeps the media type by its name: the position in the list is not the driver's
// identifier of the type.
void TQORPrinterDialog::MediaTypeComboChange(QObject* sender)
{
    (void)sender;
    TPrinterDevice& device = qor::PrinterDevice();
    // No printer on the machine is an ordinary state and passes silently. A machine that has
    // printers while the device holds none is reported to the user instead.
    if (!device.AnyPrinterInstalled())
        return;
    if (!device.HasPrinter()) {
        qor::ui().ShowMessage(QStringLiteral("SomeDevice->DevMode: NULL"));
        return;
    }
    device.SelectMediaType(SelectedMediaType());
}

QString TQORPrinterDialog::SelectedMediaType() const
{
    const QString text = MediaTypeCombo->Text();
    // Text that is not one of the entries, such as a name left from another printer, becomes an
    // empty string, so the device is not handed a type missing from the current list.
    return MediaTypeCombo->ItemTexts().contains(text) ? text : QString();
}

void TQORPrinterDialog::LockLabelEdits()
{
    // Index 2 is the Custom entry. The presets lock the edits so that their numbers stay together,
    // and so does an empty selection with index -1.
    const bool custom = LabelCombo->ItemIndex() == 2;
    for (TwwDBSpinEdit* edit : {LabelsWide, LabelsHigh, LabelXOffset, LabelYOffset, LabelXInterval,
                                LabelYInterval, LabelPaperWidth, LabelPaperHeight})
        edit->setEnabled(custom);
}

void TQORPrinterDialog::LabelComboChange(QObject* sender)
{
    (void)sender;
    struct Preset {
        double wide, high, xOffset, yOffset, xInterval, yInterval, paperWidth, paperHeight;
    };
    // The rows follow the first two combo entries, since the item index is used directly as the
    // array index. Entry 1, "2 x 3", gives 2 wide, 3 high, offsets 1.75 and 2.0 and intervals 4.2
    // and 3.75.
    static constexpr Preset kLabelPresets[] = {{3, 10, 0.5, 0.75, 2.75, 1.0, 8.5, 11},
                                               {2, 3, 1.75, 2.0, 4.2, 3.75, 8.5, 11}};
    const int item = LabelCombo->ItemIndex();
    // Custom changes no values, so the user starts from the numbers of the entry chosen before.
    // The test also keeps -1 from indexing the array.
    if (item == 0 || item == 1) {
        const Preset& preset = kLabelPresets[item];
        LabelsWide->SetValue(preset.wide);
        LabelsHigh->SetValue(preset.high);
        LabelXOffset->SetValue(preset.xOffset);
        LabelYOffset->SetValue(preset.yOffset);
        LabelXInterval->SetValue(preset.xInterval);
        LabelYInterval->SetValue(preset.yInterval);
        LabelPaperWidth->SetValue(preset.paperWidth);
        LabelPaperHeight->SetValue(preset.paperHeight);
    }
    LockLabelEdits();
}

void TQORPrinterDialog::HorizontalManualClick(QObject* sender)
{
    (void)sender;
    // The offset belongs to the Manual choice alone. The state is read from the button and not
    // from the sender, so PrinterStateRestoreState can call this with any sender.
    HorizontalManualOffset->setEnabled(HorizontalManual->isChecked());
}

void TQORPrinterDialog::VerticalManualClick(QObject* sender)
{
    (void)sender;
    VerticalManualOffset->setEnabled(VerticalManual->isChecked());
}

void TQORPrinterDialog::PrinterStateRestoreState(QObject* sender)
{
    // Restoring sets the buttons from code, which raises no clicked signal. Both handlers are
    // therefore run by hand to bring the offset edits in line with the restored choice.
    HorizontalManualClick(sender);
    VerticalManualClick(sender);
    UnMinimize(this);
}

void TQORPrinterDialog::OkButtonClick(QObject* sender)
{
    (void)sender;
    // Saving comes before the copy to the engine, so a failure in CopySettingsTo does not cost the
    // user the settings just entered.
    SaveData();
    qor::BusyCursor busy;
    // Paints at once. A mere request to update would wait for the event loop, which does not run
    // again until this handler returns.
    repaint();
    IniTest->setText(QStringLiteral("stored in ini"));
    try {
        CopySettingsTo(ReportSystem);
    } catch (const std::exception& error) {
        ShowFailure(QStringLiteral("OkButton Error from CopySettingsTo - "), error);
    }
    // Reached after a failed copy as well: the user has seen the message, and the dialog still
    // ends with OK.
    SetModalResult(mrOk);
}

// The test page runs on the engine with this dialog's settings; afterwards the engine prints
// with its own handler again and no longer calls into the dialog, which may be gone by its
// next run.
void TQORPrinterDialog::PrinterTestButtonClick(QObject* sender)
{
    (void)sender;
    QORReportSystem* engine = ReportSystem;
    if (!engine)
        return;
    // The same copy as for OK, but without a call to SaveData, so trying out settings on a test
    // page does not by itself store them.
    CopySettingsTo(engine);
    const QORReportSystem::NotifyEvent savedOnPrint = engine->OnPrint;
    // Captures the engine and not the dialog, unlike the two hooks below, which call into the
    // dialog and so must be cleared after the run.
    engine->OnPrint = [engine](QObject* printing) { engine->PrinterTest(printing); };
    engine->OnPrinterTest2 = [this](QObject* printing) { PrinterTest2(printing); };
    engine->OnPrinterTest3 = [this](QObject* printing) { PrinterTest3(printing); };
    engine->Execute();
    engine->OnPrint = savedOnPrint;
    engine->OnPrinterTest2 = nullptr;
    engine->OnPrinterTest3 = nullptr;
}

void TQORPrinterDialog::PrinterTest2(QObject* sender) { (void)sender; }

void TQORPrinterDialog::PrinterTest3(QObject* sender)
{
    // The sender is expected to be the engine. The cast gives null for anything else, and the
    // engine has a base report only during a run; in both cases nothing is printed.
    auto* engine = qobject_cast<QORReportSystem*>(sender);
    TBaseReport* report = engine ? engine->BaseReport() : nullptr;
    if (!report)
        return;
    report->Print(QStringLiteral("PrinterTest3"));
    report->NewLine();
}

// Media types ---------------------------------------------------------------------------------

void GetMediaTypes(const QString& printer, TStringList* list)
{
    if (!list)
        return;
    // Cleared before the question is asked, so that each early return below leaves an empty list,
    // which FillMediaTypes takes as nothing to choose.
    list->Clear();
    QStringList names;
    try {
        names = qor::PrinterDevice().MediaTypesOf(printer);
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("GetMediaTypes: DeviceCapabilities - ") + PrinterDialogMessage(error));
        return;
    }
    // Only 2 to 99 names are taken. A single name offers no choice and counts as none, and 100 or
    // more are turned away as a whole, not cut short.
    if (names.size() <= 1 || names.size() >= 100)
        return;
    try {
        for (const QString& name : names) {
            // The name is cut to 64 characters first and then loses its trailing blanks, so
            // "Glossy  " is listed as "Glossy". Leading blanks stay, and a name of blanks is added
            // as an empty entry.
            QString cut = name.left(kMediaNameLength);
            while (!cut.isEmpty() && cut.back().isSpace())
                cut.chop(1);
            list->Add(cut);
        }
    } catch (const std::exception& error) {
        // Names added before the failure stay in the list, unlike a failed query above, which
        // leaves it empty.
        qor::ui().ShowMessage(QStringLiteral("GetMediaTypes - ") + PrinterDialogMessage(error));
    }
}

// The engine's own printer setup --------------------------------------------------------------

bool QORReportSystem::PrinterSetup(bool printer)
{
    // The dialog is destroyed when this method returns, so nothing the engine keeps may still call
    // into it afterwards. PrinterTestButtonClick clears its hooks for that reason.
    auto dialog = std::make_unique<TQORPrinterDialog>(this);
    // Bound before the dialog is shown; otherwise FormShow would create a second engine, and the
    // user's choices would go to that one.
    dialog->SetReportSystem(this);
    if (!ReportName.isEmpty())
        dialog->SetReportName(ReportName);
    // Both flags have to be set before ShowModal, because the layout is worked out from them while
    // the form is being shown.
    qor::SetVisibleFlag(dialog->MarginsGroup, ShowMarginsGroup);
    qor::SetVisibleFlag(dialog->FontsGroup, ShowFontsGroup);
    if (printer)
        dialog->PrinterButton->setChecked(true);
    // Any other way of closing the dialog gives false, but picks of printer, tray or paper made
    // before that have already reached this engine.
    return dialog->ShowModal() == mrOk;
}

namespace Qorprinterdialogform {
void Register() { qor::RegisterClasses<TQORPrinterDialog>(); }
}  // namespace Qorprinterdialogform
QOR_REGISTER_UNIT(Qorprinterdialogform::Register);
