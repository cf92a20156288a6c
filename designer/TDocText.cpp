/*
 * Keeps a text's font, justification and rotation and draws it two ways: at a fixed small size on
 * the designer's canvas and in its own size on the report. Selecting an element fills the edit
 * controls from it and copies its font to LastFont, from which the constructor takes the next
 * element's font. On a report, Print only filters by the kind of output; PrintTextAs does the
 * placing and also serves subclasses that print an altered text.
 */
#include "designer/TDocText.h"
#include "platform/component/ClassRegistry.h"
#include "platform/graphics/TFont.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/TBaseReport.h"
#include "qorfiles/TPCLFile.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <numbers>

QOR_PROPERTY_DEFAULT(TDocText, FontName, QStringLiteral("Courier10"));
QOR_PROPERTY_DEFAULT(TDocText, Background, QColor(Qt::white));

namespace {

// The control font's size, from which a new text element takes its height.
constexpr int kDocTextControlPoints = 8;
// The size at which the designer draws every text.
constexpr int kDocTextDesignPoints = 8;
// Pixels between a caption and the frame line the designer draws round its element.
constexpr int kDocTextDesignInset = 2;
constexpr double kDocTextBackgroundLift = 0.02;

// Built on first use and kept until the program ends, so LastFont stays valid after the element it
// was copied from is freed.
TFont& DocTextLastFontStore() {
    static TFont store(QFont(QStringLiteral("Arial"), 8), QColor(Qt::black));
    return store;
}

// The point where a text rotated by these degrees starts, by the quarter it points into.
QPointF DocTextAnchor(int degrees, const TDoc& element) {
    // At 90 degrees the text runs upwards with its baseline on the box's right edge, so it starts
    // at the bottom right corner; at 180 it starts top right, at 270 top left.
    if (degrees < 90) return {element.OffsetX1inches(), element.OffsetY2inches()};
    if (degrees < 180) return {element.OffsetX2inches(), element.OffsetY2inches()};
    if (degrees < 270) return {element.OffsetX2inches(), element.OffsetY1inches()};
    return {element.OffsetX1inches(), element.OffsetY1inches()};
}

}  // namespace

TDocText::TDocText(QObject* owner) : TDoc(owner), font_(new TFont(this)) {
    if (LastFont)
        font_->Assign(LastFont);
    else
        font_->SetFont(QFont(QStringLiteral("Arial"), 8));
    SetFontName(QStringLiteral("Courier10"));
    // Points to dots at 300 per inch, in whole numbers: 8 * 300 / 72 gives 33.
    SetHeight(kDocTextControlPoints * 300 / 72);
}

void TDocText::SetFont(TFont* font) {
    if (!font) return;
    font_->Assign(font);
    Invalidate();
    if (Selected() && TTFontEdit) ShowTFontEdit(TTFontEdit->isVisible(), &font_->Font());
}

void TDocText::SetJustify(QorDocJustification justify) {
    justify_ = justify;
    if (QComboBox* combo = JustifyCombo) {
        combo->setCurrentIndex(int(justify));
        combo->update();
    }
}

void TDocText::SetText(const QString& text) {
    TDoc::SetText(text);
    // The repaint also lets a plain text fit its box to the new words.
    Invalidate();
}

void TDocText::SetXY(int x, int y) {
    SetTop(y);
    SetLeft(x);
}

void TDocText::SetHeightToFont() { SetHeight(font_->Size() * 300 / 72); }

void TDocText::SetWidthToText() {
    const qor::ReportTextMeasure measure(font_->Font());
    SetWidth(int(measure.TextWidth(Text()) * DotsPerInch));
}

void TDocText::SetXYtoFont(int x, int y) {
    SetXY(x, y);
    SetHeightToFont();
    SetWidthToText();
}

int TDocText::FontHeightDots() const { return int(qor::ReportTextMeasure(font_->Font()).FontHeight() * DotsPerInch); }

void TDocText::ShowSizeLabels() {
    // The height is given in dots and in points: 50 dots show as 12 points.
    SetControlSilently(DotsLabel, QString::number(Height()), Selected());
    SetControlSilently(PointsLabel, QString::number(Height() * 72.0 / 300.0), Selected());
}

void TDocText::SetSelected(bool selected) {
    if (selected) {
        if (!LastFont) LastFont = &DocTextLastFontStore();
        LastFont->Assign(font_);
    }
    // The controls follow the argument rather than Selected(), because the base class is told of
    // the change only at the end.
    SetControlSilently(JustifyCombo, int(justify_), selected);
    SetControlSilently(TextEdit, Text(), selected);
    ShowTFontEdit(selected, &font_->Font());
    SetControlSilently(TextRotationEdit, QString::number(rotation_), selected);
    SetControlSilently(DotsLabel, QString::number(Height()), selected);
    SetControlSilently(PointsLabel, QString::number(Height() * 72.0 / 300.0), selected);
    TDoc::SetSelected(selected);
}

int TDocText::CanvasTextWidth(const QString& text) { return Canvas()->TextWidth(text); }

void TDocText::Paint() {
    if (!Parent()) return;
    TCanvas& canvas = *Canvas();
    QFont shown = font_->Font();
    shown.setFamily(qor::MappedFontFamily(shown.family()));
    QFont design = shown;
    design.setPointSize(kDocTextDesignPoints);
    canvas.Font.SetFont(design);
    canvas.Font.SetColor(font_->Color());
    canvas.Brush.Style = bsClear;
    canvas.TextOut(kDocTextDesignInset, kDocTextDesignInset, Text());
    // The words are already drawn in the design size; the canvas now gets the element's own size
    // because FitToText measures with it.
    canvas.Font.SetFont(shown);
    // The exact class test keeps subclasses out. Justified or rotated texts keep the box the user
    // drew, since their place on paper depends on its size.
    if (metaObject() == &TDocText::staticMetaObject && justify_ == JustifiedLeft && rotation_ == 0) FitToText();
    if (Selected()) ShowSizeLabels();
    TDoc::Paint();
}

// The size changes after this paint, and only when it differs, so that the change does not
// paint again from inside the paint.
void TDocText::FitToText() {
    TCanvas& canvas = *Canvas();
    // The width is measured with one trailing space and turned from screen pixels into dots: 60
    // pixels of text plus 4 of inset at 96 dpi give 64 * 300 / 96 = 200. The height never shrinks
    // here.
    const int width = (canvas.TextWidth(Text() + QLatin1Char(' ')) + 2 * kDocTextDesignInset) * 300 / qMax(1, logicalDpiX());
    const int height = qMax(Height(), canvas.TextHeight(Text()) + 2 * kDocTextDesignInset);
    if (width == Width() && height == Height()) return;
    // Tied to this element, so the call is dropped if the element is freed first. The size is
    // compared again because several paints may have queued the same change.
    QTimer::singleShot(0, this, [this, width, height] {
        if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
    });
}

void TDocText::SavePCL(TPCLFile* pcl) {
    if (!pcl) return;
    if (HPSoftFont)
        pcl->PadTo16();
    else
        pcl->PositionString(OffsetX1(), OffsetY2(), Text());
}

void TDocText::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsText(what)) return;
    PrintTextAs(report, Text());
}

void TDocText::PrintTextAs(TBaseReport* report, const QString& text) {
    report->AssignFont(font_->Font(), font_->Color());
    double width = GetWidthInches();
    const double textWidth = report->TextWidth(text);
    // The room along the text's direction: the box's height for upright text, its diagonal for
    // slanted text. A box of 3 by 4 inches gives 5 at 45 degrees.
    if (rotation_ % 180 == 90)
        width = GetHeightInches();
    else if (rotation_ % 90 != 0)
        width = std::hypot(GetWidthInches(), GetHeightInches());
    double offset = 0;
    // With 4 inches of room and 1 inch of text, centring shifts by 1.5 and right justification by
    // 3. A text wider than its room gets a negative shift and starts before the anchor.
    if (justify_ == JustifiedCenter) offset = (width - textWidth) / 2;
    if (justify_ == JustifiedRight) offset = width - textWidth;
    const int degrees = rotation_ % 360;
    report->SetFontRotation(degrees);
    QPointF at = DocTextAnchor(degrees, *this);
    const double radians = degrees * std::numbers::pi / 180;
    // The shift follows the direction of the text. At 90 degrees a shift of 1.5 leaves x alone and
    // takes 1.5 from y, which moves the start up the page.
    at.rx() += std::cos(radians) * offset;
    at.ry() -= std::sin(radians) * offset;
    if (background_ != QColor(Qt::white)) {
        // Raises the baseline 0.02 inch off the bottom edge of the black box.
        at.ry() -= kDocTextBackgroundLift;
        report->SetBrush(QColor(Qt::black), Qt::SolidPattern);
        // The box has to be drawn before the text, which would otherwise be covered. The white
        // font colour likewise has to follow AssignFont, which sets the element's own colour.
        report->Rectangle(OffsetX1inches(), OffsetY1inches(), OffsetX2inches(), OffsetY2inches());
        report->SetBrush(report->Brush().Color, Qt::NoBrush);
        report->SetFontColor(QColor(Qt::white));
    }
    report->GotoXY(at.x(), at.y());
    if (justify_ == JustifiedFull)
        report->PrintBlock(text, at.x(), width);
    else
        report->Print(text);
}

namespace TDocTextUnit {
void Register() { qor::RegisterComponents<TDocText>(qor::palette::Extra); }
}  // namespace TDocTextUnit
QOR_REGISTER_UNIT(TDocTextUnit::Register);
