#pragma once
// The running report canvas. Everything is measured in inches from the paper's top-left
// corner; the canvas keeps a cursor on a current line whose height follows the current font,
// fonts and tab sets with stacks and numbered slots, a pen and a brush. Each page is recorded
// as a display list and handed to the sink when the page ends, so a long report holds only
// its current page.
#include "platform/graphics/TFontStyles.h"
#include "platform/graphics/TRect.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/TReportPen.h"
#include "platform/report/TReportSetup.h"
#include "platform/report/TTab.h"
#include "platform/rtl/TDateTime.h"
#include <QFont>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace qor {
class PageSink;
}

class TBaseReport {
public:
    TBaseReport(const TReportSetup& setup, qor::PageSink& sink);
    ~TBaseReport();
    TBaseReport(const TBaseReport&) = delete;
    TBaseReport& operator=(const TBaseReport&) = delete;

    // Geometry.
    double XDPI() const { return setup_.dpiX; }
    double YDPI() const { return setup_.dpiY; }
    double PageWidth() const { return page_.size.width(); }
    double PageHeight() const { return page_.size.height(); }
    double GetLeftWaste() const { return setup_.waste.left(); }
    double GetTopWaste() const { return setup_.waste.top(); }
    double GetRightWaste() const { return setup_.waste.right(); }
    double GetBottomWaste() const { return setup_.waste.bottom(); }
    TOrientation Orientation() const { return setup_.orientation; }
    // The paper, orientation and edges the canvas draws its next page on.
    const TReportSetup& Setup() const { return setup_; }
    // Applies from the current page on; an empty page takes it at once.
    void SetOrientation(TOrientation orientation);
    // Size code 0 is a custom size given in inches; other codes name a paper of their own
    // (Windows paper codes) and the width and height are then ignored.
    void SetPaperSize(int code, double width, double height);
    TRect CreateRect(double x1, double y1, double x2, double y2) const;   // canvas pixels

    // Margins of the canvas: Home and NewLine go back to them.
    double LeftMargin = 0;
    double TopMargin = 0;
    double RightMargin = 0;
    double BottomMargin = 0;
    // The share of its font's height that a boxed or shaded cell beginning a line keeps free
    // above and below its text; the font's own line leaves descenders on the bottom rule. 0
    // makes rows as tall as plain lines, for a layout that fixes how many rows a page holds.
    double CellPaddingShare = 0.15;

    int CurrentPage() const { return page_.number; }
    TDateTime StartDateTime() const { return started_; }

    // Cursor. Y stands for the line the anchor names (the baseline unless changed).
    double XPos() const { return x_; }
    void SetXPos(double x) { x_ = x; }
    double YPos() const;
    void SetYPos(double y);
    void GotoXY(double x, double y);
    TLineAnchor LineAnchor() const { return anchor_; }
    void SetLineAnchor(TLineAnchor anchor) { anchor_ = anchor; }
    void Home();
    void NewLine();
    void NewPage();

    // The current line and font, in inches.
    double GetLineHeight() const { return metrics_.lineHeight; }
    double AscentHeight() const { return metrics_.ascent; }
    double DescentHeight() const { return metrics_.descent; }
    double FontHeight() const { return metrics_.ascent + metrics_.descent; }
    double FontBaseline() const { return Baseline(); }
    double FontTop() const { return Baseline() - metrics_.ascent; }
    double FontBottom() const { return Baseline() + metrics_.descent; }
    double LineTop() const { return Baseline() - metrics_.ascent - metrics_.leading / 2; }
    double LineBottom() const { return LineTop() + metrics_.lineHeight; }
    double LineMiddle() const { return (LineTop() + LineBottom()) / 2; }
    // The space a boxed or shaded tab cell keeps between its text and its top and bottom
    // rules, in the current font; a line that starts with such a cell is that much taller
    // above and below, so a table's row takes the line height plus twice this.
    double CellPadding() const;
    // Measures the current font again; the line height always follows the font.
    void AdjustLine();

    // Fonts.
    const QFont& Font() const { return font_.font; }
    QColor FontColor() const { return font_.color; }
    void AssignFont(const QFont& font, const QColor& color);
    void AssignFont(const QFont& font) { AssignFont(font, font_.color); }
    void SetFont(const QString& name, double pointSize);
    void SetFontStyles(TFontStyles styles);
    void SetFontColor(const QColor& color) { font_.color = color; }
    double GetFontRotation() const { return font_.rotation; }
    void SetFontRotation(double degrees) { font_.rotation = degrees; }
    void PushFont();
    bool PopFont();
    bool SaveFont(int slot);
    bool RestoreFont(int slot);

    // Text at the cursor's line.
    double TextWidth(const QString& text) const;
    void Print(const QString& text);
    void PrintLn(const QString& text) { Print(text); NewLine(); }
    void PrintLeft(const QString& text, double x);
    void PrintCenter(const QString& text, double x);
    void PrintRight(const QString& text, double x);
    // Spreads the words over the width; a single word prints from x.
    void PrintBlock(const QString& text, double x, double width);
    void PrintXY(double x, double y, const QString& text);
    // Prints the document's text from the current line between left and right, starting new
    // pages as its lines reach the bottom margin; the cursor ends on the line after it.
    void PrintRichText(const QTextDocument& document, double left, double right);

    // Tabs, numbered from 1 by the callers.
    void SetTab(double position, TPrintJustify justify, double width, int margin, int boxLines,
                int shade);
    void ClearTabs();
    void ClearTab(int tab);
    int TabCount() const { return int(tabs_.size()); }
    TTab* GetTab(int tab);
    void PushTabs();
    bool PopTabs();
    bool SaveTabs(int slot);
    bool RestoreTabs(int slot);
    // Back to the first tab of the line without moving down.
    void ResetLineTabs() { tabIndex_ = 0; }
    // Prints into the next tab of the line: shade, text, then box lines; a line that has used
    // all its tabs prints at the cursor instead.
    void PrintTab(const QString& text);

    // Pen, brush and drawing.
    TReportPen& Pen() { return pen_; }
    TReportBrush& Brush() { return brush_; }
    void SetPen(const QColor& color, Qt::PenStyle style, int width);
    void SetBrush(const QColor& color, Qt::BrushStyle style);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(double x1, double y1, double x2, double y2);
    void Ellipse(double x1, double y1, double x2, double y2);
    // The part of the ellipse in the box from the ray through (x3, y3) counter-clockwise to the
    // ray through (x4, y4), both from the centre.
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Polygon(const std::vector<QPointF>& points);
    void PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& image);
    // A reversed rectangle (right left of left, bottom above top) mirrors the picture.
    void StretchDraw(const TRect& canvasRect, const QImage& image);
    // A recorded page stretched into a rectangle of the canvas; a rectangle reversed in both
    // directions turns it by 180 degrees. Text stays text: its fonts are scaled with the
    // page's height and its rotation turns with the page.
    void StretchDrawPage(const TRect& canvasRect, const qor::ReportPage& source);

    // Ends the last page and hands it on; false when the sink failed on any page.
    bool Finish();
    bool Failed() const { return failed_; }
    // Called with the page number each time a page starts.
    std::function<void(int)> OnPageStart;

private:
    struct FontState {
        QFont font;
        QColor color = QColor(Qt::black);
        double rotation = 0;
    };
    struct Metrics {
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double lineHeight = 0;
    };
    struct TabState {
        std::vector<TTab> tabs;
        size_t index = 0;
    };
    // Where the current line began and what it holds. Until something prints on a line that
    // NewLine or Home started, its baseline follows the font, so lines in different fonts meet
    // without a gap or an overlap, and the tab it would print into next, so that YPos says where
    // its first text goes. A boxed or shaded cell that begins a line pads it above and below,
    // and text and rules on neighbouring lines keep that much room from each other.
    struct LineState {
        double top = 0;          // the line above's bottom, or the top margin
        bool follows = false;    // the baseline follows the font and the next tab
        bool empty = true;       // nothing printed on it yet
        bool belowText = false;  // the line above printed text outside cells
        bool belowCell = false;  // the line above ended on a cell's bottom rule
        double padding = 0;      // this line's cell padding
    };

    void Measure();
    double AnchorOffset() const;
    void AddText(double x, const QString& text);
    void AddTextAt(QPointF baselineStart, const QString& text);
    QPointF AlongText(double distance) const;
    void AddShape(qor::ReportOpKind kind, const QRectF& rect);
    void AddLine(QPointF from, QPointF to);
    double Baseline() const;
    double SeatedBaseline(bool cell) const;
    bool NextTabOpensCell() const;
    void SettleLine();
    double CellTop() const { return LineTop() - line_.padding; }
    double CellBottom() const { return LineBottom() + line_.padding; }
    void ShadeTabCell(const TTab& tab);
    void DrawTabCell(const TTab& tab);
    void DeliverPage();
    void StartPage(int number);
    double PenInches() const;

    TReportSetup setup_;
    qor::PageSink& sink_;
    qor::ReportPage page_;
    TDateTime started_ = 0;
    bool failed_ = false;
    bool finished_ = false;

    double x_ = 0;
    double baseline_ = 0;
    LineState line_;
    TLineAnchor anchor_ = laBaseline;
    QPointF penPos_;

    FontState font_;
    Metrics metrics_;
    std::optional<qor::ReportTextMeasure> measure_;
    int pageFont_ = -1;                       // index of font_.font in the page's fonts
    std::vector<FontState> fontStack_;
    std::map<int, FontState> savedFonts_;

    std::vector<TTab> tabs_;
    size_t tabIndex_ = 0;
    std::vector<TabState> tabStack_;
    std::map<int, std::vector<TTab>> savedTabs_;

    TReportPen pen_;
    TReportBrush brush_;
};
