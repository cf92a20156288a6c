/*
 * Draws a centimetre scale over the page of the attached editor and turns mouse input on it into
 * paragraph changes. Painting and hit testing share one mapping between pixels and centimetres,
 * built from the page's left edge and margin, the zoom and the pixels per inch. A press advances
 * the tab kind, starts a marker drag or adds a tab stop, and the release finishes the drag. The
 * setters convert to twips and write through the editor's CurrAttr once Changing has agreed.
 * Paragraph values are not kept here; each repaint reads them from the editor.
 */
#include "platform/wordproc/TWPRuler.h"
#include "platform/wordproc/WPRichText.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <cmath>
#include <utility>

namespace {

constexpr int kWPRulerHeight = 24;
constexpr int kWPRulerSelector = 20;   // the tab selector's square at the left
constexpr int kWPRulerPageGap = 8;     // where the control draws its page
// An inch is 1440 twips and 2.54 cm, so a centimetre is about 566.93 twips.
constexpr double kWPRulerTwipsPerCm = 1440.0 / 2.54;
constexpr double kWPRulerGrip = 4.0;   // pixels either side of a marker
// Tab stops and indents snap to a quarter centimetre.
double WPRulerSnapped(double centimetres) { return std::round(centimetres * 4.0) / 4.0; }
// Rounds to the nearest twip instead of cutting off: 1.25 cm is 708.66 twips and becomes 709.
int WPRulerTwips(double centimetres) { return int(std::lround(centimetres * kWPRulerTwipsPerCm)); }

}  // namespace

TWPRuler::TWPRuler(QWidget* parent) : QWidget(parent) { setFixedHeight(kWPRulerHeight); }

void TWPRuler::SetEditor(qor::WPRichText* editor) {
    // The old editor loses both its signal connections and the event filter before the new one is
    // taken, so setting the same editor twice doesn't connect it twice.
    if (editor_) {
        disconnect(editor_, nullptr, this, nullptr);
        editor_->removeEventFilter(this);
    }
    editor_ = editor;
    if (editor_) {
        const auto repaint = [this] { update(); };
        connect(editor_, &qor::WPRichText::CaretChanged, this, repaint);
        connect(editor_, &qor::WPRichText::ZoomChanged, this, repaint);
        connect(editor_, &qor::WPRichText::PageChanged, this, repaint);
        editor_->installEventFilter(this);
    }
    update();
}

// The scale stands over the page wherever the page is: the editor scrolled or resized moves it.
bool TWPRuler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) update();
    // The base class returns false here, so the editor still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

QSize TWPRuler::sizeHint() const { return {400, kWPRulerHeight}; }

void TWPRuler::SetTabKind(TTabKind kind) {
    tabKind_ = kind;
    update();
}

// The modulo relies on TTabKind being numbered 0 to 2 without gaps; tkRight, 2, goes back to
// tkLeft, 0.
void TWPRuler::NextTabKind() { SetTabKind(TTabKind((int(tabKind_) + 1) % 3)); }

// Asked before each write to CurrAttr. It is false without an editor, so the setters need no null
// test of their own.
bool TWPRuler::Changing() { return editor_ && editor_->Changing(); }

void TWPRuler::AddTabAt(double centimetres) {
    if (centimetres <= 0 || !Changing()) return;
    editor_->CurrAttr.SetTabPos(WPRulerTwips(centimetres), tabKind_);
    update();
}

void TWPRuler::SetLeftIndent(double centimetres) {
    if (!Changing()) return;
    // A marker dropped left of the margin gives a negative distance, which is held at 0.
    editor_->CurrAttr.SetIndentLeft(std::max(0, WPRulerTwips(centimetres)));
    update();
}

void TWPRuler::SetFirstIndent(double centimetres) {
    if (!Changing()) return;
    // Not held at 0 as the other indents are: a negative value is a hanging first line, which
    // starts left of the paragraph's other lines.
    editor_->CurrAttr.SetIndentFirst(WPRulerTwips(centimetres));
    update();
}

void TWPRuler::SetRightIndent(double centimetres) {
    if (!Changing()) return;
    editor_->CurrAttr.SetIndentRight(std::max(0, WPRulerTwips(centimetres)));
    update();
}

// With 96 pixels per inch a centimetre is about 37.8 pixels at 100 percent zoom and 56.7 at 150.
// The same 96 at full size serves while no editor is set.
double TWPRuler::PixelsPerCentimetre() const {
    const double zoom = editor_ ? editor_->Zoom() / 100.0 : 1.0;
    const double perInch = editor_ ? editor_->GetCurrentXPixelsPerInch() : 96.0;
    return perInch / 2.54 * zoom;
}

// The pixel of centimetre 0: the scale counts from the left text margin, so positions inside the
// page's margin are negative.
double TWPRuler::MarginPixels() const {
    const double margin = editor_ ? editor_->Header().LeftMargin / kWPRulerTwipsPerCm : 0.0;
    return PageLeft() + margin * PixelsPerCentimetre();
}

// The page's left edge in the ruler's pixels: where the editor draws it, when both stand in
// one window.
double TWPRuler::PageLeft() const {
    // Without a common window the two widgets' positions say nothing about each other, so the
    // fixed gap is used.
    if (!editor_ || editor_->window() != window()) return kWPRulerPageGap;
    return mapFromGlobal(editor_->mapToGlobal(QPoint(kWPRulerPageGap, 0))).x();
}

double TWPRuler::TextWidthCentimetres() const {
    if (!editor_) return 0;
    const qor::WPPageSection& page = editor_->Header();
    // Page fields are twips: a width of 11906 with margins of 1134 on both sides leaves 9638, or
    // 17 cm.
    return (page.PageWidth - page.LeftMargin - page.RightMargin) / kWPRulerTwipsPerCm;
}

double TWPRuler::PixelOfCentimetre(double centimetres) const {
    return MarginPixels() + centimetres * PixelsPerCentimetre();
}

double TWPRuler::CentimetreOfPixel(double x) const { return (x - MarginPixels()) / PixelsPerCentimetre(); }

TWPRuler::Marker TWPRuler::MarkerAt(double x) const {
    if (!editor_) return Marker::None;
    const double left = editor_->CurrAttr.GetIndentLeft() / kWPRulerTwipsPerCm;
    // The first-line indent is relative to the left indent, so its marker stands at the sum of
    // both.
    const double first = left + editor_->CurrAttr.GetIndentFirst() / kWPRulerTwipsPerCm;
    const double right = TextWidthCentimetres() - editor_->CurrAttr.GetIndentRight() / kWPRulerTwipsPerCm;
    // The order of the tests decides where markers overlap: with a first-line indent of 0 both
    // left markers share one position, and a press there takes the first-line one.
    if (std::abs(x - PixelOfCentimetre(first)) <= kWPRulerGrip) return Marker::First;
    if (std::abs(x - PixelOfCentimetre(left)) <= kWPRulerGrip) return Marker::Left;
    if (std::abs(x - PixelOfCentimetre(right)) <= kWPRulerGrip) return Marker::Right;
    return Marker::None;
}

void TWPRuler::mousePressEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (x < kWPRulerSelector) {
        NextTabKind();
        return;
    }
    dragging_ = MarkerAt(x);
    if (dragging_ == Marker::None) AddTabAt(WPRulerSnapped(CentimetreOfPixel(x)));
}

void TWPRuler::mouseReleaseEvent(QMouseEvent* event) {
    // The drag is ended before any return, so a release can't leave a marker held for the next
    // one.
    const Marker marker = std::exchange(dragging_, Marker::None);
    if (marker == Marker::None || !editor_) return;
    const double at = WPRulerSnapped(CentimetreOfPixel(event->position().x()));
    const double left = editor_->CurrAttr.GetIndentLeft() / kWPRulerTwipsPerCm;
    switch (marker) {
    case Marker::Left: SetLeftIndent(at); break;
    // The marker's position becomes a distance from the left indent: released at 1 cm with a left
    // indent of 2 cm, it gives -1 cm.
    case Marker::First: SetFirstIndent(at - left); break;
    case Marker::Right: SetRightIndent(TextWidthCentimetres() - at); break;
    case Marker::None: break;
    }
}

// The page across the ruler: its margins shaded, the text between them white, as the page
// dialog set them.
void TWPRuler::PaintPage(QPainter& painter) const {
    // Uses editor_ unchecked; paintEvent calls it only after its own test for an editor.
    const double pageWidth = editor_->Header().PageWidth / kWPRulerTwipsPerCm * PixelsPerCentimetre();
    const QRectF page(PageLeft(), 2, pageWidth, height() - 4);
    painter.fillRect(page, palette().mid());
    const QRectF text(PixelOfCentimetre(0), page.top(), TextWidthCentimetres() * PixelsPerCentimetre(), page.height());
    painter.fillRect(text, palette().base());
}

void TWPRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    static const char* kinds[] = {"L", "C", "R"};
    painter.drawRect(1, 1, kWPRulerSelector - 3, height() - 3);
    painter.drawText(QRect(1, 1, kWPRulerSelector - 3, height() - 3), Qt::AlignCenter,
                     QString::fromLatin1(kinds[tabKind_]));
    // Without an editor there is no page to measure, so only the tab selector is drawn.
    if (!editor_) return;
    // A page scrolled to the left passes under the selector, not over it.
    painter.setClipRect(QRect(kWPRulerSelector, 0, width() - kWPRulerSelector, height()));
    PaintPage(painter);
    const double width = TextWidthCentimetres();
    // Only whole centimetres get a tick: a text width of 16.9 cm ends at 16. The 0 has a tick but
    // no number.
    for (int cm = 0; cm <= int(width); ++cm) {
        const double x = PixelOfCentimetre(cm);
        painter.drawLine(QPointF(x, height() - 8), QPointF(x, height() - 2));
        if (cm > 0) painter.drawText(QPointF(x - 4, 10), QString::number(cm));
    }
    const double left = editor_->CurrAttr.GetIndentLeft() / kWPRulerTwipsPerCm;
    const double first = left + editor_->CurrAttr.GetIndentFirst() / kWPRulerTwipsPerCm;
    const double right = width - editor_->CurrAttr.GetIndentRight() / kWPRulerTwipsPerCm;
    painter.drawText(QPointF(PixelOfCentimetre(first) - 3, 10), QStringLiteral("▾"));
    painter.drawText(QPointF(PixelOfCentimetre(left) - 3, height() - 2), QStringLiteral("▴"));
    painter.drawText(QPointF(PixelOfCentimetre(right) - 3, height() - 2), QStringLiteral("▴"));
    static const char* tabMarks[] = {"L", "C", "R", "D"};
    for (const QTextOption::Tab& tab : editor_->GetActiveParagraph().blockFormat().tabPositions()) {
        // A tab's position is a document length counted from the left indent: at 96 pixels per
        // inch, 96 units are 2.54 cm to the right of it.
        const double cm = left + tab.position / editor_->GetCurrentXPixelsPerInch() * 2.54;
        painter.drawText(QPointF(PixelOfCentimetre(cm) - 3, height() - 10),
                         QString::fromLatin1(tabMarks[std::clamp(int(tab.type), 0, 3)]));
    }
}
