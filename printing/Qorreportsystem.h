#pragma once
// The print engine: a report system that measures and draws in inches. It adds the report
// area inside margins that never undercut the printer's unprintable edges, printer, tray and
// paper selection by name on the process's printer device, output to a PDF or HTML file chosen
// when the report runs, a printer test page, and the text, tab-column and drawing operations
// that the reports, labels, envelopes, the document designer and the stationery print with.
//
// Operations documented "while running" do nothing (and give 0, false or an empty text) when no
// report is running; the others expect to be called from OnPrint or code it calls.
#include "foundation/RectFloat.h"
#include "platform/report/TRvSystem.h"
#include "platform/rtl/TStringList.h"
#include <QColor>
#include <QFont>
#include <QImage>

class QTextDocument;
class QWidget;
class TBaseReport;
class QORTable;
class TDataSet;
class TField;
class TMemoField;
class TPrinterDevice;

// Which line of a text a y coordinate gives.
enum QorTextVertical { tvLineBottom = 0, tvLineMiddle = 1, tvBaseline = 2, tvLineTop = 3 };

// The duplex texts kept in stored settings and document files.
QString Duplex2Text(TDuplex duplex);
TDuplex Text2Duplex(const QString& text);

class QORFont;
class QORFontString;

class QORReportSystem : public TRvSystem {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(QObject* sender)>;

    explicit QORReportSystem(QObject* owner = nullptr);
    ~QORReportSystem() override;

    void Loaded() override;
    virtual void SaveOptions() {}
    virtual void RestoreOptions() {}
    void SetAllTitles(const QString& title);

    // Published. Title is owned: the title text and font the report subclasses print.
    QORFontString* Title = nullptr;
    NotifyEvent OnTitle;
    QWidget* StatusBar = nullptr;                  // borrowed

    // Set by code.
    QString ReportName;
    int OutputKind = 0;                            // 2: ask for a PDF or HTML file when running
    QString WrittenFile;                           // the file the last run wrote, when it asked for one
    int PagesInRun = 0;                            // when known (CountPages): headers say "Page: 1 of 2"
    bool ShowMarginsGroup = false;
    bool ShowFontsGroup = false;
    float ReportMarginLeft = 0;                    // inches from the page edges
    float ReportMarginRight = 0;
    float ReportMarginTop = 0;
    float ReportMarginBottom = 0;
    TStringList TrayList;                          // names, each with its bin code as object
    TStringList PaperList;                         // names, each with its paper code as object
    NotifyEvent OnPrinterTest2;
    NotifyEvent OnPrinterTest3;

    // Codes carried as the objects of TrayList and PaperList lines.
    static QObject* CodeObject(int code);
    static int ObjectCode(const QObject* object);

    // Unit conversions (running only).
    float CanvasXToInches(int pixels) const;
    float CanvasYToInches(int pixels) const;
    int InchesToCanvasX(float inches) const;
    int InchesToCanvasY(float inches) const;
    int TwipsToCanvasX(long twips) const;
    int TwipsToCanvasY(long twips) const;

    // Printable area (running only) and report area; the margin getters and the report's
    // left and top also work without a running report.
    float GetPrintableWidth() const;
    float GetPrintableHeight() const;
    float GetPrintableCenter() const;
    float GetPrintableBottom() const;
    float GetReportMarginLeft();
    float GetReportMarginRight();
    float GetReportMarginTop();
    float GetReportMarginBottom();
    float GetReportWidth();
    float GetReportHeight();
    float GetReportCenter();
    float GetReportLeft();
    float GetReportRight();
    float GetReportTop();
    float GetReportBottom();
    void SetReportWidth(float) {}
    void SetReportHeight(float) {}

    // Printer device.
    TPrinterDevice* GetRPDevice() const;
    // Whether the machine has any printer at all.
    bool PrinterInstalled() const;
    short GetTrayNumber();
    void SetTrayNumber(short bin);
    QString GetTrayName();
    void SetTrayName(const QString& name);
    QString GetPaperName();
    void SetPaperName(const QString& name);
    QString GetPrinterName();
    void SetPrinterName(const QString& name);
    // Appends the installed printers; a null list makes one the caller owns.
    TStringList* GetPrinters(TStringList* list);
    // Clears the list (a new one the caller owns when null) and copies TrayList / PaperList.
    TStringList* GetTrays(TStringList* list);
    TStringList* GetPapers(TStringList* list);
    RectFloat GetWasteMargins();

    // Running a report.
    void Home();
    bool RoomForLines(int font, int lines);
    bool AutoPage(int font, int lines);
    bool Execute();
    QString GetOutputFilename(const QString& name) const { return name; }
    void Orientation(TOrientation orientation);
    // An OnPrint handler printing the printer test page.
    void PrinterTest(QObject* sender);
    // Shows the printer dialog for this engine (with the Printer destination when printer is
    // true); true when it closed with OK, the settings then saved and copied in. Built with the
    // dialog, in its unit.
    bool PrinterSetup(bool printer);

    // Fonts and tab sets.
    void SetFont(const QFont* font);
    void SetFont(const QString& name, int size, bool bold);
    bool RestoreFont(int slot);
    bool NewFontSet(int slot, const QString& name, int size, bool bold);
    bool RestoreFontAndTabs(int fontSlot, int tabSet);
    void SetEvenTabs(int count, TPrintJustify justify, int boxLines);
    int CountTabs(int tabSet);
    void ChangeTab(TPrintJustify justify);
    void ChangeTab(int tab, TPrintJustify justify);
    void ChangeTab(int boxLines);
    void ChangeTab(int tab, int boxLines);
    void ChangeTab(TPrintJustify justify, int boxLines);
    void ChangeTab(int tab, TPrintJustify justify, int boxLines);
    void ChangeTabWidth(int tab, double width);
    bool NewTabSet(int from, int to, int boxLines);

    // Tab lines.
    void PrintTab(int font, const QString& text);
    // One line over the report width in the font's own font, justification and box lines; the
    // font and tab set are as before afterwards.
    void PrintUntabbedLine(const QString& text, const QORFont* font);
    void PrintTabNewLine(int font, const QString& text, bool autoPage);
    void PrintTabNewLine(int font, const TField* field, bool autoPage);
    void PrintTabNewLine(int font, const QString& label, const QString& value, bool autoPage);
    void PrintTabNewLine(int font, const QString& label, const TField* field, bool autoPage);
    void PrintTabNewLineOneCol(int font, int column, const QString& text, bool autoPage);
    void PrintTabEmptyLine();
    // Lays the field's values of the table's records across the tab columns, a line per tab set.
    void PrintTabList(int font, TDataSet* table, const TField* field);
    void PrintTabMoney(const TField* field);

    // Whole-width texts.
    void FullPageLeft(unsigned char boxLines, const QString& text);
    void FullPageCenter(unsigned char boxLines, const QString& text);
    void FullPageRight(unsigned char boxLines, const QString& text);
    void ReportWidthLeft(unsigned char boxLines, const QString& text);
    void ReportWidthCenter(unsigned char boxLines, const QString& text);
    void ReportWidthRight(unsigned char boxLines, const QString& text);
    void FullPageCenter(const QString& text);
    void FullPageRight(const QString& text);
    void NewLinePageCenter(const QString& text);

    // Headers and signatures.
    void PrintHeader(unsigned char boxLines, const QString& left, const QString& centre,
                     const QString& right, const QFont* font);
    void PrintHeaderPageDate(unsigned char boxLines, const QString& title, const QFont* font);
    void FullPageDateSignature(unsigned char boxLines);
    void ReportWidthDateSignature(unsigned char boxLines);

    // Blocks.
    float PrintStringsHeight(TStringList* lines, const QFont* font);
    void PrintStrings(TPrintJustify justify, double top, double left, double right,
                      TStringList* lines, const QFont* font);

    // The memo's RTF (or plain text) from the cursor's line between left and right; its pages
    // break at the bottom margin and the cursor ends on the line after it.
    void PrintRtfField(TPrintJustify justify, float left, float right, const TMemoField* field);
    void PrintRtfField(float x, float y, float width, TPrintJustify justify, const TMemoField* field);

    // Positioned text.
    void PrintNewLineAt(float x, const QString& text);
    void PrintNewLineAt(float x, const TField* field);
    void PrintAddress(float top, float left, QORTable* table, bool contact, bool phone);
    void PrintJustified(TPrintJustify justify, float width, const QString& text);
    void PrintXY(float x, float y, TPrintJustify justify, float width, int vertical,
                 const QString& text, const QFont* font);
    void PrintXY(float x, float y, const QString& text, const QFont* font);
    void PrintXY(float x, float y, int vertical, const QString& text, const QFont* font);
    void FillInBlank(float x, float y, float width, const QString& label, const QString& after,
                     const QString& value);
    float XDef(float x) const;
    float YDef(float y) const;
    // An invalid colour keeps the current one.
    void Print(float x, float y, const QString& text, const QColor& color);

    // Pictures.
    void PrintBitmapHeight(float x, float y, float height, const QImage* bitmap);
    void PrintBitmapStretch(RectFloat rect, const QImage* bitmap);
    void TileArea(RectFloat area, float tileHeight, const QImage* bitmap);
    void TileRow(RectFloat tile, RectFloat area, const QImage* bitmap);
    void PrintBitmapBestFit(RectFloat area, const QImage* bitmap);

    // Lines and boxes; pen widths are canvas pixels.
    void Line(float x, float y, float length, int pen);
    void LineVertical(float x, float y, float length, int pen);
    void HLineDashes(float x, float y, float length, float pen, float dash, float gap);
    void VLineDashes(float x, float y, float length, float pen, float dash, float gap);
    void LineText(float x, float y, float length, int pen, TPrintJustify justify, int vertical,
                  const QString& text, const QFont* font);
    void Box(float x, float y, float width, float height, int pen);
    void BoxText(float x, float y, float width, float height, int pen, TPrintJustify justify,
                 int vertical, const QString& text, const QFont* font);
    void BoxText(float x, float y, float width, float height, int pen, TPrintJustify justify,
                 float textX, const QString& text, const QFont* font);

    // Rectangles; the canvas keeps its pen and brush.
    void DrawRectangle(const TRect& rect, int pen, const QColor& color, Qt::PenStyle style);
    void ClearRectangle(float x1, float y1, float x2, float y2);
    void FillRectangle(const QColor& color, float x1, float y1, float x2, float y2);

    void LineBoxFontDemo(float x, float y);

private:
    float ClampedMargin(float& margin, double waste);
    bool DeviceReady(TPrinterDevice*& device, const QString& operation, bool checkDevMode);
    void FillFromDevice();
    TStringList* CopyDeviceList(const TStringList& source, TStringList* list, const QString& what);
    bool AskOutputFile(std::unique_ptr<TRvRender>& renderer);
    // In the documents folder, never the program folder: the output file a caller named with
    // its folder, else that name there, else one after the job's title.
    QString ProposedPdfFile() const override;
    void PrintOneTab(unsigned char boxLines, const QString& text, double position, double width,
                     TPrintJustify justify);
    void Dashes(float x, float y, float length, float pen, float dash, float gap, bool vertical);
    void PrintTestLine(const QString& text);
    QString PageText() const;
    QString PrintedText() const;
};
