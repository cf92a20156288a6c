/*
 * Builds and runs a panel for making a card: a verse list on the left, the card in the middle and
 * a scrolling column of controls on the right. The children are made once, when the panel first
 * gets a parent, so the accessors must cope with their absence. A changed file combo, a
 * double-clicked verse and the Remake button all lead to RemakeClick, which stores the settings in
 * the card and lets the host's handler make it. The geometry is worked out by hand in
 * AlignComponents and PlaceAreas.
 */
#include "stationery/QORVespraGroup.h"
#include "controls/BusyButton.h"
#include "controls/Qorfilecombo.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "foundation/Qordialogs.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/OneStep.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/richtext/RichText.h"
#include "platform/ui/UiServices.h"
#include "stationery/QORCard.h"
#include "stationery/QORMemoButton.h"
#include "stationery/QorRtfResizer.h"
#include <QCheckBox>
#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>

namespace {

// A memo as the reader sees it: rich text without its markup, blanks run together.
QString VersePlainText(const QString& memo) {
    // Both branches run blanks and line breaks together, so that verses compare equal however
    // their lines were broken.
    if (!qor::IsRtf(memo.toLatin1())) return memo.simplified();
    QTextDocument document;
    qor::SetDocumentRtf(document, qor::RtfBytesOfText(memo));
    return document.toPlainText().simplified();
}

// The title and text of the verse a card was made with, as its build tagged them; empty for a
// card without a verse.
QString CardVerseText(const QString& cardText) {
    // In "A[verse]Psalm 23[end verse]" the tag is found at 1 and is 7 long, so the result starts
    // at 8 and is "Psalm 23". A missing end tag counts as no verse.
    const QString start = QStringLiteral("[verse]");
    const qsizetype from = cardText.indexOf(start);
    if (from < 0) return QString();
    const qsizetype to = cardText.indexOf(QStringLiteral("[end verse]"), from + start.size());
    if (to < 0) return QString();
    return cardText.mid(from + start.size(), to - from - start.size()).simplified();
}

// The current verse record's title and text, as a card made with it holds them.
QString VerseRecordText(TDataSet& verses) {
    // The title may be missing and then adds nothing, but without a Verse field there is nothing
    // to compare. The order, title before verse, must match the text between the card's tags,
    // because ShowCardVerse tests for equality.
    const TField* title = verses.FindField(QStringLiteral("Title"));
    const TField* verse = verses.FindField(QStringLiteral("Verse"));
    if (!verse) return QString();
    return (VersePlainText(title ? title->AsString() : QString()) + QLatin1Char(' ') +
            VersePlainText(verse->AsString())).simplified();
}

// The verse list is this wide where there is room and shrinks to the minimum below before the card
// loses any width.
constexpr int kVespraGridWidth = 240;
constexpr int kVespraMinGridWidth = 120;
// A tall card keeps its width, not its whole height, so that the window still fits a small screen.
constexpr int kVespraMinHeight = 480;
constexpr int kVespraScrollWidth = 360;
constexpr int kVespraLabelWidth = 80;
constexpr int kVespraButtonWidth = 110;
constexpr int kVespraColumnMargin = 8;

// Buttons side by side from a point, a gap apart; a button the host has hidden takes no room,
// so that the row has no hole where it would stand.
void PlaceButtonRow(std::initializer_list<BusyButton*> row, QPoint at, int gap) {
    // With a gap of 4 and buttons 110 wide, a row from x = 8 puts the second button at 122. A
    // hidden button is moved too, but the next one lands on the same spot.
    for (BusyButton* button : row) {
        button->move(at);
        if (!button->isHidden()) at.rx() += button->width() + gap;
    }
}
}  // namespace

QORVespraGroup::QORVespraGroup(QObject* owner) : TAlignedPanel(owner) {
    setProperty("HelpContext", 350);
    // A panel made with a widget owner (a form being read) is parented already.
    if (parentWidget()) FirstParenting();
}

void QORVespraGroup::changeEvent(QEvent* event) {
    TAlignedPanel::changeEvent(event);
    // Only the first parent builds the children; a later move to another parent finds built_ set.
    if (event->type() == QEvent::ParentChange && parentWidget() && !built_) FirstParenting();
}

// The combos must exist before the defaults are filled in, and the defaults before the combos are
// handed to the card, which then replaces them with whatever names it has stored.
void QORVespraGroup::FirstParenting() {
    BuildChildren();
    SetLayoutDefault(QStringLiteral("No Background.layout"));
    SetFontDefault(QStringLiteral("Roman Medium (Garamond).font"));
    // A panel made in code is never read from a form: its card keeps and reports the files
    // chosen here all the same.
    HandCombosToCard();
    // The card stores each combo's text under the combo's name, so the names have to follow the
    // panel's.
    connect(this, &QObject::objectNameChanged, this, [this] { NameFileCombos(); });
    AlignComponents();
}

// Two panels with different names thus use different variables in the card's text.
void QORVespraGroup::NameFileCombos() {
    FontCombo->setObjectName(objectName() + QStringLiteral("FontCombo"));
    DataCombo->setObjectName(objectName() + QStringLiteral("DataCombo"));
    LayoutCombo->setObjectName(objectName() + QStringLiteral("LayoutCombo"));
}

void QORVespraGroup::HandCombosToCard() {
    // Each call reads the card's stored choice into the combo at once, under the combo's present
    // name. This panel has no card stock combo, so null is passed and the card skips that setting.
    Card->SetFontCombo(FontCombo);
    Card->SetDataCombo(DataCombo);
    Card->SetLayoutCombo(LayoutCombo);
    Card->SetCardStockCombo(nullptr);
}

// A card with nothing stored yet is made when the panel shows it, so that nobody looks at an
// empty card and wonders what Remake is for. A stored card may have been read again while the
// panel was closed, its unsaved sizes gone: the resizing controls say what it is now.
void QORVespraGroup::showEvent(QShowEvent* event) {
    TAlignedPanel::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored, and must not remake the card.
    if (!built_ || event->spontaneous()) return;
    ShowCardVerse();
    const TField* field = Card->Field();
    // Without a remake handler nobody could fill the card, so an empty one then only has its
    // controls set up.
    if (OnRemake && field && field->AsString().trimmed().isEmpty())
        RemakeClick();
    else
        Resizer->InitializeEdits(this);
}

// A card 400 wide beside a visible list and a column of 360 asks for 120 + 400 + 360 = 880. A card
// 900 high still asks for only 480.
QSize QORVespraGroup::minimumSizeHint() const {
    if (!built_) return TAlignedPanel::minimumSizeHint();
    const QSize card = Card->sizeHint();
    const int grid = VerseGrid->isHidden() ? 0 : kVespraMinGridWidth;
    return {grid + card.width() + ScrollBoxWidth(), std::min(card.height(), kVespraMinHeight)};
}

void QORVespraGroup::resizeEvent(QResizeEvent* event) {
    TAlignedPanel::resizeEvent(event);
    // Resizing can happen before the panel has a parent, when there is nothing to lay out yet.
    if (built_) AlignComponents();
}

QLabel* QORVespraGroup::AddLabel(const QString& caption) {
    auto* label = new QLabel(caption, ControlPanel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QORFileCombo* QORVespraGroup::AddFileCombo(const char* suffix, const QString& mask, const QString& hint) {
    auto* combo = new QORFileCombo(ControlPanel);
    combo->setObjectName(objectName() + QString::fromLatin1(suffix));
    // The font combo is made first and takes the Vespra folder, as the member is still empty at
    // that time; the combos made after it take over its path.
    combo->SetPath(FontCombo ? FontCombo->Path() : InVespraDir(QString()));
    combo->SetMask(mask);
    combo->setToolTip(hint);
    // A user's choice of a file remakes the card through this handler. The card detaches it while
    // it writes a stored name into the combo.
    combo->OnChange = [this](QObject* sender) { ComboChange(sender); };
    return combo;
}

BusyButton* QORVespraGroup::AddButton(const QString& caption, const QString& hint) {
    auto* button = new BusyButton(ControlPanel);
    button->SetCaption(caption);
    button->setToolTip(hint);
    return button;
}

void QORVespraGroup::BuildChildren() {
    // Set before any child is made, so that a parent change during the building cannot start a
    // second one.
    built_ = true;
    VerseGrid = new TwwDBGrid(this);
    VerseGrid->setObjectName(objectName() + QStringLiteral("VerseGrid"));
    VerseGrid->setToolTip(QStringLiteral("Select A Verse Here"));
    // The one column of names fills the grid however narrow the card leaves it.
    VerseGrid->horizontalHeader()->setStretchLastSection(true);
    // A double-click makes the card with the verse: the names are edited in the verse book.
    VerseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(VerseGrid, &QAbstractItemView::doubleClicked, this, [this] { RemakeClick(); });
    Card = new QORCard(this);
    // A card of another size asks the window for another minimum.
    connect(Card, &qor::WPRichText::PageChanged, this, [this] { updateGeometry(); });
    Card->setObjectName(objectName() + QStringLiteral("Card"));
    ScrollBox = new QScrollArea(this);
    // Made without a parent because the scroll area takes ownership of it in setWidget.
    ControlPanel = new QWidget;
    ScrollBox->setWidget(ControlPanel);
    ScrollBox->setWidgetResizable(true);
    Resizer = new QorRtfResizer(ControlPanel);
    Resizer->SetPanel(Card);
    Resizer->setToolTip(QStringLiteral("To resize a picture, click on the picture first"));
    Resizer->SetPaperColor(Qt::white);
    // At least as tall as its laid-out controls need with this platform's fonts.
    Resizer->resize(Resizer->width(), std::max(250, Resizer->childrenRect().bottom() + 1 + 8));
    VerseCombo = new QORDBComboBox(ControlPanel);
    VerseCombo->setObjectName(objectName() + QStringLiteral("VerseCombo"));
    // The order of the items is the numbering of QorVerseType and of the sources in
    // SelectVerseType; a new kind of verse has to be added in all three.
    for (const char* item : {"No Verse", "Prayer Card Verses", "Memorial Verses", "Acknowledgement Verses"})
        VerseCombo->AddItem(QString::fromLatin1(item));
    VerseCombo->SetItemIndex(0);
    VerseCombo->setToolTip(QStringLiteral("Select Verse Type Here"));
    // This signal comes only from the user's own choice, not from setting the index in code, which
    // is why SetVerseType calls SelectVerseType itself.
    connect(VerseCombo, &QComboBox::activated, this, [this] { VerseComboCloseUp(VerseCombo, true); });
    FontLabel = AddLabel(QStringLiteral("Font"));
    FontCombo = AddFileCombo("FontCombo", QStringLiteral("*.font"), QStringLiteral("Select Font Type Here"));
    DataLabel = AddLabel(QStringLiteral("Data"));
    DataCombo = AddFileCombo("DataCombo", QStringLiteral("*.*"), QStringLiteral("Select Card Contents Here"));
    DataCombo->resize(VerseCombo->width(), DataCombo->height());
    LayoutLabel = AddLabel(QStringLiteral("Layout"));
    LayoutCombo = AddFileCombo("LayoutCombo", QStringLiteral("*.layout"), QStringLiteral("Select Card Layout Here"));
    LayoutCombo->resize(VerseCombo->width(), LayoutCombo->height());
    PrintButton = AddButton(QStringLiteral("Print"), QStringLiteral("Print the Card"));
    PrintButton->OnClick = [this] { PrintClick(); };
    SampleButton = AddButton(QStringLiteral("Sample"), QStringLiteral("Print One Sample Card"));
    SampleButton->OnClick = [this] { SampleClick(); };
    SampleButton->hide();
    AdvancedButton = AddButton(QStringLiteral("Advanced"), QStringLiteral("Advanced Card Features"));
    RemakeButton = AddButton(QStringLiteral("Remake"), QStringLiteral("Remake the Card"));
    RemakeButton->OnClick = [this] { RemakeClick(); };
    VerseBookButton = AddButton(QStringLiteral("Verse Book"), QStringLiteral("Edit/Add Verses"));
    // Both buttons admit the user and technician passwords and differ only in the permission of
    // their own.
    for (auto [button, permission] : {std::pair{AdvancedButton, PermitVespraAdvanced}, std::pair{VerseBookButton, PermitVerseBook}}) {
        button->setProperty("HelpContext", 41);
        button->Allow(permission);
        button->Allow(QorUserPassword);
        button->Allow(QorTechnicianPassword);
    }
    AdvancedButton->OnClick = [this] { AdvancedClick(); };
    VerseBookButton->OnClick = [this] { VerseBookClick(); };
    ClearPreviewButton = AddButton(QStringLiteral("Clear Previews"), QStringLiteral("Remove Old Card Previews"));
    ClearPreviewButton->setProperty("HelpContext", 41);
    ClearPreviewButton->OnClick = [this] { ClearPreviewClick(); };
    CardStockButton = AddButton(QStringLiteral("Custom Size"), QStringLiteral("Set Custom Card Size"));
    CardStockButton->setProperty("HelpContext", 41);
    CardStockButton->OnClick = [this] { CardStockClick(); };
    AlignmentBordersCheckBox = new QCheckBox(QStringLiteral("Alignment Borders"), ControlPanel);
    AlignmentBordersCheckBox->setToolTip(QStringLiteral("Put Alignment Borders On Printout"));
    AlignmentBordersCheckBox->resize(ClearPreviewButton->width() * 2, AlignmentBordersCheckBox->height());
    // A debug handler set before the resizer existed was kept aside; it moves over here and leaves
    // the holding place empty.
    if (pendingDebug_) Resizer->OnDebug = std::exchange(pendingDebug_, nullptr);
}

// The column is wide enough for the resizing controls with the margin they have on their left,
// so that it never needs a horizontal scroll bar.
int QORVespraGroup::ScrollBoxWidth() const {
    // With a resizer 300 wide, a frame of 1 and a scroll bar of 16, the need is 16 + 300 + 2 + 16
    // = 334, so 360 stands. At 340 the need is 374 and wins.
    const int needed = 2 * kVespraColumnMargin + Resizer->width() + 2 * ScrollBox->frameWidth() +
                       ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(kVespraScrollWidth, needed);
}

// The card keeps the width of its page where the panel allows: the verse grid gives up width
// first, down to a narrow list of names, so that the card is not cut at the settings column.
int QORVespraGroup::GridWidth(int columnWidth) const {
    // With a column of 360 and a card of 450, a panel 1000 wide leaves the list 190. A width of
    // 1200 would leave 390 and is held to 240; a width of 800 would leave -10 and is raised to
    // 120.
    const int room = width() - columnWidth - Card->sizeHint().width();
    return std::clamp(room, kVespraMinGridWidth, kVespraGridWidth);
}

void QORVespraGroup::PlaceAreas() {
    const int columnWidth = ScrollBoxWidth();
    const int gridWidth = GridWidth(columnWidth);
    // Before the panel is on screen no child counts as visible, so the list still gets its width
    // then; on screen, a list that is not visible gets none.
    VerseGrid->setGeometry(0, 0, VerseGrid->isVisible() || !isVisible() ? gridWidth : 0, height());
    // Unlike isVisible, isHidden tells whether the list itself was hidden, whatever the state of
    // the panel, so the card is placed correctly before the first show.
    const int gridRight = VerseGrid->isHidden() ? 0 : gridWidth;
    // The column sits at the right edge but never over the verse list; in a panel too narrow for
    // both it runs out past the edge, and the card's width stops at zero.
    ScrollBox->setGeometry(std::max(gridRight, width() - columnWidth), 0, columnWidth, height());
    Card->setGeometry(gridRight, 0, std::max(0, ScrollBox->x() - gridRight), height());
}

// The width the column's controls may use: the scroll box less its frame and a vertical scroll
// bar, known before the scroll box has been shown and laid out its viewport.
int QORVespraGroup::ColumnWidth() const {
    return ScrollBox->width() - 2 * ScrollBox->frameWidth() - ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void QORVespraGroup::AlignComponents() {
    if (!built_) return;
    // The areas come first because the column's controls are fitted to the scroll box further
    // down. After that each control is placed from the one before it, so the order of the lines
    // matters.
    PlaceAreas();
    FontLabel->setGeometry(kVespraColumnMargin, 4, kVespraLabelWidth, FontLabel->height());
    PositionRight(FontCombo, FontLabel, 4);
    FontCombo->resize(80, FontCombo->height());
    for (QLabel* label : {DataLabel, LayoutLabel}) label->resize(kVespraLabelWidth, label->height());
    for (QORFileCombo* combo : {DataCombo, LayoutCombo}) combo->resize(FontCombo->width(), combo->height());
    VerseCombo->resize(Resizer->width() / 2, VerseCombo->height());
    for (BusyButton* button : {PrintButton, SampleButton, RemakeButton, AdvancedButton, VerseBookButton,
                               ClearPreviewButton, CardStockButton})
        button->resize(kVespraButtonWidth, button->height());
    PositionBelow(DataLabel, FontLabel, 4);
    PositionBelow(DataCombo, FontCombo, 4);
    PositionBelow(LayoutLabel, DataLabel, 4);
    PositionBelow(LayoutCombo, DataCombo, 4);
    QorCenterVertically(FontLabel, FontCombo);
    QorCenterVertically(DataLabel, DataCombo);
    QorCenterVertically(LayoutLabel, LayoutCombo);
    PositionBelow(PrintButton, LayoutLabel, 16);
    // The row starts where PositionBelow has just put its first button, so the later buttons need
    // no positions of their own.
    PlaceButtonRow({PrintButton, RemakeButton, AdvancedButton}, PrintButton->pos(), 4);
    PositionBelow(VerseBookButton, PrintButton, 4);
    PlaceButtonRow({VerseBookButton, ClearPreviewButton, CardStockButton}, VerseBookButton->pos(), 6);
    PositionBelow(VerseCombo, VerseBookButton, 12);
    PositionBelow(AlignmentBordersCheckBox, VerseCombo, 4);
    PositionBelow(Resizer, AlignmentBordersCheckBox, 8);
    // Shows or hides the verse list to suit the combo and divides the areas again, so the column's
    // width is read only after it.
    SelectVerseType();
    const int right = ColumnWidth();
    // The combos are stretched to the column's right edge: with 340 usable and a combo at x = 92,
    // it becomes 248 wide. A combo lying beyond the edge gets zero, not a negative width.
    for (QWidget* combo : {static_cast<QWidget*>(VerseCombo), static_cast<QWidget*>(FontCombo)})
        combo->resize(std::max(0, right - combo->x()), combo->height());
    for (QORFileCombo* combo : {DataCombo, LayoutCombo}) combo->resize(FontCombo->width(), combo->height());
    // The drop-down list is half as wide again as its combo, 372 for one of 248, to leave room for
    // long file names.
    for (QORFileCombo* combo : {FontCombo, DataCombo, LayoutCombo})
        combo->view()->setMinimumWidth(int(combo->width() * 1.5));
    Resizer->InitializeEdits(this);
    // The scroll area resizes its widget to fit, so without this minimum it would squeeze the
    // column and cut off the lower controls instead of offering a scroll bar.
    ControlPanel->setMinimumSize(Resizer->geometry().right() + 4, Resizer->geometry().bottom() + 4);
}

void QORVespraGroup::Loaded() {
    SetOnDebug(OnDebug());
    TAlignedPanel::Loaded();
    if (!built_) return;
    // The names come first: handing over a combo reads the card's variable of that name, and the
    // panel's own name may have been read from the form only now.
    NameFileCombos();
    HandCombosToCard();
}

TDataSource* QORVespraGroup::VerseSource() const { return VerseGrid ? VerseGrid->DataSource() : nullptr; }

// A null source empties the list. Otherwise only the Name column is left showing, and a table
// without such a field keeps its columns as they are.
void QORVespraGroup::SetVerseSource(TDataSource* source) {
    if (!VerseGrid) return;
    VerseGrid->SetDataSource(source);
    auto* table = source ? qobject_cast<QORTable*>(source->DataSet()) : nullptr;
    if (!table) return;
    const SaveActive keep(table, QorAsIs);
    if (TField* name = table->FindField(QStringLiteral("Name"))) {
        table->MakeAllFieldsInvisible();
        name->SetVisible(true);
    }
}

void QORVespraGroup::SelectVerseType() {
    TDataSource* sources[] = {nullptr, PrayerSource, MemorialSource, AckSource};
    const int type = VerseCombo->ItemIndex();
    // The check keeps index 0, no verse, and -1, nothing chosen, from picking a source. Index 2
    // picks MemorialSource.
    const bool shown = type >= QorPrayerVerse && type <= QorAckVerse;
    SetVerseSource(shown ? sources[type] : nullptr);
    // The list's visibility must be settled before PlaceAreas, which gives a hidden list's room to
    // the card, and before ShowCardVerse, which skips a hidden list.
    VerseGrid->setVisible(shown);
    PlaceAreas();
    ShowCardVerse();
}

// Moves the list to the verse the card was made with. It does so only while the verses are being
// browsed, because moving off a record would disturb an edit in progress.
void QORVespraGroup::ShowCardVerse() {
    TDataSet* verses = VerseSource() ? VerseSource()->DataSet() : nullptr;
    if (!verses || VerseGrid->isHidden() || verses->State() != dsBrowse || verses->IsEmpty()) return;
    const QString verse = CardVerseText(Card->Text());
    // A record that already matches is left current, so of several equal verses the one selected
    // stays selected.
    if (verse.isEmpty() || VerseRecordText(*verses) == verse) return;
    // The search and the way back where it found nothing read the list once.
    const qor::db::OneStep search;
    // The starting record is remembered, because a search without a match runs to the end of the
    // list and has to come back.
    const TBookmark start = verses->GetBookmark();
    // The grid is kept from following every step of the search.
    verses->DisableControls();
    verses->First();
    while (!verses->Eof() && VerseRecordText(*verses) != verse) verses->Next();
    if (verses->Eof()) verses->GotoBookmark(start);
    verses->EnableControls();
}

// When select is false, the list was closed without a choice and the verses stay as they are.
void QORVespraGroup::VerseComboCloseUp(QObject*, bool select) {
    if (select) SelectVerseType();
}

// Like the other getters, it must answer before the children exist; the setters are then without
// effect, apart from the stored defaults and the debug handler.
QorVerseType QORVespraGroup::VerseType() const { return VerseCombo ? QorVerseType(VerseCombo->ItemIndex()) : QorNoVerse; }

void QORVespraGroup::SetVerseType(QorVerseType type) {
    if (!VerseCombo) return;
    VerseCombo->SetItemIndex(type);
    SelectVerseType();
}

TDataSource* QORVespraGroup::RtfSource() const { return Card ? Card->DataSource() : nullptr; }

void QORVespraGroup::SetRtfSource(TDataSource* source) {
    if (!Card) return;
    // The card gets its source first, because the editor button's field is looked up through it
    // and the verse is found in the card's text.
    Card->SetDataSource(source);
    BindEditorField();
    ShowCardVerse();
}

QString QORVespraGroup::RtfField() const { return Card ? Card->DataField() : QString(); }

void QORVespraGroup::SetRtfField(const QString& field) {
    if (!Card) return;
    Card->SetDataField(field);
    BindEditorField();
    ShowCardVerse();
}

void QORVespraGroup::BindEditorField() {
    TField* field = Card->Field();
    TDataSet* dataSet = Card->DataSource() ? Card->DataSource()->DataSet() : nullptr;
    // The field is looked up by name in the data set, so the button follows a new source or field
    // name without waiting for the card to bind. A field that is missing or is no memo gives null,
    // and the editor button then ignores clicks.
    if (dataSet) field = dataSet->FindField(Card->DataField());
    Resizer->EditorButton->SetDataField(qobject_cast<TMemoField*>(field));
}

TDataSource* QORVespraGroup::PicSource() const { return Resizer ? Resizer->PicSource() : nullptr; }

void QORVespraGroup::SetPicSource(TDataSource* source) {
    if (Resizer) Resizer->SetPicSource(source);
}

int QORVespraGroup::PanelNumber() const { return Card ? Card->GetPanelNumber() : 0; }

void QORVespraGroup::SetPanelNumber(int number) {
    if (Card) Card->SetPanelNumber(number);
}

QString QORVespraGroup::LayoutIni() const { return LayoutCombo ? LayoutCombo->Text() : QStringLiteral("Default.layout"); }

void QORVespraGroup::SetLayoutIni(const QString& name) {
    if (LayoutCombo) LayoutCombo->SetText(name);
}

QString QORVespraGroup::FontIni() const {
    return FontCombo ? FontCombo->Text() : QStringLiteral("Roman (Garamond10).font");
}

void QORVespraGroup::SetFontIni(const QString& name) {
    if (FontCombo) FontCombo->SetText(name);
}

QString QORVespraGroup::DataIni() const { return DataCombo ? DataCombo->Text() : QStringLiteral("Basic.pc"); }

void QORVespraGroup::SetDataIni(const QString& name) {
    if (DataCombo) DataCombo->SetText(name);
}

QString QORVespraGroup::DataExt() const { return DataCombo ? DataCombo->Mask() : QString(); }

void QORVespraGroup::SetDataExt(const QString& mask) {
    if (DataCombo) DataCombo->SetMask(mask);
}

// Only an empty combo is filled, so a default never replaces a name that was chosen or read from a
// card.
void QORVespraGroup::FillDefault(QORFileCombo* combo, const QString& value) {
    if (combo && combo->Text().isEmpty()) combo->SetText(value);
}

void QORVespraGroup::SetLayoutDefault(const QString& name) {
    // The default is remembered even if there is no combo yet to show it.
    layoutDefault_ = name;
    FillDefault(LayoutCombo, name);
}

void QORVespraGroup::SetFontDefault(const QString& name) {
    fontDefault_ = name;
    FillDefault(FontCombo, name);
}

void QORVespraGroup::SetDataDefault(const QString& name) {
    dataDefault_ = name;
    FillDefault(DataCombo, name);
}

QColor QORVespraGroup::PaperColor() const { return Resizer ? Resizer->PaperColor() : QColor(); }

void QORVespraGroup::SetPaperColor(const QColor& color) {
    if (Resizer) Resizer->SetPaperColor(color);
}

QORVespraGroup::TNotify QORVespraGroup::OnSwapPic() const { return Resizer ? Resizer->OnSwapPic : TNotify(); }

void QORVespraGroup::SetOnSwapPic(TNotify handler) {
    if (Resizer) Resizer->OnSwapPic = std::move(handler);
}

QORVespraGroup::TNotify QORVespraGroup::OnSwapArt() const { return Resizer ? Resizer->OnSwapArt : TNotify(); }

void QORVespraGroup::SetOnSwapArt(TNotify handler) {
    if (Resizer) Resizer->OnSwapArt = std::move(handler);
}

// Reads from the same place SetOnDebug writes to: the resizer once it exists, the holding place
// before that.
QORVespraGroup::TNotify QORVespraGroup::OnDebug() const { return Resizer ? Resizer->OnDebug : pendingDebug_; }

void QORVespraGroup::SetOnDebug(TNotify handler) {
    if (Resizer)
        Resizer->OnDebug = std::move(handler);
    else
        pendingDebug_ = std::move(handler);
}

void QORVespraGroup::ComboChange(QObject* sender) {
    if (qobject_cast<QORFileCombo*>(sender)) RemakeClick();
}

// The card made again is what its files make: the gap, spread and picture set by hand before
// are gone, and the resizing controls say so.
void QORVespraGroup::RemakeClick() {
    // The chosen file names and sizes go into the card's variables before the handler runs, so
    // that a reading of the card during the remake finds the new choices and not the old ones.
    Card->WriteInfo();
    FireWithPanel(OnRemake);
    Resizer->InitializeEdits(this);
}

// Reads the stored record again before printing, with the bound controls held still meanwhile. A
// card without a data set is printed as it stands.
void QORVespraGroup::RefreshCardData() {
    TField* field = Card->Field();
    TDataSet* dataSet = field ? field->DataSet() : nullptr;
    if (!dataSet) return;
    dataSet->DisableControls();
    dataSet->Refresh();
    dataSet->EnableControls();
}

void QORVespraGroup::PrintClick() {
    RefreshCardData();
    FireWithPanel(MasterPrint);
}

void QORVespraGroup::SampleClick() {
    RefreshCardData();
    // The mode is on only while the sample handler runs, so a handler that put off its printing
    // would no longer find it set.
    Card->SampleMode = true;
    FireWithPanel(OnSamplePrint);
    Card->SampleMode = false;
}

void QORVespraGroup::AdvancedClick() { FireWithPanel(OnAdvanced); }

void QORVespraGroup::VerseBookClick() { FireWithPanel(OnVerseBook); }

void QORVespraGroup::ClearPreviewClick() {
    // Answering No does not cancel: it leads on to ClearVespra, while Yes empties only the record
    // bound to this card.
    if (!YesNoBox(QStringLiteral("Clear just this preview?"), QStringLiteral("Trevalin"))) {
        ClearVespra(nullptr);
        return;
    }
    TField* field = Card->Field();
    TDataSet* dataSet = field ? field->DataSet() : nullptr;
    if (!dataSet) {
        qor::ui().ShowMessage(QStringLiteral("No stored preview is bound to this card."));
        return;
    }
    dataSet->Edit();
    // Once the field is empty, the next showing of the panel makes the card anew, if a remake
    // handler is set.
    field->Clear();
    dataSet->Post();
}

void QORVespraGroup::CardStockClick() { Card->EditCardStock(QStringLiteral("Prayer Card Size")); }

void QORVespraGroup::DoSetSize() { FireWithPanel(OnSetCardSize); }

namespace QORVespraGroupUnit {
void Register() { qor::RegisterComponents<QORVespraGroup>(qor::palette::Vespra); }
}  // namespace QORVespraGroupUnit
QOR_REGISTER_UNIT(QORVespraGroupUnit::Register);
