/*
 * Works out where the text of one card panel lies on a sheet and keeps the word processor's page
 * equal to that area. The geometry is a chain of sheet less tear-offs, card, panel and text
 * rectangle, computed afresh from the public layout fields on each call; the page itself follows
 * only when AdjustSizes runs. Fonts, colours and paragraph spacing go through CurrAttr, with TFont
 * styles translated to the control's own style set and back. A data link of its own, infoLink_,
 * passes record changes on to AfterChangeData.
 */
#include "stationery/QORDBWPRichText.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/graphics/TFont.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORMarginsButton.h"
#include "stationery/QorPicPositionGroup.h"
#include "stationery/SavePosition.h"
#include <QTextBlock>

// Static, so a switch applies to all card controls of the program at once, not to a single
// document.
bool QORDBWPRichText::DebugCardShowSpacers = false;
bool QORDBWPRichText::DebugCardColor = false;
bool QORDBWPRichText::DebugCardSpaceEqually = false;
bool QORDBWPRichText::DebugCardSpaceEquallyLoop = false;
bool QORDBWPRichText::DebugCardSpaceEquallySpacer = false;
bool QORDBWPRichText::DebugCardPrintToCanvas = false;
bool QORDBWPRichText::DebugCardPrint_XYWH = false;

// The bool and int values here repeat the member initialisers in the class, so a changed
// initialiser needs the same change in this list.
QOR_PROPERTY_DEFAULT(QORDBWPRichText, UpsideDown, false);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, CardAlignment, 0);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, PanelNumber, 0);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, CardFold, 0);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, CardCalendarFold, false);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, CardOrientation, 0);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, SpreadVertically, false);
QOR_PROPERTY_DEFAULT(QORDBWPRichText, AutoShrink, true);

namespace {

// Inches. The constructor sets these margins and Loaded sets them again; pictures reach slightly
// nearer the panel edge than the text does.
constexpr float kCardRtfMargin = 0.33f;
constexpr float kCardPictureMargin = 0.3f;

// A count of 0 leaves the length undivided.
float CardDividedLength(double length, int count) { return float(count != 0 ? length / count : length); }

// The printer feed places the sheet inside a reference width: 1 leading, 2 centred, 3
// trailing, anything else the manual offset.
float CardFeedOffset(int justification, float reference, float sheet, float manual) {
    switch (justification) {
    case 1: return 0.0f;
    // Half of the spare width goes in front of the sheet: a 5.5 inch sheet in an 8.5 inch
    // reference starts at 1.5, while trailing placement would start it at 3.0.
    case 2: return (reference - sheet) * 0.5f;
    case 3: return reference - sheet;
    default: return manual;
    }
}

}  // namespace

QORDBWPRichText::QORDBWPRichText(QWidget* parent) : TDBWPRichText(parent) {
    infoLink_.OnDataChange = [this] { DataChange(this); };
    infoLink_.OnEditingChange = [this] { EditingChange(); };
    // The page is the text area itself and the inset comes from RtfMargins in the geometry, so a
    // margin in the header as well would inset the text twice.
    Header().LeftMargin = Header().RightMargin = Header().TopMargin = Header().BottomMargin = 0;
    PageDefaults() = Header();
    RtfMargins = kCardRtfMargin;
    BackgroundMargins = kCardPictureMargin;
    ForegroundMargins = kCardPictureMargin;
    setToolTip(QStringLiteral("To resize a picture, click on the picture first"));
}

QORDBWPRichText::~QORDBWPRichText() {
    // The groups are held by QPointer, which turns null if a group was already destroyed
    // elsewhere; the delete then does nothing.
    delete backgroundPicGroup_.data();
    delete foregroundPicGroup_.data();
    // The callbacks capture this, so they are cleared before the link is detached; a change
    // reported while detaching can then no longer call into an object being destroyed.
    infoLink_.OnDataChange = nullptr;
    infoLink_.OnEditingChange = nullptr;
    infoLink_.SetDataSource(nullptr);
    infoLink_.SetFieldName(QString());
}

void QORDBWPRichText::Loaded() {
    infoLink_.SetFieldName(DataField());
    infoLink_.SetDataSource(DataSource());
    // Before the load, which reads the settings stored with the record again (they may have
    // been read as the binding was set): what the record holds must win over the defaults.
    BackgroundMargins = kCardPictureMargin;
    ForegroundMargins = kCardPictureMargin;
    RtfMargins = kCardRtfMargin;
    InfoRead = false;
    TDBWPRichText::Loaded();
}

void QORDBWPRichText::DataChange(QObject* sender) {
    if (AfterChangeData) AfterChangeData(sender);
}

void QORDBWPRichText::SetMargins(const QORMarginsButton* button) {
    if (button) RtfMargins = button->MakeRectFloat();
}

TField* QORDBWPRichText::GetDataTField() const {
    if (!DataSource() || !DataSource()->DataSet()) return nullptr;
    return DataSource()->DataSet()->FindField(DataField());
}

// ---- geometry ----

RectFloat QORDBWPRichText::GetSheetMinusTearOffs() {
    // Tear-offs are strips measured inward from each edge, while the result is in sheet
    // coordinates: an 8.5 inch wide sheet with 0.5 torn off on both sides runs from 0.5 to 8.0.
    sheetMinusTearOffs_.Top = TearOffs.Top;
    sheetMinusTearOffs_.Left = TearOffs.Left;
    sheetMinusTearOffs_.Bottom = SheetHeight - TearOffs.Bottom;
    sheetMinusTearOffs_.Right = SheetWidth - TearOffs.Right;
    return sheetMinusTearOffs_;
}

float QORDBWPRichText::GetCardWidth() { return CardDividedLength(GetSheetMinusTearOffs().Width(), CardsWide); }
float QORDBWPRichText::GetCardHeight() { return CardDividedLength(GetSheetMinusTearOffs().Height(), CardsHigh); }
// The column counts from 0. With 7.5 inches left between tear-offs, two cards across and a left
// tear-off of 0.5, a card is 3.75 wide and column 1 starts at 4.25.
float QORDBWPRichText::CardLeft(int i) { return GetSheetMinusTearOffs().Left + GetCardWidth() * i; }
float QORDBWPRichText::CardTop(int j) { return GetSheetMinusTearOffs().Top + GetCardHeight() * j; }
float QORDBWPRichText::GetPanelWidthInches() { return CardDividedLength(GetCardWidth(), PanelsWide); }
float QORDBWPRichText::GetPanelHeightInches() { return CardDividedLength(GetCardHeight(), PanelsHigh); }

// Panels are numbered from 1, row by row. A grid of no columns would divide by 0: it counts
// as one column.
float QORDBWPRichText::PanelLeft(int i) {
    // In a grid three panels wide, panel 4 gives 3 % 3 = 0, the first column, and PanelTop's 3 / 3
    // = 1 puts it in the second row.
    const int column = (panelNumber_ - 1) % std::max(1, PanelsWide);
    // The feed offset enters the chain here, so RtfLeft includes it but CardLeft does not. Adding
    // it again to a panel or text position would shift the print twice.
    return CardLeft(i) + GetPanelWidthInches() * column + GetXOffset();
}

float QORDBWPRichText::PanelTop(int j) {
    const int row = (panelNumber_ - 1) / std::max(1, PanelsWide);
    return CardTop(j) + GetPanelHeightInches() * row + GetYOffset();
}

float QORDBWPRichText::RtfLeft(int i) { return PanelLeft(i) + RtfMargins.Left; }
float QORDBWPRichText::RtfTop(int j) { return PanelTop(j) + RtfMargins.Top; }
// A panel 4.25 inches wide with 0.33 on both sides leaves 3.59 for the text.
float QORDBWPRichText::GetRtfWidthInches() { return GetPanelWidthInches() - RtfMargins.Left - RtfMargins.Right; }
float QORDBWPRichText::GetRtfHeightInches() { return GetPanelHeightInches() - RtfMargins.Top - RtfMargins.Bottom; }

float QORDBWPRichText::GetXOffset() const {
    // In portrait the sheet's width lies across the feed, so the feed settings place it. Otherwise
    // the width runs along the paper's travel, and the vertical justification and its manual
    // offset apply instead.
    if (CardOrientation == poPortrait)
        return CardFeedOffset(FeedJustification, 8.5f, SheetWidth, HorizontalManualOffset);
    // A sheet wider than 11 inches is placed within 14, a narrower one within 11.
    const float reference = SheetWidth > 11.0f ? 14.0f : 11.0f;
    return CardFeedOffset(VerticalJustification, reference, SheetWidth, VerticalManualOffset);
}

float QORDBWPRichText::GetYOffset() const {
    // The counterpart of GetXOffset: in landscape it is the height that lies across the feed, so
    // the two pairs of settings change places.
    if (CardOrientation == poLandscape)
        return CardFeedOffset(FeedJustification, 8.5f, SheetHeight, HorizontalManualOffset);
    return CardFeedOffset(VerticalJustification, 11.0f, SheetHeight, VerticalManualOffset);
}

float QORDBWPRichText::GetPageWidthInches() { return WPTwipsToInch(Header().PageWidth); }
float QORDBWPRichText::GetPageHeightInches() { return WPTwipsToInch(Header().PageHeight); }

void QORDBWPRichText::AdjustSizes() {
    // Twips are 1440 to the inch, so a text width of 3.5 inches becomes 5040. The defaults are
    // given the same size below to keep both page descriptions equal.
    Header().PageWidth = WPInchToTwips(GetRtfWidthInches());
    Header().PageHeight = WPInchToTwips(GetRtfHeightInches());
    PageDefaults().PageWidth = Header().PageWidth;
    PageDefaults().PageHeight = Header().PageHeight;
    // Without a parent widget the new size is only stored; nothing is laid out again here.
    if (parentWidget()) Refresh(false);
}

void QORDBWPRichText::SetSheetHeight(float height) {
    SheetHeight = height;
    AdjustSizes();
}

void QORDBWPRichText::SetSheetWidth(float width) {
    SheetWidth = width;
    AdjustSizes();
}

void QORDBWPRichText::SetCardFold(int fold) {
    cardFold_ = fold < 0 ? 1 : fold;
    AdjustSizes();
}

// The factor 1.0 forces floating-point division: 240 pixels at 96 per inch give 2.5 inches, where
// whole numbers would give 2.
float QORDBWPRichText::GetTextHeightInches() { return float(TextHeight() * 1.0 / GetCurrentYPixelsPerInch()); }
int QORDBWPRichText::GetTextHeightTwips() { return WPInchToTwips(GetTextHeightInches()); }

// A further page that holds no visible character and no picture is no page of the card.
int QORDBWPRichText::GetTotalPages() {
    const int pages = CountPages();
    if (pages <= 1) return pages;
    // The page's extent is read back as a selection, so calling this moves the user's selection.
    SelectPage(1);
    const int start = SelStart();
    const int end = start + SelLength();
    QTextCursor at(&Document());
    for (int position = start; position < end; ++position) {
        // QTextCursor's charFormat describes the character before the cursor, so the cursor stands
        // one past the character being tested.
        at.setPosition(position + 1);
        const QTextCharFormat format = at.charFormat();
        const QChar c = Document().characterAt(position);
        if (format.isImageFormat() || (!qor::IsHiddenFormat(format) && c.isPrint() && !c.isSpace())) return pages;
    }
    return 1;
}

void QORDBWPRichText::SetTopMargin(int twips) {
    // Taken before Edit, because Edit itself moves the caret to the start of the text.
    SavePosition saved(this);
    Edit();
    BeginUpdate();
    MovePosition(qor::wpmStartOfText);
    CurrAttr.SetSpaceBefore(twips > 0 ? twips : 0);
    EndUpdate();
}

long QORDBWPRichText::GetTopMargin() {
    SavePosition saved(this);
    // CurrAttr reads the paragraph at the caret, so the caret goes to the first line before the
    // spacing is read.
    SetCPLineNr(0);
    return CurrAttr.GetSpaceBefore();
}

// ---- attributes ----

namespace {

const TWrtStyle kCardFontStyles{wsBold, wsItalic, wsUnderline, wsStrikeOut};

TWrtStyle CardStylesOfFont(const TFont& font) {
    TWrtStyle styles;
    const TFontStyles fontStyles = font.Style();
    if (fontStyles.Contains(fsBold)) styles.Include(wsBold);
    if (fontStyles.Contains(fsItalic)) styles.Include(wsItalic);
    if (fontStyles.Contains(fsUnderline)) styles.Include(wsUnderline);
    if (fontStyles.Contains(fsStrikeOut)) styles.Include(wsStrikeOut);
    return styles;
}

// A colour as the card's diagnostics show it: 8 hexadecimal digits, blue, green, red.
QString CardColorHex(const QColor& color) {
    // Red ends up in the lowest byte, so red 255, green 128, blue 0 shows as 000080FF.
    const uint value = (uint(color.blue()) << 16) | (uint(color.green()) << 8) | uint(color.red());
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// The marker element means something only with hidden, so both go: what follows is plain,
// visible text.
void QORDBWPRichText::SetCurrentFont(const TFont* font) {
    if (!font) return;
    // AddStyle only adds, so without this step bold or underline from the earlier text would
    // survive a plain font.
    CurrAttr.DeleteStyle(kCardFontStyles);
    CurrAttr.SetFontName(font->Name());
    CurrAttr.SetSize(float(font->Size()));
    // The control keeps text colours as palette numbers, so the font's colour is looked up first.
    CurrAttr.SetColor(GetPalletteNumber(font->Color()));
    CurrAttr.AddStyle(CardStylesOfFont(*font));
    // Read back after AddStyle, so that writing the set again keeps the font's styles and drops
    // only the two excluded ones.
    TWrtStyle style = CurrAttr.GetStyle();
    style.Exclude(wsHidden);
    style.Exclude(wsMarker);
    CurrAttr.SetStyle(style);
}

int QORDBWPRichText::GetPalletteNumber(const QColor& color) {
    if (DebugCardColor) {
        const int current = CurrAttr.GetColor();
        qor::ui().ShowMessage(QStringLiteral("NewColor = ") + CardColorHex(color) + QStringLiteral("\n") +
                              QStringLiteral("CurrAttr->Color = ") + QString::number(current) +
                              QStringLiteral("\nTextColor[] = \nTextColor[") + QString::number(current) +
                              QStringLiteral("] = ") + PalletteListItem(current) + QStringLiteral("\n") +
                              PalletteList());
        // This lookup with false only feeds the message; the number returned comes from the later
        // call with true.
        qor::ui().ShowMessage(QStringLiteral("NewColor = ") + CardColorHex(color) + QStringLiteral("\n") +
                              QStringLiteral("CurrAttr->ColorToNr(ThisColor, false) = ") +
                              QString::number(CurrAttr.ColorToNr(color, false)) +
                              QStringLiteral("\nTextColor[] = \n") + PalletteList());
    }
    const int number = CurrAttr.ColorToNr(color, true);
    if (DebugCardColor)
        qor::ui().ShowMessage(QStringLiteral("NewColor = ") + CardColorHex(color) + QStringLiteral("\n") +
                              QStringLiteral("CurrAttr->ColorToNr(ThisColor, true) = ") + QString::number(number) +
                              QStringLiteral("\nTextColor[] = \n") + PalletteList());
    return number;
}

QString QORDBWPRichText::PalletteList() {
    QString list;
    for (int n = 0; n < 16; ++n) list += PalletteListItem(n) + QLatin1Char('\n');
    return list;
}

QString QORDBWPRichText::PalletteListItem(int n) { return CardColorHex(CurrAttr.GetTextColor(n)); }

void QORDBWPRichText::SetCurrAttribSpacing(int size, int before, int between, int after) {
    // Only -1 means unchanged. A 0 is written like other values, so passing 0 for a spacing
    // removes it.
    if (size != -1) CurrAttr.SetSize(float(size));
    if (before != -1) CurrAttr.SetSpaceBefore(before);
    if (between != -1) CurrAttr.SetSpaceBetween(between);
    if (after != -1) CurrAttr.SetSpaceAfter(after);
}

TFont* WpTFont(const TWPSetModeControl& attributes, TFont* font) {
    if (!font) font = new TFont;  // the caller owns it
    font->SetName(attributes.GetFontName());
    font->SetSize(int(attributes.GetSize()));
    // Starts from the styles the font already has and clears just the four handled here, so a
    // reused font does not keep an old bold, and styles beyond these four stay as they were.
    TFontStyles styles = font->Style();
    for (TFontStyle style : {fsBold, fsUnderline, fsItalic, fsStrikeOut}) styles.Exclude(style);
    const TWrtStyle present = attributes.GetStyle();
    if (present.Contains(wsBold)) styles.Include(fsBold);
    if (present.Contains(wsUnderline)) styles.Include(fsUnderline);
    if (present.Contains(wsItalic)) styles.Include(fsItalic);
    if (present.Contains(wsStrikeOut)) styles.Include(fsStrikeOut);
    font->SetStyle(styles);
    return font;
}

namespace QORDBWPRichTextUnit {
void Register() { qor::RegisterComponents<QORDBWPRichText>(qor::palette::Qor); }
}  // namespace QORDBWPRichTextUnit
QOR_REGISTER_UNIT(QORDBWPRichTextUnit::Register);
