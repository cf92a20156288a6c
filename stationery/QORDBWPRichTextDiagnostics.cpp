// Diagnostic messages of the card document: what it is bound to, the screen, its layout and
// page, and the attributes at the caret.
#include "controls/Qordbcombobox.h"
#include "data/RecordIds.h"
#include "foundation/Qorsystem.h"
#include "platform/component/TForm.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/ScreenDpi.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/QorPicPositionGroup.h"
#include <QTextBlock>
#include <QTextLayout>

namespace {

// QString::number writes a double with up to six significant digits, so whole numbers come out
// without decimals, as 8640 does, while 1234567 would read 1.23457e+06.
QString CardNumber(double value) { return QString::number(value); }

// A card may lack any of its combos, so a null one is shown as a word instead of being read.
QString DiagnosticComboText(const QORDBComboBox* combo) { return combo ? combo->Text() : QStringLiteral("None"); }

// A missing picture group gives an empty name, so its line in the message simply ends after the
// equals sign.
QString DiagnosticPicName(const QorPicPositionGroup* group) { return group ? group->PicName() : QString(); }

// The page fields are in twips, 1440 to the inch. The size is shown both ways, so a width of 12240
// also reads 8.5, while the margins are shown in inches only.
QString CardPageLines(const qor::WPPageSection& page) {
    return QStringLiteral("PageWidth/PageHeight  = ") + CardNumber(page.PageWidth) + QStringLiteral(" x ") +
           CardNumber(page.PageHeight) + QStringLiteral("\n(Inches)  = ") + CardNumber(WPTwipsToInch(page.PageWidth)) +
           QStringLiteral(" x ") + CardNumber(WPTwipsToInch(page.PageHeight)) +
           QStringLiteral("\nMargin Left/Right = ") + CardNumber(WPTwipsToInch(page.LeftMargin)) +
           QStringLiteral(" x ") + CardNumber(WPTwipsToInch(page.RightMargin)) +
           QStringLiteral("\nMargin Top/Bottom = ") + CardNumber(WPTwipsToInch(page.TopMargin)) +
           QStringLiteral(" x ") + CardNumber(WPTwipsToInch(page.BottomMargin)) + QStringLiteral("\n");
}

}  // namespace

// Each word brings its own trailing blank, so bold italic text gives "Bold Italic " with a blank
// at the end. "Normal" means that none of the listed styles is set; a style outside the table,
// such as wsMarker, does not show up here.
QString AttribStr(const TWPSetModeControl& attributes) {
    // The order of this table is the order of the words in the result. A new style needs only a
    // new entry, with its trailing blank.
    static const std::pair<TOneWrtStyle, const char*> words[] = {
        {wsBold, "Bold "}, {wsItalic, "Italic "}, {wsUnderline, "Underline "}, {wsStrikeOut, "Strikeout "},
        {wsHidden, "Hidden "}, {wsSuper, "Super "}, {wsSub, "Sub "}, {wsUserDefined, "Userdefined "},
    };
    const TWrtStyle style = attributes.GetStyle();
    QString text;
    for (const auto& [element, word] : words)
        if (style.Contains(element)) text += QLatin1String(word);
    return text.isEmpty() ? QStringLiteral("Normal") : text;
}

// The caret's line and its attributes, as both displays show them.
QString QORDBWPRichText::CaretAttributesText() {
    // Size is in points, but the space before is held in twips and converted, so 240 twips are
    // shown as 0.166667 inches.
    return QStringLiteral("Current Line = \"") + GetCPLine() + QStringLiteral("\n") + CurrAttr.GetFontName() +
           QStringLiteral(": ") + CardNumber(CurrAttr.GetSize()) + QStringLiteral(", ") + AttribStr(CurrAttr) +
           QStringLiteral("\nSpace Before: ") + CardNumber(WPTwipsToInch(CurrAttr.GetSpaceBefore()));
}

// What the card is bound to and what it is laid out with.
QString QORDBWPRichText::CardBindingText() const {
    // The field is null when the card is not bound to one, so its name is tested below and
    // replaced by a fixed phrase.
    TField* field = GetDataTField();
    return QStringLiteral("DataSource = ") + (DataSource() ? DataSource()->objectName() : QStringLiteral("null")) +
           QStringLiteral("\nDataField = ") + DataField() + QStringLiteral("\nField = ") +
           (field ? field->FieldName() : QStringLiteral("no field name")) + QStringLiteral(", State = ") +
           GetStatus(DataSource()) + QStringLiteral("\n\nForeground = ") + DiagnosticPicName(ForegroundPicGroup()) +
           QStringLiteral("\nBackground = ") + DiagnosticPicName(BackgroundPicGroup()) + QStringLiteral("\nFont: ") +
           DiagnosticComboText(FontCombo()) + QStringLiteral("\nData: ") + DiagnosticComboText(DataCombo()) +
           QStringLiteral("\nLayout: ") + DiagnosticComboText(LayoutCombo()) + QStringLiteral("\n");
}

QString QORDBWPRichText::CardScreenText() const {
    // The screen's resolution is printed twice, its vertical value first and both values at the
    // end, with this control's and the form's between them, so that a difference in scaling can be
    // seen in one message.
    const QPointF device = qor::ScreenLogicalDpi();
    // A control without a form shows 0 for the form's resolution.
    const QWidget* form = GetMyForm(this);
    return QStringLiteral("\nScreen->Pixels = ") + CardNumber(device.y()) + QStringLiteral("\nFont->Pixels = ") +
           CardNumber(logicalDpiY()) + QStringLiteral("\nForm->Pixels = ") + CardNumber(form ? form->logicalDpiY() : 0) +
           QStringLiteral("\nFrom GetDeviceCaps X = ") + CardNumber(device.x()) + QStringLiteral(", Y = ") +
           CardNumber(device.y()) + QStringLiteral("\n");
}

// Gives the text height by several routes: in twips, converted from twips to inches, and divided
// by the screen's and by the control's current resolution. A height of 192 at 96 pixels per inch
// reads 2. Where the inch values disagree, the units or the scaling behind them differ.
QString QORDBWPRichText::CardTextHeightText() {
    const double screen = qor::ScreenLogicalDpi().y();
    const double height = TextHeight();
    return QStringLiteral("\nRtfTop = ") + CardNumber(RtfMargins.Top) + QStringLiteral(" RtfBottom = ") +
           CardNumber(RtfMargins.Bottom) + QStringLiteral("\nRtfLeft = ") + CardNumber(RtfMargins.Left) +
           QStringLiteral(" RtfRight = ") + CardNumber(RtfMargins.Right) + QStringLiteral("\nRtfHeightInches = ") +
           CardNumber(GetRtfHeightInches()) + QStringLiteral("\nTextHeight (twips) = ") +
           CardNumber(GetTextHeightTwips()) + QStringLiteral("\nTextHeight/Pixels = ") + CardNumber(height / screen) +
           QStringLiteral(" Pixels = ") + CardNumber(screen) + QStringLiteral("\nTextHeight/CurrentYPixels = ") +
           CardNumber(height / GetCurrentYPixelsPerInch()) + QStringLiteral(" CurrentXPixels = ") +
           CardNumber(GetCurrentXPixelsPerInch()) + QStringLiteral("\nTextHeight (tw2inch) = ") +
           CardNumber(WPTwipsToInch(GetTextHeightTwips())) + QStringLiteral("\nZoom = ") + CardNumber(Zoom()) +
           QStringLiteral(", Resizing = 0");
}

// The caret's attributes, the pages and where the caret stands, in engine pixels.
QString QORDBWPRichText::CardCaretText() {
    // This is a palette number, not a colour; GetTextColor turns it into the colour whose name is
    // printed.
    const int number = CurrAttr.GetColor();
    const QTextBlock block = GetActiveParagraph();
    // QTextLayout counts from the start of its own block, so the caret's document position has to
    // be made relative: caret 57 in a block at 50 gives offset 7.
    const int offset = GetCPPosition() - block.position();
    // The line is invalid when the layout holds none for this offset, for instance before the
    // block has been laid out. The position then falls back to 0 across and the top of the block
    // down.
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    // A line's coordinates are relative to its layout, so the layout's own position is added to
    // both x and y.
    const double x = line.isValid() ? block.layout()->position().x() + line.cursorToX(offset) : 0.0;
    const double y = block.layout()->position().y() + (line.isValid() ? line.y() : 0.0);
    // The caret position is cut to whole pixels, not rounded, so 12.7 is shown as 12.
    return QStringLiteral("\n\n") + CaretAttributesText() + QStringLiteral("\nSpace Between: ") +
           CardNumber(WPTwipsToInch(CurrAttr.GetSpaceBetween())) + QStringLiteral("\nSpace After: ") +
           CardNumber(WPTwipsToInch(CurrAttr.GetSpaceAfter())) + QStringLiteral("\nPallette #:     ") +
           CardNumber(number) + QStringLiteral(" - Pallette Color: ") + CurrAttr.GetTextColor(number).name() +
           QStringLiteral("\n\nPages  = ") + CardNumber(GetTotalPages()) + QStringLiteral("\nCPXPos  = ") +
           CardNumber(int(x)) + QStringLiteral(", CPYPos  = ") + CardNumber(int(y)) + QStringLiteral("\n");
}

// Goes from the outside in: sheet, tear-off edges, cards on the sheet, panels on the card, then
// the panel's size. The header and the page defaults follow in the same format, so the page in use
// can be compared with the defaults line by line.
QString QORDBWPRichText::CardLayoutText() {
    return QStringLiteral("\nPanel #") + CardNumber(GetPanelNumber()) + QStringLiteral(" @ ") +
           QStringLiteral("\nSheet  = ") + CardNumber(SheetWidth) + QStringLiteral(" x ") + CardNumber(SheetHeight) +
           QStringLiteral("\nTearOff  = L:") + CardNumber(TearOffs.Left) + QStringLiteral(" x R:") +
           CardNumber(TearOffs.Right) + QStringLiteral(" x T:") + CardNumber(TearOffs.Top) + QStringLiteral(" x B:") +
           CardNumber(TearOffs.Bottom) + QStringLiteral("\nCards  = ") + CardNumber(CardsWide) + QStringLiteral(" x ") +
           CardNumber(CardsHigh) + QStringLiteral("\nCard   = ") + CardNumber(GetCardWidth()) + QStringLiteral(" x ") +
           CardNumber(GetCardHeight()) + QStringLiteral("\nPanels = ") + CardNumber(PanelsWide) +
           QStringLiteral(" x ") + CardNumber(PanelsHigh) + QStringLiteral("\nPanel  = ") +
           CardNumber(GetRtfWidthInches()) + QStringLiteral(" x ") + CardNumber(GetRtfHeightInches()) +
           QStringLiteral("\n--- Header ------------\n") + CardPageLines(Header()) +
           QStringLiteral("--- Defaults ----------\n") + CardPageLines(PageDefaults()) +
           QStringLiteral("PicHeightInches = ") + CardNumber(FPicHeightInches);
}

// Joins all the parts into a single message. The binding text starts without a line break, so the
// caption has to bring its own if it is to stand on a separate line. C++ does not fix the order in
// which the parts are built, so none of them may rely on another having run before it.
void QORDBWPRichText::ShowCardSize(const QString& caption) {
    qor::ui().ShowMessage(caption + CardBindingText() + CardScreenText() + CardTextHeightText() + CardCaretText() +
                          CardLayoutText());
}

// A shorter report than ShowCardSize, with only the page size and the caret's attributes. The
// first added line begins with a line break, so here the caption needs none.
void QORDBWPRichText::ShowCurrAttr(const QString& caption) {
    const int number = CurrAttr.GetColor();
    QString text = caption;
    // The page size appears twice under the same label, first in twips and then in inches.
    text += QStringLiteral("\nPanel  = ") + CardNumber(Header().PageWidth) + QStringLiteral(" x ") +
            CardNumber(Header().PageHeight) + QStringLiteral("\nPanel  = ") +
            CardNumber(WPTwipsToInch(Header().PageWidth)) + QStringLiteral(" x ") +
            CardNumber(WPTwipsToInch(Header().PageHeight)) + QStringLiteral("\n\n") + CaretAttributesText() +
            QStringLiteral("\nSpace After: ") + CardNumber(WPTwipsToInch(CurrAttr.GetSpaceAfter())) +
            QStringLiteral("\nPallette #:     ") + CardNumber(number) + QStringLiteral("\nPallette Color: ") +
            CurrAttr.GetTextColor(number).name();
    // The message is shown only after all values have been read, so showing it cannot affect them.
    qor::ui().ShowMessage(text);
}
