/*
 * Records report pages as lists of drawing operations and passes each finished page to a sink.
 * Text goes through AddTextAt, which settles the current line and registers the font with the
 * page; shapes go through AddShape, which copies the pen and brush into the operation. Until a
 * line settles, its baseline is worked out from the line's top, the current font and the next tab,
 * so font changes must run Measure and a tab must be settled before the tab index moves on. Finish
 * has to be called to deliver the last page, and its result also covers failures on earlier pages.
 */
#include "platform/report/TBaseReport.h"
#include "platform/report/PageSink.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportRichText.h"
#include <QPageSize>
#include <QTextDocument>
#include <cmath>

namespace {

// Swaps the sides when the shape and the orientation disagree: 8.5 x 11 under poLandscape becomes
// 11 x 8.5, and a second call changes nothing. A square counts as not landscape, and swapping it
// has no effect.
QSizeF Oriented(QSizeF size, TOrientation orientation)
{
    const bool landscape = size.width() > size.height();
    if (landscape != (orientation == poLandscape))
        size.transpose();
    return size;
}

}  // namespace

TBaseReport::TBaseReport(const TReportSetup& setup, qor::PageSink& sink)
    : setup_(setup), sink_(sink), started_(Now())
{
    // The page size and the font metrics must be ready before StartPage, which copies the one and
    // sets up a line that depends on the other. The margins are still 0 and OnPageStart is still
    // unset here, so a caller that sets margins afterwards calls Home to move page 1's cursor to
    // them.
    setup_.pageSize = Oriented(setup_.pageSize, setup_.orientation);
    font_.font = qor::ReportFont(QStringLiteral("Arial"), 10);
    Measure();
    StartPage(1);
}

// Delivers nothing: a page that is still open is lost unless Finish ran first.
TBaseReport::~TBaseReport() = default;

// Geometry ---------------------------------------------------------------------------------

void TBaseReport::SetOrientation(TOrientation orientation)
{
    // The paper's unprintable edges turn with it.
    if (orientation != setup_.orientation)
        setup_.waste = qor::TurnedWaste(qor::PortraitWaste(setup_.waste, setup_.orientation), orientation);
    // Replaced after the edges are turned, because PortraitWaste needs the orientation they were
    // given in.
    setup_.orientation = orientation;
    setup_.pageSize = Oriented(setup_.pageSize, orientation);
    // A page that already holds operations keeps the size they were placed on; the new size then
    // starts with the next page.
    if (page_.ops.empty())
        page_.size = setup_.pageSize;
}

// An unknown paper code or a side that is not positive leaves the setup as it was. The size
// follows the current orientation, not the order of the arguments: a custom 4 x 6 under
// poLandscape becomes 6 x 4.
void TBaseReport::SetPaperSize(int code, double width, double height)
{
    QSizeF size(width, height);
    if (code != 0) {
        const QPageSize paper(QPageSize::id(code));
        if (!paper.isValid())
            return;
        size = paper.size(QPageSize::Inch);
    }
    if (size.width() <= 0 || size.height() <= 0)
        return;
    setup_.pageSize = Oriented(size, setup_.orientation);
    if (page_.ops.empty())
        page_.size = setup_.pageSize;
}

TRect TBaseReport::CreateRect(double x1, double y1, double x2, double y2) const
{
    // The casts cut toward zero, so 0.999 inch at 100 dots per inch gives 99, not 100.
    return TRect{int32_t(x1 * setup_.dpiX), int32_t(y1 * setup_.dpiY), int32_t(x2 * setup_.dpiX),
                 int32_t(y2 * setup_.dpiY)};
}

// Cursor -----------------------------------------------------------------------------------

double TBaseReport::AnchorOffset() const
{
    // Baseline cancels out of these differences, so the offset depends on the font alone. With
    // ascent 0.12, descent 0.03 and leading 0.02, the top is -0.13, the middle -0.045 and the
    // bottom +0.04 from the baseline.
    switch (anchor_) {
    case laLineTop: return LineTop() - Baseline();
    case laLineMiddle: return LineMiddle() - Baseline();
    case laLineBottom: return LineBottom() - Baseline();
    default: return 0;
    }
}

double TBaseReport::YPos() const { return Baseline() + AnchorOffset(); }

void TBaseReport::SetYPos(double y)
{
    const double baseline = y - AnchorOffset();
    // Putting the cursor back where it stood leaves it on the same line, padding and all.
    if (baseline == Baseline())
        return;
    // The fresh LineState has follows off, so the baseline now stays where it was put when the
    // font changes. The tab index is left alone; ResetLineTabs goes back to the first tab.
    baseline_ = baseline;
    line_ = LineState{};
}

void TBaseReport::GotoXY(double x, double y)
{
    x_ = x;
    SetYPos(y);
}

void TBaseReport::Home()
{
    // No baseline is stored: with follows set it is derived from the top margin when it is asked
    // for, so a font chosen after Home still fits under the margin.
    x_ = LeftMargin;
    line_ = LineState{};
    line_.top = TopMargin;
    line_.follows = true;
    tabIndex_ = 0;
}

void TBaseReport::NewLine()
{
    LineState next;
    // A line nothing printed on takes a plain line's height, whatever its next tab was.
    const double plainBottom = SeatedBaseline(false) - metrics_.ascent - metrics_.leading / 2 + metrics_.lineHeight;
    // Both heights use the font current at this call, even if the line's text was printed in
    // another one. CellBottom includes the padding the line was settled with, which is 0 for a
    // line without a leading cell.
    next.top = line_.follows ? plainBottom : CellBottom();
    next.follows = true;
    // An empty line sets neither flag, so the line after it needs no extra room from what stands
    // further up.
    next.belowText = !line_.empty && line_.padding == 0;
    next.belowCell = line_.padding > 0;
    line_ = next;
    x_ = LeftMargin;
    tabIndex_ = 0;
}

double TBaseReport::Baseline() const
{
    // While the line follows, this is recomputed on each call and moves with the font and the tab
    // index; SettleLine freezes it in baseline_.
    return line_.follows ? SeatedBaseline(NextTabOpensCell()) : baseline_;
}

// A line that begins with a boxed or shaded cell keeps its padding above the text, and as much
// again below text outside cells, which has no bottom rule of its own; any line keeps the
// padding below the bottom rule of a cell above it.
double TBaseReport::SeatedBaseline(bool cell) const
{
    // With the metrics 0.12, 0.03 and 0.02 and a share of 0.15, the padding is 0.0225. A cell row
    // with its top at 1.0 gets its baseline at 1.1525 and its rules at 1.0 and 1.215, and a row
    // below it starts on that same bottom rule. Below plain text the room doubles, which puts the
    // top rule 0.0225 under the text's line.
    double room = line_.belowCell ? CellPadding() : 0;
    if (cell)
        room = line_.belowText ? 2 * CellPadding() : CellPadding();
    return line_.top + room + metrics_.leading / 2 + metrics_.ascent;
}

bool TBaseReport::NextTabOpensCell() const
{
    if (tabIndex_ >= tabs_.size())
        return false;
    const TTab& tab = tabs_[tabIndex_];
    return tab.BoxLines != blNone || tab.Shade > 0;
}

// The first thing printed on a line fixes it where YPos said it was. A line that begins with a
// cell is padded below as well; one placed by SetYPos keeps its text there and has its top rule
// the padding above it.
void TBaseReport::SettleLine()
{
    // Later text shares the first text's baseline, whatever font it is in.
    if (!line_.empty)
        return;
    const bool cell = NextTabOpensCell();
    // Must be computed before follows is cleared, since Baseline returns baseline_ from then on.
    if (line_.follows)
        baseline_ = SeatedBaseline(cell);
    if (cell)
        line_.padding = CellPadding();
    line_.empty = false;
    line_.follows = false;
}

// Delivers the current page even when it is blank; Finish is where a blank last page is dropped.
void TBaseReport::NewPage()
{
    DeliverPage();
    StartPage(page_.number + 1);
}

void TBaseReport::StartPage(int number)
{
    page_ = qor::ReportPage();
    page_.number = number;
    page_.size = setup_.pageSize;
    // Font indexes belong to one page's font list, so the cached one is void on a new page. Fonts,
    // tabs, pen and brush themselves carry over.
    pageFont_ = -1;
    // Runs before the hook, so a page header printed there begins at the top margin and the
    // report's text goes on from where the hook leaves the cursor.
    Home();
    if (OnPageStart)
        OnPageStart(number);
}

void TBaseReport::DeliverPage()
{
    // Failure is permanent: once the sink refuses a page, later ones are dropped without being
    // offered, and the report can run to its end without checking each page.
    if (failed_) {
        page_.ops.clear();
        return;
    }
    if (!sink_.AddPage(std::move(page_)))
        failed_ = true;
}

// Can be called again: the last page is delivered once, and later calls just repeat the result.
// Page 1 is delivered even when blank, so an empty report still yields a page.
bool TBaseReport::Finish()
{
    if (!finished_) {
        finished_ = true;
        // A report that ends right after starting a page does not leave a blank last page.
        if (page_.number == 1 || !page_.ops.empty())
            DeliverPage();
    }
    return !failed_;
}

// Fonts ------------------------------------------------------------------------------------

void TBaseReport::Measure()
{
    // Every change of font_.font has to end here, or widths, line height and the page's font index
    // would still describe the old font. Colour and rotation need no new measuring, as each text
    // operation carries its own.
    measure_.emplace(font_.font);
    metrics_.ascent = measure_->Ascent();
    metrics_.descent = measure_->Descent();
    metrics_.leading = measure_->Leading();
    metrics_.lineHeight = metrics_.ascent + metrics_.descent + metrics_.leading;
    pageFont_ = -1;
}

double TBaseReport::CellPadding() const
{
    return CellPaddingShare * (metrics_.ascent + metrics_.descent);
}

void TBaseReport::AdjustLine() { Measure(); }

// Keeps the rotation, which is not part of the QFont.
void TBaseReport::AssignFont(const QFont& font, const QColor& color)
{
    font_.font = qor::ReportFont(font);
    font_.color = color;
    Measure();
}

void TBaseReport::SetFont(const QString& name, double pointSize)
{
    // Starts from a copy of the current font, so bold, italic and the like survive a change of
    // family and size. A size of 0 or less becomes 10 points.
    QFont font(font_.font);
    font.setFamilies({qor::MappedFontFamily(name)});
    font.setPointSizeF(pointSize > 0 ? pointSize : 10);
    font_.font = font;
    Measure();
}

void TBaseReport::SetFontStyles(TFontStyles styles)
{
    qor::SetFontStyles(font_.font, styles);
    Measure();
}

// The saved state includes colour and rotation, so PopFont brings those back as well.
void TBaseReport::PushFont() { fontStack_.push_back(font_); }

bool TBaseReport::PopFont()
{
    if (fontStack_.empty())
        return false;
    font_ = fontStack_.back();
    fontStack_.pop_back();
    Measure();
    return true;
}

bool TBaseReport::SaveFont(int slot)
{
    // Slots count from 1. Saving to a used slot overwrites it, and restoring leaves it filled for
    // further use.
    if (slot <= 0)
        return false;
    savedFonts_[slot] = font_;
    return true;
}

bool TBaseReport::RestoreFont(int slot)
{
    const auto found = savedFonts_.find(slot);
    if (found == savedFonts_.end())
        return false;
    font_ = found->second;
    Measure();
    return true;
}

// Text -------------------------------------------------------------------------------------

double TBaseReport::TextWidth(const QString& text) const
{
    return measure_->TextWidth(text);
}

void TBaseReport::AddText(double x, const QString& text)
{
    AddTextAt(QPointF(x, Baseline()), text);
}

// The offset that a distance along the text's direction makes on the page, y going down.
QPointF TBaseReport::AlongText(double distance) const
{
    // At 90 degrees a distance of 2 gives (0, -2), which is up the page.
    const double radians = font_.rotation * M_PI / 180.0;
    return QPointF(distance * std::cos(radians), -distance * std::sin(radians));
}

void TBaseReport::AddTextAt(QPointF baselineStart, const QString& text)
{
    // Empty text records nothing and leaves the line unsettled, so a cell printed next can still
    // pad it.
    if (text.isEmpty())
        return;
    // The caller has already read Baseline for its start point; settling gives the same value
    // because neither the font nor the tab index has changed in between.
    SettleLine();
    // Looked up once per font and page, so a run of texts in one font does not search the page's
    // list each time.
    if (pageFont_ < 0)
        pageFont_ = page_.FontIndex(font_.font);
    qor::ReportOp op;
    op.kind = qor::ReportOpKind::Text;
    // The rectangle carries just the start point on the baseline; its size is unused for text.
    op.rect = QRectF(baselineStart, QSizeF(0, 0));
    op.text = text;
    op.font = pageFont_;
    op.color = font_.color;
    op.angle = font_.rotation;
    page_.ops.push_back(std::move(op));
}

void TBaseReport::Print(const QString& text)
{
    AddText(x_, text);
    x_ += TextWidth(text);
}

void TBaseReport::PrintLeft(const QString& text, double x)
{
    x_ = x;
    Print(text);
}

// A turned text is centred or ended on the anchor along its own direction.
void TBaseReport::PrintCenter(const QString& text, double x)
{
    // Unturned text 2 inches wide centred on x = 4 starts at 3 and leaves the cursor at 5. At 90
    // degrees it starts 1 inch below the anchor instead, while the cursor still moves sideways.
    const double width = TextWidth(text);
    AddTextAt(QPointF(x, Baseline()) - AlongText(width / 2), text);
    x_ = x + width / 2;
}

void TBaseReport::PrintRight(const QString& text, double x)
{
    AddTextAt(QPointF(x, Baseline()) - AlongText(TextWidth(text)), text);
    x_ = x;
}

void TBaseReport::PrintBlock(const QString& text, double x, double width)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double wordsWidth = 0;
    for (const QString& word : words)
        wordsWidth += TextWidth(word);
    // With a single word, or words that leave no room for gaps, the text prints from x with its
    // own spaces and may run past the width.
    if (words.size() < 2 || wordsWidth >= width) {
        PrintLeft(text, x);
        return;
    }
    // Three words of 1.5 inches in a width of 6 leave 1.5 for two gaps of 0.75, so they start at
    // 0, 2.25 and 4.5 and the last one ends at 6.
    const double gap = (width - wordsWidth) / double(words.size() - 1);
    const QPointF start(x, Baseline());
    double along = 0;
    for (const QString& word : words) {
        AddTextAt(start + AlongText(along), word);
        along += TextWidth(word) + gap;
    }
    x_ = x + width;
}

void TBaseReport::PrintXY(double x, double y, const QString& text)
{
    GotoXY(x, y);
    Print(text);
}

void TBaseReport::PrintRichText(const QTextDocument& document, double left, double right)
{
    qor::PrintRichText(*this, document, left, right);
}

// Tabs -------------------------------------------------------------------------------------

void TBaseReport::SetTab(double position, TPrintJustify justify, double width, int margin,
                         int boxLines, int shade)
{
    TTab tab;
    // Resolved to a number now, so moving the left margin or changing the previous tab later does
    // not shift this one.
    if (position == TTab::AfterPrevious)
        position = tabs_.empty() ? LeftMargin : tabs_.back().Right();
    tab.Position = position;
    tab.Justify = justify;
    tab.Width = width;
    tab.Margin = margin;
    tab.BoxLines = boxLines & blAll;
    tab.Shade = std::clamp(shade, 0, 100);
    tabs_.push_back(tab);
}

void TBaseReport::ClearTabs()
{
    tabs_.clear();
    tabIndex_ = 0;
}

// Numbers outside the set are ignored, and the tabs after the removed one each move down a number.
void TBaseReport::ClearTab(int tab)
{
    if (tab >= 1 && tab <= TabCount())
        tabs_.erase(tabs_.begin() + (tab - 1));
}

TTab* TBaseReport::GetTab(int tab)
{
    // The pointer leads into the tab vector, so it must not be kept across calls that add, remove
    // or replace tabs.
    return tab >= 1 && tab <= TabCount() ? &tabs_[size_t(tab - 1)] : nullptr;
}

// Keeps the place within the line as well, so PopTabs resumes at the tab that was next;
// RestoreTabs starts again at the first.
void TBaseReport::PushTabs() { tabStack_.push_back({tabs_, tabIndex_}); }

bool TBaseReport::PopTabs()
{
    if (tabStack_.empty())
        return false;
    tabs_ = std::move(tabStack_.back().tabs);
    tabIndex_ = tabStack_.back().index;
    tabStack_.pop_back();
    return true;
}

bool TBaseReport::SaveTabs(int slot)
{
    if (slot <= 0)
        return false;
    savedTabs_[slot] = tabs_;
    return true;
}

bool TBaseReport::RestoreTabs(int slot)
{
    const auto found = savedTabs_.find(slot);
    if (found == savedTabs_.end())
        return false;
    tabs_ = found->second;
    tabIndex_ = 0;
    return true;
}

void TBaseReport::PrintTab(const QString& text)
{
    if (tabIndex_ >= tabs_.size()) {
        Print(text);
        return;
    }
    // A boxed or shaded cell fixes its line even when it stays empty.
    if (!text.isEmpty() || NextTabOpensCell())
        SettleLine();
    // Advances after SettleLine, which looks at the tab about to be printed; the other way round,
    // the next tab would decide this line's padding.
    const TTab tab = tabs_[tabIndex_++];
    // Pages paint in recorded order, so the shade goes in before the text and the box lines after
    // both.
    ShadeTabCell(tab);
    const double left = tab.Position + tab.MarginInches();
    const double right = tab.Right() - tab.MarginInches();
    switch (tab.Justify) {
    case pjCenter: PrintCenter(text, (left + right) / 2); break;
    case pjRight: PrintRight(text, right); break;
    case pjBlock: PrintBlock(text, left, right - left); break;
    default: PrintLeft(text, left); break;
    }
    DrawTabCell(tab);
    // The Print calls leave the cursor by the text's width; this puts it on the cell's right edge
    // for whatever prints after the last tab.
    x_ = tab.Right();
}

void TBaseReport::ShadeTabCell(const TTab& tab)
{
    if (tab.Shade <= 0)
        return;
    // Shade is a percentage of black: 20 gives grey level 204 and 100 gives 0.
    const int level = 255 - tab.Shade * 255 / 100;
    const TReportPen savedPen = pen_;
    const TReportBrush savedBrush = brush_;
    // Without a pen the fill gets no outline of its own. The caller's pen and brush are put back
    // below, as DrawTabCell still needs the pen.
    pen_.Style = Qt::NoPen;
    brush_ = TReportBrush{QColor(level, level, level), Qt::SolidPattern};
    AddShape(qor::ReportOpKind::Rectangle,
             QRectF(QPointF(tab.Position, CellTop()), QPointF(tab.Right(), CellBottom())));
    pen_ = savedPen;
    brush_ = savedBrush;
}

void TBaseReport::DrawTabCell(const TTab& tab)
{
    // PrintTab has settled the line by now if this cell has lines, so both edges include the
    // padding.
    const double top = CellTop();
    const double bottom = CellBottom();
    if (tab.BoxLines & blLeft) AddLine({tab.Position, top}, {tab.Position, bottom});
    if (tab.BoxLines & blRight) AddLine({tab.Right(), top}, {tab.Right(), bottom});
    if (tab.BoxLines & blTop) AddLine({tab.Position, top}, {tab.Right(), top});
    if (tab.BoxLines & blBottom) AddLine({tab.Position, bottom}, {tab.Right(), bottom});
}

// Drawing ----------------------------------------------------------------------------------

double TBaseReport::PenInches() const
{
    // Pen widths are in canvas dots: 3 at 300 dots per inch is 0.01 inch. A width of 0 or less is
    // recorded as 0.
    return pen_.Width <= 0 ? 0 : pen_.Width / setup_.dpiX;
}

void TBaseReport::SetPen(const QColor& color, Qt::PenStyle style, int width)
{
    pen_ = TReportPen{color, width, style};
}

void TBaseReport::SetBrush(const QColor& color, Qt::BrushStyle style)
{
    brush_ = TReportBrush{color, style};
}

// Drawing does not settle the text line, so NewLine still treats a line with nothing but shapes on
// it as empty.
void TBaseReport::AddShape(qor::ReportOpKind kind, const QRectF& rect)
{
    qor::ReportOp op;
    op.kind = kind;
    op.rect = rect;
    op.penColor = pen_.Color;
    op.penWidth = PenInches();
    op.penStyle = uint8_t(pen_.Style);
    op.brushColor = brush_.Color;
    // Lines and arcs enclose no area, so the current brush is left out of them.
    op.brushStyle = uint8_t(kind == qor::ReportOpKind::Line || kind == qor::ReportOpKind::Arc
                                ? Qt::NoBrush : brush_.Style);
    page_.ops.push_back(std::move(op));
}

void TBaseReport::AddLine(QPointF from, QPointF to)
{
    // Not normalised, so the corners keep the two ends in order: (3, 1) to (1, 2) is stored with
    // width -2.
    AddShape(qor::ReportOpKind::Line, QRectF(from, to));
}

// The pen position is separate from the text cursor, and a new page does not reset it.
void TBaseReport::MoveTo(double x, double y) { penPos_ = QPointF(x, y); }

void TBaseReport::LineTo(double x, double y)
{
    AddLine(penPos_, QPointF(x, y));
    penPos_ = QPointF(x, y);
}

void TBaseReport::Rectangle(double x1, double y1, double x2, double y2)
{
    AddShape(qor::ReportOpKind::Rectangle, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void TBaseReport::Ellipse(double x1, double y1, double x2, double y2)
{
    AddShape(qor::ReportOpKind::Ellipse, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

namespace {

// The angle of the ray from the centre through a point, counter-clockwise from the right,
// with y growing downwards on the page.
double RayAngle(QPointF centre, double x, double y)
{
    // The y difference is reversed so that a point straight above the centre gives 90 degrees, not
    // -90.
    return std::atan2(centre.y() - y, x - centre.x()) * 180.0 / M_PI;
}

void ArcAngles(const QRectF& box, double x3, double y3, double x4, double y4, double& start,
               double& span)
{
    const QPointF centre = box.center();
    start = RayAngle(centre, x3, y3);
    span = RayAngle(centre, x4, y4) - start;
    // Brings the span above 0 and up to 360: from 90 to 0 degrees the difference of -90 becomes
    // 270, and two equal rays give the whole ellipse.
    while (span <= 0)
        span += 360;
}

}  // namespace

void TBaseReport::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4)
{
    const QRectF box = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    AddShape(qor::ReportOpKind::Arc, box);
    // Fills in the operation AddShape has just appended, so nothing may be recorded between the
    // two calls.
    ArcAngles(box, x3, y3, x4, y4, page_.ops.back().angle, page_.ops.back().span);
}

void TBaseReport::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4)
{
    const QRectF box = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    AddShape(qor::ReportOpKind::Pie, box);
    ArcAngles(box, x3, y3, x4, y4, page_.ops.back().angle, page_.ops.back().span);
}

void TBaseReport::Polygon(const std::vector<QPointF>& points)
{
    // Fewer than two points record nothing. The outline travels in points, and the rectangle stays
    // empty.
    if (points.size() < 2)
        return;
    AddShape(qor::ReportOpKind::Polygon, QRectF());
    page_.ops.back().points = QPolygonF(QList<QPointF>(points.begin(), points.end()));
}

void TBaseReport::PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& image)
{
    if (image.isNull() || x1 == x2 || y1 == y2)
        return;
    qor::ReportOp op;
    op.kind = qor::ReportOpKind::Image;
    // Left unnormalised because reversed corners are what mirrors the picture.
    op.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    op.image = image;
    page_.ops.push_back(std::move(op));
}

void TBaseReport::StretchDraw(const TRect& canvasRect, const QImage& image)
{
    PrintBitmapRect(canvasRect.Left / setup_.dpiX, canvasRect.Top / setup_.dpiY,
                    canvasRect.Right / setup_.dpiX, canvasRect.Bottom / setup_.dpiY, image);
}

void TBaseReport::StretchDrawPage(const TRect& canvasRect, const qor::ReportPage& source)
{
    if (source.size.isEmpty())
        return;
    // A reversed rectangle makes the scales negative: an 8.5 x 11 page drawn from (8.5, 11) to (0,
    // 0) has both at -1, and its point (1, 1) lands on (7.5, 10).
    const QPointF origin(canvasRect.Left / setup_.dpiX, canvasRect.Top / setup_.dpiY);
    const double sx = (canvasRect.Right - canvasRect.Left) / setup_.dpiX / source.size.width();
    const double sy = (canvasRect.Bottom - canvasRect.Top) / setup_.dpiY / source.size.height();
    if (sx == 0 || sy == 0)
        return;
    const auto map = [&](QPointF p) { return QPointF(origin.x() + p.x() * sx, origin.y() + p.y() * sy); };
    // Font sizes and pen widths need a positive factor, so they take the height's scale without
    // its sign.
    const double scale = std::abs(sy);
    const bool turned = sx < 0 && sy < 0;
    std::map<int, int> fonts;  // source font index -> this page's
    for (const qor::ReportOp& from : source.ops) {
        // The copy keeps text, colours, styles and picture; what follows changes just the geometry
        // and the font. Appending it directly leaves the canvas's cursor, line and current font
        // untouched.
        qor::ReportOp op = from;
        op.penWidth = from.penWidth * scale;
        switch (from.kind) {
        case qor::ReportOpKind::Text: {
            op.rect = QRectF(map(from.rect.topLeft()), QSizeF(0, 0));
            if (from.font >= 0 && from.font < int(source.fonts.size())) {
                // Each source font is scaled and registered once, however many texts use it.
                auto known = fonts.find(from.font);
                if (known == fonts.end()) {
                    QFont font = source.fonts[size_t(from.font)];
                    // A QFont is sized in points or in pixels and reports -1 for the other, so the
                    // unit in use is the one scaled.
                    if (font.pointSizeF() > 0)
                        font.setPointSizeF(font.pointSizeF() * scale);
                    else if (font.pixelSize() > 0)
                        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
                    known = fonts.emplace(from.font, page_.FontIndex(font)).first;
                }
                op.font = known->second;
            }
            // Half a turn is added and wrapped at 360: 270 becomes 90. A rectangle reversed in one
            // direction moves the text's start but neither turns nor mirrors the letters.
            if (turned)
                op.angle = std::fmod(from.angle + 180.0, 360.0);
            break;
        }
        case qor::ReportOpKind::Line:
        case qor::ReportOpKind::Image:
            // Not normalised: a line keeps its direction, a picture mirrors with the rectangle.
            op.rect = QRectF(map(from.rect.topLeft()), map(from.rect.bottomRight()));
            break;
        case qor::ReportOpKind::Polygon:
            op.points.clear();
            for (const QPointF& point : from.points)
                op.points << map(point);
            break;
        default:
            op.rect = QRectF(map(from.rect.topLeft()), map(from.rect.bottomRight())).normalized();
            // Normalising loses the half turn, so the start angle takes it up; the span stays,
            // since a half turn keeps the direction of the sweep.
            if (turned)
                op.angle = std::fmod(from.angle + 180.0, 360.0);
            break;
        }
        page_.ops.push_back(std::move(op));
    }
}
