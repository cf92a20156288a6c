/*
 * Runs print jobs on top of TRvSystem and gives print handlers their page geometry, page breaks
 * and printer settings. Execute asks for an output file when one is wanted, wraps OnPrint so that
 * Home sets the canvas margins first, and puts the handler and renderer back afterwards. The
 * geometry methods read the running BaseReport and raise the report margins to the printer's
 * unprintable edges. The tray, paper and printer accessors fetch the device at each call, show
 * errors as messages and then return a neutral value. FillFromDevice fills the lists that tie tray
 * and paper names to their codes.
 */
#include "printing/Qorreportsystem.h"
#include <QFileInfo>
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "data/Datapaths.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorsystem.h"
#include "foundation/SupportTelephone.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TForm.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvRenderHTML.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QString Message(const std::exception& error) { return QString::fromUtf8(error.what()); }

QString ListAdvice()
{
    return QStringLiteral("\nTry reselecting the printer, the hit okay. Then close the program and "
                          "restart to see if the problem recurs. \nIf this fails, call tech support, ")
           + qor::SupportTelephone() + QStringLiteral(", with this message on the screen.");
}

void Show(const QString& text) { qor::ui().ShowMessage(text); }

}  // namespace

QString Duplex2Text(TDuplex duplex)
{
    switch (duplex) {
    case dupSimplex: return QStringLiteral("Simplex");
    case dupVertical: return QStringLiteral("Vert Duplex");
    case dupHorizontal: return QStringLiteral("Horz Duplex");
    }
    // A value outside the three cases gives an empty text, which Text2Duplex reads back as
    // simplex.
    return QString();
}

// Reverses Duplex2Text. The match is exact and case-sensitive, and any other text, an empty one
// included, falls back to simplex.
TDuplex Text2Duplex(const QString& text)
{
    if (text == QLatin1String("Vert Duplex"))
        return dupVertical;
    if (text == QLatin1String("Horz Duplex"))
        return dupHorizontal;
    return dupSimplex;
}

// Lifecycle ---------------------------------------------------------------------------------

QORReportSystem::QORReportSystem(QObject* owner) : TRvSystem(owner)
{
    Title = new QORFontString(this);
    Title->SetText(QStringLiteral("Untitled"));
}

QORReportSystem::~QORReportSystem() = default;

void QORReportSystem::Loaded()
{
    // A failure while loading is shown with the component's name and goes no further, so the
    // caller of Loaded carries on.
    try {
        TRvSystem::Loaded();
    } catch (const std::exception& error) {
        Show(Name() + QStringLiteral("::Loaded() - ") + Message(error));
    }
}

void QORReportSystem::SetAllTitles(const QString& title)
{
    TitleSetup = title;
    TitleStatus = title;
    TitlePreview = title;
    // ProposedPdfFile also builds its file name from this title when no output file name is set.
    SystemPrinter.Title = title;
    SystemPrinter.StatusText = QStringLiteral("System Printer's\nStatus Text");
}

// Packs a tray or paper code into the object slot of a string list. The result is a number in the
// shape of a pointer and must never be dereferenced or deleted; ObjectCode turns it back. Widening
// to intptr_t first keeps the sign, so negative codes survive the round trip.
QObject* QORReportSystem::CodeObject(int code)
{
    return reinterpret_cast<QObject*>(static_cast<intptr_t>(code));
}

int QORReportSystem::ObjectCode(const QObject* object)
{
    return int(reinterpret_cast<intptr_t>(object));
}

// Unit conversions --------------------------------------------------------------------------

// Without a running report there is no canvas to measure: conversions and areas give 0.
float QORReportSystem::CanvasXToInches(int pixels) const
{
    return BaseReport() ? float(pixels / BaseReport()->XDPI()) : 0;
}

float QORReportSystem::CanvasYToInches(int pixels) const
{
    return BaseReport() ? float(pixels / BaseReport()->YDPI()) : 0;
}

int QORReportSystem::InchesToCanvasX(float inches) const
{
    // Truncated toward zero, not rounded: at 300 dpi, 0.999 inches is 299.7 and gives 299.
    return BaseReport() ? int(std::trunc(BaseReport()->XDPI() * inches)) : 0;
}

int QORReportSystem::InchesToCanvasY(float inches) const
{
    return BaseReport() ? int(std::trunc(BaseReport()->YDPI() * inches)) : 0;
}

// 32-bit arithmetic as the canvas counts: the product first, the quotient truncated.
int QORReportSystem::TwipsToCanvasX(long twips) const
{
    // An inch has 1440 twips: at 300 dpi, 720 twips give 216000 / 1440 = 150 pixels. The product
    // has to fit 32 bits, which at 600 dpi allows up to 3579139 twips.
    return BaseReport() ? int32_t(int32_t(BaseReport()->XDPI()) * int32_t(twips)) / 1440 : 0;
}

int QORReportSystem::TwipsToCanvasY(long twips) const
{
    return BaseReport() ? int32_t(int32_t(BaseReport()->YDPI()) * int32_t(twips)) / 1440 : 0;
}

// Printable and report areas ----------------------------------------------------------------

float QORReportSystem::GetPrintableWidth() const
{
    const TBaseReport* report = BaseReport();
    if (!report)
        return 0;
    // The width is kept 0.01 inch short of the space between the unprintable edges: an 8.5 inch
    // page with 0.25 inch lost on each side gives 7.99. GetPrintableHeight does the same, while
    // GetPrintableBottom gives the edge itself.
    return float(report->PageWidth() - report->GetLeftWaste() - report->GetRightWaste() - 0.01);
}

float QORReportSystem::GetPrintableHeight() const
{
    const TBaseReport* report = BaseReport();
    if (!report)
        return 0;
    return float(report->PageHeight() - report->GetTopWaste() - report->GetBottomWaste() - 0.01);
}

float QORReportSystem::GetPrintableCenter() const
{
    return BaseReport() ? float(BaseReport()->GetLeftWaste() + BaseReport()->PageWidth() * 0.5) : 0;
}

float QORReportSystem::GetPrintableBottom() const
{
    return BaseReport() ? float(BaseReport()->PageHeight() - BaseReport()->GetBottomWaste()) : 0;
}

// A margin never undercuts the printer's unprintable edge; once raised it stays raised.
float QORReportSystem::ClampedMargin(float& margin, double waste)
{
    // The reference is to the margin member itself, so this getter helper changes state. A margin
    // of 0.25 with a waste of 0.4 becomes 0.4, and a later printer with a waste of 0.1 still gets
    // 0.4.
    if (BaseReport() && waste > margin)
        margin = float(waste);
    return margin;
}

float QORReportSystem::GetReportMarginLeft()
{
    return ClampedMargin(ReportMarginLeft, BaseReport() ? BaseReport()->GetLeftWaste() : 0);
}

float QORReportSystem::GetReportMarginRight()
{
    return ClampedMargin(ReportMarginRight, BaseReport() ? BaseReport()->GetRightWaste() : 0);
}

float QORReportSystem::GetReportMarginTop()
{
    return ClampedMargin(ReportMarginTop, BaseReport() ? BaseReport()->GetTopWaste() : 0);
}

float QORReportSystem::GetReportMarginBottom()
{
    return ClampedMargin(ReportMarginBottom, BaseReport() ? BaseReport()->GetBottomWaste() : 0);
}

float QORReportSystem::GetReportWidth()
{
    // Uses the clamped margins, so asking for the width can raise both side margins. An 8.5 inch
    // page with margins of 0.5 gives 7.5.
    return BaseReport() ? float(BaseReport()->PageWidth() - GetReportMarginRight() - GetReportMarginLeft()) : 0;
}

float QORReportSystem::GetReportHeight()
{
    return BaseReport() ? float(BaseReport()->PageHeight() - GetReportMarginBottom() - GetReportMarginTop()) : 0;
}

float QORReportSystem::GetReportCenter()
{
    return BaseReport() ? float(GetReportMarginLeft() + BaseReport()->PageWidth() * 0.5) : 0;
}

float QORReportSystem::GetReportLeft() { return GetReportMarginLeft(); }
// Left edge plus width comes to the page width less the right margin. Without a report the width
// is 0, so this equals the left edge; GetReportBottom works the same way from the top.
float QORReportSystem::GetReportRight() { return GetReportLeft() + GetReportWidth(); }
float QORReportSystem::GetReportTop() { return GetReportMarginTop(); }
float QORReportSystem::GetReportBottom() { return GetReportTop() + GetReportHeight(); }

// Running a report --------------------------------------------------------------------------

// The canvas's own margins follow the report area, so that its new lines start at the
// report's left edge; the line's top then sits on the report's top.
void QORReportSystem::Home()
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // The four margins have to be set before the canvas's own Home call, which positions by them.
    report->LeftMargin = GetReportLeft();
    report->TopMargin = GetReportTop();
    report->RightMargin = GetReportMarginRight();
    report->BottomMargin = GetReportMarginBottom();
    report->Home();
}

// Tells whether the given number of lines still fits above the bottom of the report area, without
// moving the position. Font is a number for RestoreFont, and 0 keeps the current font. Without a
// report the answer is false.
bool QORReportSystem::RoomForLines(int font, int lines)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return false;
    // Measured rather than moved, so that the line's next tab is kept as well.
    report->PushFont();
    if (font != 0)
        report->RestoreFont(font);
    // A negative line count is taken as 0. With the position at 10.0, three lines of 0.2 reach
    // 10.6, which does not fit a report bottom of 10.5; ending exactly on the bottom still fits.
    const double y = report->YPos() + std::max(0, lines) * report->GetLineHeight();
    report->PopFont();
    return y <= GetReportBottom();
}

// Starts a new page when the lines don't fit and returns true only then. False means either that
// there was room or that no report is running.
bool QORReportSystem::AutoPage(int font, int lines)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return false;
    report->PushFont();
    if (font != 0)
        report->RestoreFont(font);
    // The font is already selected here, so 0 makes RoomForLines measure with it.
    const bool room = RoomForLines(0, lines);
    if (!room) {
        report->NewPage();
        // Home runs while the measured font is still selected; the caller's font comes back only
        // after that.
        Home();
    }
    report->PopFont();
    return !room;
}

void QORReportSystem::Orientation(TOrientation orientation)
{
    // The setting is stored for the next run, and a report already running is switched as well.
    SystemPrinter.Orientation = orientation;
    if (BaseReport())
        BaseReport()->SetOrientation(orientation);
}

// Asks for the output file; false when the user cancelled. The file type the user chose
// (PDF first, HTML second) decides the renderer, whatever the name ends with.
bool QORReportSystem::AskOutputFile(std::unique_ptr<TRvRender>& renderer)
{
    qor::FileDialogRequest request;
    request.fileName = ProposedPdfFile();
    request.defaultExt = QStringLiteral("*.pdf");
    request.folder = QFileInfo(request.fileName).absolutePath();
    request.filter = TRvRenderPDF::FileFilter() + QStringLiteral(";;HTML (*.html)");
    request.filterIndex = 1;
    // Starts at 1 so that PDF is taken when the dialog leaves the choice untouched.
    int chosenFilter = 1;
    request.chosenFilter = &chosenFilter;
    QString chosen = request.fileName;
    const bool accepted = qor::ui().SaveFile(request, chosen);
    // The name is stored even after a cancel; Execute clears it again at its end.
    OutputFileName = chosen;
    if (chosenFilter == 2)
        renderer = std::make_unique<TRvRenderHTML>();
    else
        renderer = std::make_unique<TRvRenderPDF>();
    return accepted && !chosen.isEmpty();
}

// Picks the name offered in the save dialog. An empty output name gives one made from the title,
// or from "Report" without a title; an absolute name is kept; a relative one loses its folders, so
// "out/list.pdf" becomes "list.pdf" in the documents folder.
QString QORReportSystem::ProposedPdfFile() const
{
    if (OutputFileName.isEmpty())
        return DocumentsPdfFile(SystemPrinter.Title.isEmpty() ? QStringLiteral("Report") : SystemPrinter.Title);
    if (QFileInfo(OutputFileName).isAbsolute())
        return OutputFileName;
    return InDocumentsDir(QFileInfo(OutputFileName).fileName());
}

bool QORReportSystem::Execute()
{
    // Kept so that the caller's own renderer is back in place after a run that wrote to a file.
    TRvRender* const rememberedRender = RenderObject;
    std::unique_ptr<TRvRender> renderer;
    bool run = true;
    // Cleared first, so that after a cancelled or failed run it doesn't name the file of an
    // earlier one.
    WrittenFile.clear();
    if (OutputKind == 2) {
        run = AskOutputFile(renderer);
        // RenderObject only borrows the renderer. The local unique_ptr owns it and has to outlive
        // the base Execute call.
        RenderObject = renderer.get();
        DoNativeOutput = false;
    }
    // The canvas starts with the report area's margins, whatever the handler does first.
    const NotifyEvent handler = OnPrint;
    // The wrapper captures a copy of the caller's handler. Calling OnPrint from inside it would
    // call the wrapper itself without end.
    OnPrint = [this, handler](QObject* sender) {
        Home();
        if (handler)
            handler(sender);
    };
    // A cancelled file dialog leaves run false, so the base engine isn't started and Execute
    // returns false.
    const bool done = run && TRvSystem::Execute();
    // Has to come before OutputFileName is cleared below. It is set only for a finished run that
    // had a file renderer.
    if (done && renderer)
        WrittenFile = OutputFileName;
    // Without this the next Execute would wrap the wrapper, adding one more Home call with each
    // run.
    OnPrint = handler;
    // Must happen before the function returns, when the local renderer is destroyed and the
    // pointer would dangle.
    RenderObject = rememberedRender;
    // Set to true after every run, whatever it was before, so a caller who wants it false has to
    // set it again.
    DoNativeOutput = true;
    // An output name lasts for one run; without a new one, the next file dialog proposes a name
    // from the title.
    OutputFileName.clear();
    return done;
}

// Printer device ----------------------------------------------------------------------------

// The process has one printer device; it is asked for each time so that an engine never
// holds on to a device that has been replaced.
TPrinterDevice* QORReportSystem::GetRPDevice() const { return &qor::PrinterDevice(); }

// Whether the device is there and, when asked, has a printer whose settings can be read (the
// default printer when none is chosen yet); tells the user what is missing otherwise. A machine
// without any printer has nothing missing to tell: its reports go to files, and the printer
// dialog says so once.
bool QORReportSystem::DeviceReady(TPrinterDevice*& device, const QString& operation, bool checkDevMode)
{
    // The caller's pointer is filled before the checks, so only a true result says that it can be
    // used.
    device = GetRPDevice();
    if (!device) {
        Show(operation + QStringLiteral(": RPDevice is null"));
        return false;
    }
    // The default printer is selected only when the check is asked for and no printer is chosen,
    // so a getter that passes true can change the device's selection.
    if (checkDevMode && !device->HasPrinter() && !device->SelectDefaultPrinter()) {
        if (device->AnyPrinterInstalled())
            Show(operation + QStringLiteral(": RPDevice->DevMode is null"));
        return false;
    }
    return true;
}

bool QORReportSystem::PrinterInstalled() const
{
    const TPrinterDevice* device = GetRPDevice();
    return device && device->AnyPrinterInstalled();
}

short QORReportSystem::GetTrayNumber()
{
    TPrinterDevice* device = nullptr;
    try {
        if (!DeviceReady(device, QStringLiteral("GetTrayNumber"), true))
            return -1;
        // The code is narrowed to short, and -1 is what callers get when the device isn't ready or
        // reading fails.
        return short(device->Bin().Code);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during GetTrayNumber - ") + Message(error));
    }
    return -1;
}

void QORReportSystem::SetTrayNumber(short bin)
{
    TPrinterDevice* device = nullptr;
    try {
        if (DeviceReady(device, QStringLiteral("SetTrayNumber"), true))
            device->SelectBinCode(bin);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during SetTrayNumber - ") + Message(error));
    }
}

QString QORReportSystem::GetTrayName()
{
    TPrinterDevice* device = nullptr;
    int code = 0;
    try {
        if (!DeviceReady(device, QStringLiteral("GetTrayName"), true))
            return QString();
        code = device->Bin().Code;
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error in GetTrayName, dmDefaultSource - ") + Message(error));
        return QString();
    }
    // The device gives only a code; the name comes from the list that FillFromDevice filled.
    const int count = TrayList.Count();
    for (int i = 0; i < count; ++i) {
        // The try block sits inside the loop, so an entry that can't be read is reported and the
        // search goes on with the next one.
        try {
            if (ObjectCode(TrayList.Objects(i)) == code)
                return TrayList.Strings(i);
        } catch (const std::exception& error) {
            Show(QStringLiteral("Error during GetTrayName Strings[%1] of %2- ").arg(i).arg(count) + Message(error));
        }
    }
    // A code without a list entry is returned as digits, for example "7", so that the tray can
    // still be told apart.
    return QString::number(code);
}

void QORReportSystem::SetTrayName(const QString& name)
{
    TPrinterDevice* device = nullptr;
    try {
        // Passes false, so unlike SetTrayNumber this doesn't select a default printer first.
        if (DeviceReady(device, QStringLiteral("SetTrayName"), false))
            device->SelectBin(name);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during SetTrayName - ") + Message(error));
    }
}

QString QORReportSystem::GetPaperName()
{
    TPrinterDevice* device = nullptr;
    try {
        // The printer check is asked for only where a printer is installed. On a machine without
        // one, the paper can still be read and matched against the standard sizes.
        if (!DeviceReady(device, QStringLiteral("GetPaperName"), PrinterInstalled()))
            return QString();
        const int code = device->Paper().Code;
        for (int i = 0; i < PaperList.Count(); ++i)
            if (ObjectCode(PaperList.Objects(i)) == code)
                return PaperList.Strings(i);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during GetPaperName - ") + Message(error));
    }
    // Unlike GetTrayName, a code that isn't in the list gives an empty name, not its number.
    return QString();
}

void QORReportSystem::SetPaperName(const QString& name)
{
    TPrinterDevice* device = nullptr;
    try {
        if (DeviceReady(device, QStringLiteral("SetPaperName"), PrinterInstalled()))
            device->SelectPaper(name);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during SetPaperName - ") + Message(error));
    }
}

QString QORReportSystem::GetPrinterName()
{
    TPrinterDevice* device = nullptr;
    try {
        if (DeviceReady(device, QStringLiteral("GetPrinterName"), true))
            return device->PrinterName();
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during GetPrinterName - ") + Message(error));
    }
    return QString();
}

// Reads both lists afresh from the selected printer, each name with its code in the object slot.
// It uses the device without a null check, so callers make sure of one first.
void QORReportSystem::FillFromDevice()
{
    TPrinterDevice* device = GetRPDevice();
    TrayList.Clear();
    for (const TPrinterBin& bin : device->Bins())
        TrayList.AddObject(bin.Name, CodeObject(bin.Code));
    PaperList.Clear();
    for (const TPrinterPaper& paper : device->Papers())
        PaperList.AddObject(paper.Name, CodeObject(paper.Code));
}

// Without any printer installed, no printer is an ordinary state: only a printer asked for by
// name is missed, and the paper list holds the standard sizes.
void QORReportSystem::SetPrinterName(const QString& name)
{
    if (!PrinterInstalled()) {
        if (!name.isEmpty())
            Show(QStringLiteral("Can't find printer: ") + name);
        if (GetRPDevice())
            FillFromDevice();
        return;
    }
    if (name.isEmpty())
        Show(QStringLiteral("QORReportSystem::SetPrinterName - empty printer name"));
    TPrinterDevice* device = nullptr;
    try {
        // No printer has to be selected beforehand, since selecting one is the purpose of this
        // call.
        if (!DeviceReady(device, QStringLiteral("SetPrinterName"), false))
            return;
        if (device->Printers().isEmpty())
            Show(QStringLiteral("No list of installed printers found"));
        // The lists are refilled only after the printer was found; otherwise they keep their
        // former entries.
        if (device->SelectPrinter(name))
            FillFromDevice();
        else
            Show(QStringLiteral("Can't find printer: ") + name);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Error during SetPrinterName - ") + Message(error));
    }
}

// Appends the printer names to the given list without clearing it, unlike CopyDeviceList. For a
// null list a new one is made, which the caller then has to delete. The list is returned even
// after an error, with the names added so far.
TStringList* QORReportSystem::GetPrinters(TStringList* list)
{
    if (!list)
        list = new TStringList;
    TPrinterDevice* device = GetRPDevice();
    if (!device) {
        Show(QStringLiteral("Problem getting printer list: RPDevice is null"));
        return list;
    }
    try {
        for (const QString& printer : device->Printers())
            list->Add(printer);
    } catch (const std::exception& error) {
        Show(QStringLiteral("Problem collecting list of printers - ") + Message(error) + ListAdvice());
    }
    return list;
}

// Copies one of the lists read off the printer device into the caller's list; `what` names it
// in the messages ("tray", "paper").
TStringList* QORReportSystem::CopyDeviceList(const TStringList& source, TStringList* list, const QString& what)
{
    if (!list)
        list = new TStringList;
    // Cleared before the device is looked at, so an early return gives an empty list and no stale
    // entries. The caller's list must not be the source itself, which would be emptied here.
    list->Clear();
    if (!GetRPDevice()) {
        Show(QStringLiteral("Problem getting %1 list: RPDevice is null").arg(what));
        return list;
    }
    try {
        for (int i = 0; i < source.Count(); ++i)
            list->AddObject(source.Strings(i), source.Objects(i));
    } catch (const std::exception& error) {
        Show(QStringLiteral("Problem getting %1 list - ").arg(what) + Message(error) + ListAdvice());
    }
    return list;
}

TStringList* QORReportSystem::GetTrays(TStringList* list)
{
    return CopyDeviceList(TrayList, list, QStringLiteral("tray"));
}

TStringList* QORReportSystem::GetPapers(TStringList* list)
{
    return CopyDeviceList(PaperList, list, QStringLiteral("paper"));
}

// The unprintable edges of the selected printer on its paper, as a portrait page has them.
RectFloat QORReportSystem::GetWasteMargins()
{
    RectFloat waste;
    // Asking for the name can select the default printer, so it comes before the device is
    // examined.
    const QString printer = GetPrinterName();
    TPrinterDevice* device = GetRPDevice();
    if (!device || !device->Printers().contains(printer) || printer.isEmpty()) {
        if (PrinterInstalled())
            Show(QStringLiteral("Possible invaid printer name when getting margins: ") + printer);
        return waste;
    }
    // Portrait is asked for whatever orientation is set, so a landscape caller has to turn the
    // edges itself.
    const QMarginsF edges = device->Waste(poPortrait);
    waste.Top = float(edges.top());
    waste.Left = float(edges.left());
    waste.Bottom = float(edges.bottom());
    waste.Right = float(edges.right());
    return waste;
}

// Printer test page -------------------------------------------------------------------------

void QORReportSystem::PrintTestLine(const QString& text)
{
    TBaseReport* report = BaseReport();
    report->SetXPos(3.0);
    report->Print(text);
    report->NewLine();
}

void QORReportSystem::PrinterTest(QObject*)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    report->SetFont(QStringLiteral("Arial"), 10);
    // The font is set before Home, so that the first line is placed with that font's height.
    Home();
    for (int i = 0; i < 3; ++i)
        report->NewLine();
    // In this format nn stands for the minutes, as mm is the month.
    PrintTestLine(QStringLiteral("Printed: ") + FormatDateTime(QStringLiteral("hh:nn, mm/dd/yyyy"), qor::ui().Now()));
    PrintTestLine(QStringLiteral("Computer Name: ") + GetComputer());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 96 is printed.
    PrintTestLine(QStringLiteral("Screen PixelsPerInch: ") + QString::number(screen ? qRound(screen->logicalDotsPerInchY()) : 96));
    if (const TForm* form = GetMyForm(this)) {
        PrintTestLine(QStringLiteral("Font PixelsPerInch: ") + QString::number(form->logicalDpiY()));
        PrintTestLine(QStringLiteral("Form PixelsPerInch: ") + QString::number(form->logicalDpiY()));
    }
    report->NewLine();
    PrintTestLine(QStringLiteral("Printer Setup Information"));
    report->NewLine();
    PrintTestLine(QStringLiteral("Printer Name: ") + GetPrinterName());
    PrintTestLine(QStringLiteral("Tray Name: ") + GetTrayName());
    PrintTestLine(QStringLiteral("Paper: ") + GetPaperName());
    report->NewLine();
    TPrinterDevice* device = GetRPDevice();
    PrintTestLine(QStringLiteral("BaseReport"));
    PrintTestLine(QStringLiteral("printer: ") + device->PrinterName());
    report->NewLine();
    PrintTestLine(QStringLiteral("RPDev Direct"));
    PrintTestLine(QStringLiteral("title: ") + SystemPrinter.Title);
    PrintTestLine(QStringLiteral("device: ") + device->PrinterName());
    PrintTestLine(QStringLiteral("driver: "));
    PrintTestLine(QStringLiteral("output: ") + OutputFileName);
    PrintTestLine(QStringLiteral("device index: ") + QString::number(device->Printers().indexOf(device->PrinterName())));
    const auto twoPlaces = [](double value) { return QString::number(value, 'f', 2); };
    // The order is left, top, right, bottom, each in inches with two decimals.
    PrintTestLine(QStringLiteral("waste (LxTxRxB): ") + twoPlaces(report->GetLeftWaste()) + QLatin1Char('x')
                  + twoPlaces(report->GetTopWaste()) + QLatin1Char('x') + twoPlaces(report->GetRightWaste())
                  + QLatin1Char('x') + twoPlaces(report->GetBottomWaste()));
    report->SetXPos(3.0);
    if (OnPrinterTest2)
        OnPrinterTest2(this);
    // The first hook may have moved the position, so the second gets the 3 inch start again.
    report->SetXPos(3.0);
    if (OnPrinterTest3)
        OnPrinterTest3(this);
}

namespace Qorreportsystem {
void Register() { qor::RegisterComponents<QORReportSystem>(qor::palette::Qor); }
}  // namespace Qorreportsystem
QOR_REGISTER_UNIT(Qorreportsystem::Register);
