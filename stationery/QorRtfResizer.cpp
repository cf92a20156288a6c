/*
 * Gives the user controls that change the text sizes, gaps, picture and background of one card.
 * SetPanel connects the card, and InitializeEdits loads its current values into the controls with
 * their change handlers taken out, so that loading is not mistaken for typing. A typed value or an
 * arrow click runs in the other direction: focus and caret are saved, the card is told of the
 * change, the change is made and both are put back. Typed sizes pass through HoldOnCard, which
 * limits growth to what still fits, and SayHeld reports a limited value. AlignComponents does the
 * layout once, when there is a parent.
 */
#include "stationery/QorRtfResizer.h"
#include "controls/BusyButton.h"
#include "controls/Qorcolorcombo.h"
#include "data/QORTable.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/FocusEntry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/TWPTextObj.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORCard.h"
#include "stationery/QORMemoButton.h"
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <utility>

namespace {
constexpr int kResizerEditWidth = 60;
constexpr int kResizerWidth = 350;
// A tenth of an inch at 1440 twips to the inch, used when the picture height typed is zero or
// negative.
constexpr int kResizerDefaultPicTwips = 144;
constexpr int kResizerCaretToTextStart = 0;
const QString kResizerNoCard = QStringLiteral("No rtf component specified");
}  // namespace

QorRtfResizer::QorRtfResizer(QObject* owner) : QORGroupBox(owner) {
    setTitle(QStringLiteral(" Resizing Controls "));
    setProperty("HelpContext", 350);
    AllFontUpDown = new TUpDown(this);
    AllFontUpDown->setObjectName(QStringLiteral("AllFontUpDown"));
    VerseUpDown = new TUpDown(this);
    VerseUpDown->setObjectName(QStringLiteral("VerseUpDown"));
    for (TUpDown* upDown : {AllFontUpDown, VerseUpDown}) {
        // The click handlers look at the direction of the click and not at the position, so the
        // range just has to leave room on both sides of zero.
        upDown->SetMin(-1000);
        upDown->SetMax(1000);
    }
    AllFontUpDown->setToolTip(QStringLiteral("Increase/Decrease Font Sizes of All Text"));
    VerseUpDown->setToolTip(QStringLiteral("Increase/Decrease Font Size of Verse"));
    AllFontUpDown->OnClick = [this](QObject* sender, TUpDown::TUDBtnType b) { AllFontUpDownClick(sender, b); };
    VerseUpDown->OnClick = [this](QObject* sender, TUpDown::TUDBtnType b) { VerseUpDownClick(sender, b); };

    TopEdit = AddEdit("TopEdit", QStringLiteral("Increase/Decrease Gap Above Text"), euInch);
    SpacerEdit = AddEdit("SpacerEdit", QStringLiteral("Increase/Decrease Size of Space Between Sections"), euPoint);
    // Whole points: a tenth more does not fit the edit, and the spread steps by a point anyway.
    SpacerEdit->SetDecimalsShown(0);
    PictureEdit = AddEdit("PictureEdit", QStringLiteral("Increase/Decrease Size of Selected Picture"), euInch);
    // These callbacks stay attached for good, so code that sets an edit to show the card's state
    // has to take them out for the moment, as SetEditQuietly does.
    TopEdit->OnChange = [this](TWPValueEdit&) { TopEditChange(); };
    SpacerEdit->OnChange = [this](TWPValueEdit&) { SpacerEditChange(); };
    PictureEdit->OnChange = [this](TWPValueEdit&) { PictureEditChange(); };

    AllFontLabel = AddLabel("AllFontLabel", QStringLiteral("Resize All Fonts"));
    VerseLabel = AddLabel("VerseLabel", QStringLiteral("Resize Verse Fonts"));
    for (QLabel* label : {AllFontLabel, VerseLabel}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TopLabel = AddLabel("TopLabel", QStringLiteral("Shift Up/Down"));
    SpacerLabel = AddLabel("SpacerLabel", QStringLiteral("Section Spread"));
    PictureLabel = AddLabel("PictureLabel", QStringLiteral("Picture Size"));

    SpreadButton = AddButton("SpreadButton", QStringLiteral("Auto-Spread"),
                             QStringLiteral("Automatically Spread Sections To Fit Card"));
    SpreadButton->OnClick = [this] { SpreadButtonClick(); };
    CenterButton = AddButton("CenterButton", QStringLiteral("Auto-Center"),
                             QStringLiteral("Automatically Centers Sections On Card"));
    CenterButton->OnClick = [this] { CenterButtonClick(); };

    AutoShrinkCheckBox = new QCheckBox(QStringLiteral("Shrinking"), this);
    AutoShrinkCheckBox->setObjectName(QStringLiteral("AutoShrinkCheckBox"));
    AutoShrinkCheckBox->setToolTip(QStringLiteral("Shrink Text If Oversized For Card"));
    // The clicked signal comes from the user and not from setChecked, so showing the card's
    // setting in the box does not write it back.
    connect(AutoShrinkCheckBox, &QCheckBox::clicked, this, [this] { AutoShrinkClick(); });

    EditorButton = new QORMemoButton(this);
    EditorButton->setObjectName(QStringLiteral("EditorButton"));
    EditorButton->SetCaption(QStringLiteral("&Editor"));
    EditorButton->setToolTip(QStringLiteral("Manual Editing"));
    EditorButton->BlobChecking = false;
    EditorButton->OnClick = [this] { EditorButonClick(); };

    DebugButton = AddButton("DebugButton", QStringLiteral("Debug Size"), QStringLiteral("Show card & page sizes"));
    DebugButton->OnClick = [this] { DebugButtonClick(); };

    ColorLabel = AddLabel("ColorLabel", QStringLiteral("Display Color"));
    PaperColorCombo = new QorColorCombo(this);
    PaperColorCombo->setObjectName(QStringLiteral("PaperColorCombo"));
    PaperColorCombo->SetText(QStringLiteral("Background"));
    PaperColorCombo->setToolTip(QStringLiteral("Display Background Color"));
    PaperColorCombo->OnChange = [this](QObject*) { PaperColorComboChange(); };

    PicNavigator = new TDBNavigator(this);
    PicNavigator->setObjectName(QStringLiteral("PicNavigator"));
    PicNavigator->setToolTip(QStringLiteral("Picture selection"));
    // The navigator is cut to 40 percent of its own width to leave room for the order text: 240
    // pixels become 96.
    PicNavigator->resize(int(PicNavigator->width() * 0.4), PicNavigator->height());
    PicOrderText = new TDBText(this);
    PicOrderText->setObjectName(QStringLiteral("PicOrderText"));
    PicOrderText->resize(40, PicOrderText->height());
    PicOrderText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PicOrderText->setAutoFillBackground(true);
    PicOrderText->setStyleSheet(QStringLiteral("background: white; font-weight: bold;"));

    SwapPicButton = AddButton("SwapPicButton", QStringLiteral("Swap Pic"), QStringLiteral("Swap Selected Pic"));
    SwapPicButton->OnClick = [this] { SwapPicButtonClick(); };
    SwapArtButton = AddButton("SwapArtButton", QStringLiteral("Swap Art"), QStringLiteral("Swap Selected Art"));
    SwapArtButton->OnClick = [this] { SwapArtButtonClick(); };

    // Each call puts the second widget directly after the first, so the calls must stay in this
    // order to form one chain.
    setTabOrder(AllFontUpDown, VerseUpDown);
    setTabOrder(VerseUpDown, TopEdit);
    setTabOrder(TopEdit, SpacerEdit);
    setTabOrder(SpacerEdit, PictureEdit);
    setTabOrder(PictureEdit, SpreadButton);
    setTabOrder(SpreadButton, CenterButton);
    setTabOrder(CenterButton, AutoShrinkCheckBox);
    setTabOrder(AutoShrinkCheckBox, DebugButton);
    setTabOrder(DebugButton, PicNavigator);
    setTabOrder(PicNavigator, SwapPicButton);

    // The user coming to the controls sees the card as it is now.
    new FocusEntry(*this, [this] { DoEnter(); });
    new FocusEntry(*PictureEdit, [this] { PictureEditEnter(); });
    // A resizer made with a widget owner has its parent already and sees no parent change.
    if (parentWidget()) AlignComponents();
}

// The card may outlive the resizer; it must not call back into a freed one.
QorRtfResizer::~QorRtfResizer() {
    if (!panel_) return;
    panel_->AfterChangeData = nullptr;
    panel_->OnClickTextObject = nullptr;
}

BusyButton* QorRtfResizer::AddButton(const char* name, const QString& caption, const QString& hint) {
    auto* button = new BusyButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    button->setToolTip(hint);
    return button;
}

// The unit governs how the value is shown and typed, while the value itself is in twips for either
// unit: 240 twips read as 12 points, at 20 to the point.
TWPValueEdit* QorRtfResizer::AddEdit(const char* name, const QString& hint, int unit) {
    auto* edit = new TWPValueEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetUnitType(TWPUnit(unit));
    edit->setToolTip(hint);
    // Enter gives the card the typed value; it must not also press a button of the host's form.
    edit->SetKeepsEnter(true);
    edit->resize(kResizerEditWidth, edit->sizeHint().height());
    return edit;
}

QLabel* QorRtfResizer::AddLabel(const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    // Sized to its caption for now; AlignComponents later gives the labels of a column a common
    // width.
    label->resize(label->sizeHint());
    return label;
}

void QorRtfResizer::changeEvent(QEvent* event) {
    QORGroupBox::changeEvent(event);
    // The flag keeps this to the first parent. A second run of AlignComponents would widen the
    // buttons again, since it scales their current width.
    if (event->type() == QEvent::ParentChange && parentWidget() && !aligned_) AlignComponents();
}

void QorRtfResizer::SetPicSource(TDataSource* source) {
    picSource_ = source;
    // The navigator and the order text share one source, so the number shown follows the record
    // the navigator moves to.
    PicNavigator->SetDataSource(source);
    PicOrderText->SetDataSource(source);
    PicOrderText->SetDataField(QStringLiteral("Order"));
}

void QorRtfResizer::SetPanel(QORCard* card) {
    // A null card is ignored and the card set before stays in use.
    if (!card) return;
    panel_ = card;
    // The card calls back when its data has changed, which reloads the edits, and when a text
    // object is clicked, which loads that object's height.
    card->AfterChangeData = [this](QObject* sender) { InitializeEdits(sender); };
    card->OnClickTextObject = [this](qor::WPRichText& rich, TWPTextObj* object) { TextObjectClick(rich, object); };
    // Loads the values at once, so the controls do not wait for the card's first callback.
    InitializeEdits(this);
}

QColor QorRtfResizer::PaperColor() const { return PaperColorCombo ? PaperColorCombo->Color() : QColor(); }

void QorRtfResizer::SetPaperColor(const QColor& color) {
    // Without a card nothing changes, not even the combo, so the combo does not show a colour that
    // no card has.
    if (!panel_ || !PaperColorCombo) return;
    PaperColorCombo->SetColor(color);
    // The card receives the colour the combo reports after the change, so that the two agree.
    panel_->SetPaperColor(PaperColorCombo->Color());
}

void QorRtfResizer::PaperColorComboChange() {
    if (panel_) panel_->SetPaperColor(PaperColorCombo->Color());
}

void QorRtfResizer::DoEnter() {
    InitializeEdits(this);
    if (!panel_) return;
    // The cast gives null when the card's field is not a memo field, and the button is then given
    // null as its field.
    EditorButton->SetDataField(qobject_cast<TMemoField*>(panel_->Field()));
}

void QorRtfResizer::SetEditQuietly(TWPValueEdit* edit, int twips) {
    // With the handler in place, showing a value could be taken for typing and be written back to
    // the card. A caller may have taken the handler out already: then null is moved out and back
    // here, and the caller restores the real one.
    auto handler = std::exchange(edit->OnChange, nullptr);
    edit->SetValue(twips);
    edit->OnChange = std::move(handler);
}

void QorRtfResizer::SetAutoShrinkCheckBoxValue(bool value) {
    // Blocks the box's signals while it is brought into line with the card.
    const QSignalBlocker quiet(AutoShrinkCheckBox);
    AutoShrinkCheckBox->setChecked(value);
}

TWPTextObj* QorRtfResizer::PicAtCaretOrFirst() const {
    // The object at the caret comes first, and the first picture on the card is the fallback. The
    // result is null when there is neither, and panel_ must be set before the call.
    if (TWPTextObj* atCaret = panel_->GetAtCP()) return atCaret;
    return panel_->FindFirstPic();
}

void QorRtfResizer::GetPictureEditValue() {
    // Zero goes in first, so a card without a picture does not go on showing the height of an
    // earlier one.
    SetEditQuietly(PictureEdit, 0);
    if (TWPTextObj* picture = PicAtCaretOrFirst()) SetEditQuietly(PictureEdit, picture->Height());
}

void QorRtfResizer::GetSpacerEditValue() { SetEditQuietly(SpacerEdit, panel_->GetSpacerTwips()); }

// The margin is already in twips; the cast drops any fraction.
void QorRtfResizer::GetTopEditValue() { SetEditQuietly(TopEdit, int(panel_->GetTopMargin())); }

void QorRtfResizer::InitializeEdits(QObject*) {
    // Does nothing for a card that is not showing, so the edits keep their earlier values until
    // the next call.
    if (!panel_ || !panel_->Showing()) return;
    // The card is read, laid out and repainted before its values are fetched below, so that the
    // edits show the present state and not the one before the change.
    panel_->ReadInfo(QString());
    panel_->ReformatAll();
    panel_->Refresh();
    panel_->BeginUpdate();
    if (TField* field = panel_->Field())
        if (auto* table = qobject_cast<QORTable*>(field->DataSet())) table->TestField(field, 0);
    panel_->EndUpdate();
    {
        // Two things have to be silenced: the blocker stops Qt signals, while OnChange is a plain
        // callback that the blocker does not reach and so is taken out separately.
        const QSignalBlocker quiet(PaperColorCombo);
        auto handler = std::exchange(PaperColorCombo->OnChange, nullptr);
        PaperColorCombo->SetColor(panel_->PaperColor());
        PaperColorCombo->OnChange = std::move(handler);
    }
    GetPictureEditValue();
    GetSpacerEditValue();
    GetTopEditValue();
    SetAutoShrinkCheckBoxValue(panel_->AutoShrink);
}

// Used by the buttons, where a click without a card deserves an answer. The edits and arrows
// simply return in that case.
bool QorRtfResizer::NeedsCard() const {
    if (panel_) return true;
    qor::ui().ShowMessage(kResizerNoCard);
    return false;
}

// A value typed into an edit reaches the card when the user leaves the edit: the focus then
// goes back where the user went, not into the edit just left.
void QorRtfResizer::GiveFocusBack(QWidget* control, QWidget* focused) {
    if (QWidget* back = focused ? focused : control) back->setFocus();
}

// Shared frame for a change to the card. The operation runs before this method returns, so callers
// may capture their locals by reference; without a card it does not run at all.
void QorRtfResizer::RunOnCard(QWidget* control, const std::function<void()>& operation) {
    if (!panel_) return;
    // A QPointer turns null if the widget is destroyed during the operation, and the focus then
    // goes to the control that started it.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    panel_->setFocus();
    const int caret = panel_->GetCPPosition();
    // The card is told before the operation touches it. This can refresh the edits from the card,
    // so a caller must fetch the typed value before it calls RunOnCard.
    panel_->Changing();
    operation();
    // The operation may leave the caret anywhere, since the saved position is put back here before
    // the focus moves away.
    panel_->SetCPPosition(caret);
    GiveFocusBack(control, focused);
}

void QorRtfResizer::AllFontUpDownClick(QObject*, TUpDown::TUDBtnType button) {
    // One click is one step: btNext enlarges by 1, and the other button reduces by 1.
    RunOnCard(AllFontUpDown, [&] { panel_->ChangeAllFontSizes(button == TUpDown::btNext ? 1 : -1); });
}

void QorRtfResizer::VerseUpDownClick(QObject*, TUpDown::TUDBtnType button) {
    RunOnCard(VerseUpDown, [&] { panel_->ChangeVerseSize(button == TUpDown::btNext ? 1 : -1); });
}

// The text ends on the card's one page: the height it takes, with the gaps above and between
// its sections, is no more than the page's, which the card shows and prints.
bool QorRtfResizer::TextOnCard() const {
    // Both sides are in twips. A page 5 inches high gives 7200, so text of 7200 still fits and
    // text of 7201 does not.
    return panel_->GetTextHeightTwips() <= WPInchToTwips(panel_->GetPageHeightInches());
}

// The card is one page: a value that would push its text onto a further page, which no card
// shows, is held at the largest value that keeps the text on the card (at the value before
// when the text was off the card already). A value no larger than before is taken as it is.
int QorRtfResizer::HoldOnCard(int wanted, int before, const std::function<void(int)>& apply,
                              const std::function<bool()>& onCard) {
    // The wanted value is applied for real and then measured, because the fit is known from the
    // card's own layout. The search below likewise changes the card at each try.
    apply(wanted);
    // The order of the tests matters: a value that is not larger returns without measuring, so a
    // user can still reduce text that is already too long.
    if (wanted <= before || onCard()) return wanted;
    int fits = before;
    int over = wanted;
    // The old value is tried again before the search, which needs a starting point known to fit.
    // If it does not fit, the loop is skipped and the old value stays.
    apply(before);
    if (onCard())
        while (over - fits > 1) {
            // Halving keeps fits on the card and over off it, which relies on larger values not
            // fitting once a smaller one fails. From 100 to a wanted 108 with a limit of 103, it
            // tries 104, 102 and 103, then stops with fits at 103 and over at 104.
            const int middle = fits + (over - fits) / 2;
            apply(middle);
            (onCard() ? fits : over) = middle;
        }
    // The last value tried may have been one that did not fit, so the result has to be applied
    // once more.
    apply(fits);
    return fits;
}

int QorRtfResizer::HoldTextOnCard(int wanted, int before, const std::function<void(int)>& apply) {
    // For values whose only limit is the length of the text; the picture has a second limit and
    // calls HoldOnCard itself.
    return HoldOnCard(wanted, before, apply, [this] { return TextOnCard(); });
}

// The edit shows the value the card took, and the user learns why it is not the one typed.
void QorRtfResizer::SayHeld(TWPValueEdit* edit, const QLabel* label, int wanted, int held) {
    if (held == wanted) return;
    // Set before the message is put together, because the message takes the held value from the
    // edit's text, in the unit the user typed.
    SetEditQuietly(edit, held);
    qor::ui().ShowMessage(label->text() + QStringLiteral(" is held at ") + edit->text() +
                          QStringLiteral(": more would push the text off the card."));
}

void QorRtfResizer::TopEditChange() {
    // Fetched before RunOnCard, which can refresh the edit from the card and so replace what was
    // typed.
    const int wanted = TopEdit->Value();
    int held = wanted;
    RunOnCard(TopEdit, [&] {
        // The value before comes from the card and not from the edit, which already shows the new
        // one.
        held = HoldTextOnCard(wanted, int(panel_->GetTopMargin()), [this](int twips) { panel_->SetTopMargin(twips); });
    });
    // Comes after RunOnCard, so the caret and the focus are back in place before a message
    // appears.
    if (panel_) SayHeld(TopEdit, TopLabel, wanted, held);
}

void QorRtfResizer::SpacerEditChange() {
    // The handler stays out for the whole method, so neither a refresh nor the correction in
    // SayHeld can start this method again. The last line puts it back.
    auto handler = std::exchange(SpacerEdit->OnChange, nullptr);
    const int wanted = SpacerEdit->Value();
    int held = wanted;
    RunOnCard(SpacerEdit, [&] {
        SpacerEdit->setEnabled(false);
        held = HoldTextOnCard(wanted, panel_->GetSpacerTwips(), [this](int twips) { panel_->SetSpacerTwips(twips); });
        // Moves the caret to the start of the text after the spacing has changed; RunOnCard then
        // restores the position it saved.
        panel_->SetCPPosition(kResizerCaretToTextStart);
        // Must be enabled again before RunOnCard returns the focus, as a disabled widget cannot
        // take it.
        SpacerEdit->setEnabled(true);
    });
    if (panel_) SayHeld(SpacerEdit, SpacerLabel, wanted, held);
    SpacerEdit->OnChange = std::move(handler);
}

void QorRtfResizer::PictureEditChange() {
    // Without a card or a picture the typed height has nothing to act on, and the method leaves
    // before it detaches the handler.
    if (!panel_ || !PicAtCaretOrFirst()) return;
    auto handler = std::exchange(PictureEdit->OnChange, nullptr);
    if (PictureEdit->Value() <= 0) PictureEdit->SetValue(kResizerDefaultPicTwips);
    // Taken before Changing is called, since that can refresh the edit. The default height has
    // been put in by now, so this is above zero.
    const int height = PictureEdit->Value();
    // The same frame as RunOnCard, written out here because the picture and its first size are
    // fetched between the steps.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    panel_->setFocus();
    const int caret = panel_->GetCPPosition();
    panel_->Changing();
    TWPTextObj* picture = PicAtCaretOrFirst();
    panel_->SetCPPosition(caret);
    // Each height tried is taken from the picture's first size, so that trying several never
    // wears its proportions down by the rounding of each resize. A picture wider than the card
    // would be cut at its edge.
    const int firstWidth = picture->Width();
    const int firstHeight = picture->Height();
    const int cardWidth = WPInchToTwips(panel_->GetPageWidthInches());
    const auto resize = [&](int twips) {
        picture->SetWidth(firstWidth);
        picture->SetHeight(firstHeight);
        panel_->ResizePic(picture, twips);
    };
    // Two limits apply, width and text length. A picture 2880 wide and 1440 high on a card 5760
    // wide, with 4000 typed as its height, would become about 8000 wide; it is held near 2880
    // high, or lower if the text runs out of room first.
    const int held = HoldOnCard(height, firstHeight, resize,
                                [&] { return picture->Width() <= cardWidth && TextOnCard(); });
    // Entering the edit state refreshes the controls from the card as it was.
    PictureEdit->SetValue(height);
    GiveFocusBack(PictureEdit, focused);
    // The edit shows the typed height again at this point, and SayHeld replaces it if the card
    // took less.
    SayHeld(PictureEdit, PictureLabel, height, held);
    PictureEdit->OnChange = std::move(handler);
}

// Taking the focus back would enter the edit again when it was called with the focus elsewhere.
void QorRtfResizer::PictureEditEnter() {
    if (!panel_ || enteringPicture_) return;
    // The flag covers the setFocus call at the end as well, so the entry that call may cause
    // returns at once. The flag resets itself when the method ends.
    const QScopedValueRollback entering(enteringPicture_, true);
    // Loading the height must not count as typing, or merely entering the edit would resize the
    // picture.
    auto handler = std::exchange(PictureEdit->OnChange, nullptr);
    if (TWPTextObj* picture = PicAtCaretOrFirst())
        PictureEdit->SetValue(picture->Height());
    else
        qor::ui().ShowMessage(QStringLiteral("No pictures found"));
    PictureEdit->OnChange = std::move(handler);
    PictureEdit->setFocus();
}

void QorRtfResizer::TextObjectClick(qor::WPRichText&, TWPTextObj* object) {
    // A click that brings no object shows 0, the same value as for a card without pictures.
    SetEditQuietly(PictureEdit, object ? object->Height() : 0);
}

void QorRtfResizer::SpreadButtonClick() {
    if (!NeedsCard()) return;
    panel_->Respace(0.0f, 0, -1.0f, QorSpreadSpacers);
    // The card works out the new gaps itself, so the edits have to be read from it again.
    InitializeEdits(this);
}

void QorRtfResizer::CenterButtonClick() {
    if (!NeedsCard()) return;
    panel_->Respace(0.0f, -1, -1.0f, QorCenterText);
    // Centring moves the text on the card, so the gap shown in TopEdit is read again too.
    InitializeEdits(this);
}

void QorRtfResizer::AutoShrinkClick() {
    if (!NeedsCard()) return;
    const QSignalBlocker quiet(AutoShrinkCheckBox);
    // Just the card's setting is changed here; this method asks for no new layout.
    panel_->AutoShrink = AutoShrinkCheckBox->isChecked();
}

void QorRtfResizer::EditorButonClick() {
    if (!panel_ || !panel_->Field()) return;
    // The field is the source: its text is loaded into the card first, and the card's information
    // is read after that.
    panel_->SetAsString(panel_->Field()->AsString());
    panel_->ReadInfo(QString());
}

void QorRtfResizer::DebugButtonClick() {
    // A handler set by the host replaces the built-in display and needs no card, which is why it
    // is tested before NeedsCard.
    if (OnDebug) {
        OnDebug(DebugButton);
        return;
    }
    if (!NeedsCard()) return;
    panel_->ShowCardSize(QString());
    panel_->setFocus();
}

void QorRtfResizer::SwapPicButtonClick() {
    // The host does the swap. It is handed the current card, which is null until SetPanel has been
    // given one, so the handler must allow for that.
    if (OnSwapPic) OnSwapPic(panel_);
}

void QorRtfResizer::SwapArtButtonClick() {
    if (OnSwapArt) OnSwapArt(panel_);
}

// The colour row runs under both columns, so that its combo has room for its text and the
// Swap Art button beside it lines up with the buttons above instead of covering Debug Size.
void QorRtfResizer::PlaceColorRow() {
    // Starts below whichever column reaches lower, so the row overlaps neither of them.
    const int top = std::max(Bottom(PictureEdit), Bottom(DebugButton)) + 8;
    ColorLabel->resize(ColorLabel->sizeHint());
    ColorLabel->move(8, top);
    PositionRight(PaperColorCombo, ColorLabel, 4);
    // Its text when the right column leaves room, never so wide that Swap Art leaves the box.
    const int room = kResizerWidth - 8 - SwapArtButton->width() - 8 - PaperColorCombo->x();
    const int wanted = std::max(CenterButton->x() - 8 - PaperColorCombo->x(), PaperColorCombo->sizeHint().width());
    PaperColorCombo->resize(std::min(wanted, room), PaperColorCombo->height());
    QorCenterVertically(ColorLabel, PaperColorCombo);
}

void QorRtfResizer::AlignComponents() {
    // Set first, so a parent change from here on does not start a second layout.
    aligned_ = true;
    // The check box has the one fixed position above the colour row. The button column hangs below
    // it and the arrows stand to its left, so the calls that follow depend on it and on each other
    // in turn.
    AutoShrinkCheckBox->move(200, 20);
    // The factor applies to the current width, so the result is right for one run only: 75 becomes
    // 101, and a second run would make it 136. The other buttons copy this width and so must come
    // after it.
    SpreadButton->resize(int(SpreadButton->width() * 1.35), SpreadButton->height());
    for (QWidget* button : {static_cast<QWidget*>(CenterButton), static_cast<QWidget*>(EditorButton),
                            static_cast<QWidget*>(DebugButton), static_cast<QWidget*>(SwapPicButton)})
        button->resize(SpreadButton->width(), button->height());
    SwapArtButton->resize(SpreadButton->width() - 10, SwapArtButton->height());
    PositionBelow(SpreadButton, AutoShrinkCheckBox, 8);
    PositionBelow(CenterButton, SpreadButton, 8);
    PositionBelow(EditorButton, CenterButton, 4);
    PositionBelow(DebugButton, EditorButton, 4);
    PositionLeft(AllFontUpDown, AutoShrinkCheckBox, 12);
    PositionBelow(VerseUpDown, AllFontUpDown, 4);
    PositionBelow(TopEdit, VerseUpDown, 8);
    // Lines up the right edges. In Qt right() is x + width - 1, hence the + 1: with a right() of
    // 185 and an edit 60 wide, x is 126 and the edit covers 126 to 185.
    TopEdit->move(VerseUpDown->geometry().right() - TopEdit->width() + 1, TopEdit->y());
    PositionBelow(SpacerEdit, TopEdit, 8);
    PositionBelow(PictureEdit, SpacerEdit, 8);
    // Uses the space left of the arrows less a margin of 8, and stops at 0 so that the width
    // cannot become negative.
    const int labelWidth = std::max(0, AllFontUpDown->x() - 8);
    AllFontLabel->resize(labelWidth, AllFontLabel->height());
    PositionLeft(AllFontLabel, AllFontUpDown, 4);
    VerseLabel->resize(labelWidth, VerseLabel->height());
    PositionBelow(VerseLabel, AllFontLabel, 4);
    // The three labels share the width of the longest, so that none is cut.
    TopLabel->resize(std::max({TopLabel->sizeHint().width(), SpacerLabel->sizeHint().width(),
                               PictureLabel->sizeHint().width()}),
                     TopLabel->height());
    // Placed after it is widened, because its left edge depends on its width.
    PositionLeft(TopLabel, TopEdit, 8);
    PositionBelow(SpacerLabel, TopLabel, 12);
    PositionBelow(PictureLabel, SpacerLabel, 4);
    for (QLabel* label : {SpacerLabel, PictureLabel}) {
        label->setAlignment(TopLabel->alignment());
        label->resize(TopLabel->width(), label->height());
    }
    // The labels have their columns by now; this sets the height of each one to match its own
    // control, so the rough vertical gaps used above do not matter.
    QorCenterVertically(AllFontLabel, AllFontUpDown);
    QorCenterVertically(VerseLabel, VerseUpDown);
    QorCenterVertically(TopLabel, TopEdit);
    QorCenterVertically(SpacerLabel, SpacerEdit);
    QorCenterVertically(PictureLabel, PictureEdit);
    // Needs the picture edit and Debug Size in place and Swap Art at its final width. The calls
    // below in turn start from the combo it places.
    PlaceColorRow();
    PositionRight(SwapArtButton, PaperColorCombo, 8);
    PositionBelow(SwapPicButton, PaperColorCombo, 8);
    // The row comes from the call above and the column from the Center button, so Swap Pic stands
    // under the other buttons.
    SwapPicButton->move(CenterButton->x(), SwapPicButton->y());
    PositionLeft(PicNavigator, SwapPicButton, 8);
    PositionLeftCentered(PicOrderText, PicNavigator, 4);
    // Keeps the row found beside the navigator and moves the text to the left margin, under the
    // colour label.
    PicOrderText->move(ColorLabel->x(), PicOrderText->y());
    // The width is fixed, and PlaceColorRow counts on the same constant. The height is left as it
    // is.
    resize(kResizerWidth, height());
}

namespace QorRtfResizerUnit {
void Register() { qor::RegisterComponents<QorRtfResizer>(qor::palette::Vespra); }
}  // namespace QorRtfResizerUnit
QOR_REGISTER_UNIT(QorRtfResizerUnit::Register);
