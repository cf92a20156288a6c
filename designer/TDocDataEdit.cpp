/*
 * Runs one modal dialog over the elements of a list, holding one of them at a time in shown_.
 * EditElement stores the element before, then fills the option boxes and the editor for the next;
 * shownText_ and shownFont_ keep what that element had when it came up. StoreElement compares the
 * boxes with the element and raises TDoc::DocumentChanged where they differ, while DiscardElement
 * puts back what was already applied. Field data passes ControlsTaken before a move or an O&K,
 * because a refused value has to keep the dialog where it is.
 */
#include "designer/TDocDataEdit.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "designer/TDocData.h"
#include "designer/TDocListBox.h"
#include "designer/TDocUserText.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/QorSaveParent.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "foundation/TFontCustomColorDialog.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QCheckBox* MakeDataEditCheckBox(QWidget* parent, const char* name, const QString& caption, QRect bounds) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(bounds);
    return box;
}

QLabel* MakeDataEditLabel(QWidget* parent, const char* name, const QString& caption, QRect bounds) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(bounds);
    return label;
}

QLineEdit* MakeDataEditEdit(QWidget* parent, const char* name, QRect bounds) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(bounds);
    return edit;
}

BusyButton* MakeDataEditButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new BusyButton(parent, caption);
    button->setObjectName(QString::fromLatin1(name));
    // The three buttons share one size and differ in their left edge: 30 + 120 ends at 150, which
    // leaves 40 pixels before the next at 190, and again 40 between 310 and 350.
    button->setGeometry(left, 4, 120, 28);
    return button;
}

// Decides whether a data element gets the Format box. An element without a field counts as not
// dated.
bool DataEditFieldIsDateTime(const TDocData* element) {
    return element->DataField() && qobject_cast<TDateTimeField*>(element->DataField());
}

}  // namespace

TDocDataEdit::TDocDataEdit(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("DocDataEdit"));
    SetCaption(QStringLiteral("Data Edit"));
    QFont sans = font();
    sans.setFamily(QStringLiteral("Microsoft Sans Serif"));
    sans.setPixelSize(15);
    sans.setBold(true);
    setFont(sans);
    SetCenteredOnScreen(true);
    resize(480, 318);

    EditLabel = MakeDataEditLabel(this, "EditLabel", QString(), {8, 8, 460, 20});
    // The order matters: BuildOptions ends in HideOptions, which uses EditLabel, and BuildButtons
    // puts its panel inside OptionsPanel.
    BuildOptions();
    BuildButtons();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->setObjectName(QStringLiteral("FormStateIni"));
}

TDocDataEdit::~TDocDataEdit() {
    // Borrowed controls go back even when the dialog is freed without being closed.
    chain_.reset();
}

void TDocDataEdit::BuildOptions() {
    OptionsPanel = new TAlignedPanel(this);
    OptionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
    // The panel fills the lower part of the dialog: 150 + 168 makes the form's height of 318. The
    // button panel, at 132 with a height of 36, ends on the panel's own lower edge, 168.
    OptionsPanel->setGeometry(0, 150, 480, 168);
    OmitCheckBox = MakeDataEditCheckBox(OptionsPanel, "OmitCheckBox", QStringLiteral("Omit From Form"), {8, 4, 160, 22});
    EmptyEditLabel = MakeDataEditLabel(OptionsPanel, "EmptyEditLabel", QStringLiteral("Text If Empty"), {8, 30, 120, 22});
    EmptyEdit = MakeDataEditEdit(OptionsPanel, "EmptyEdit", {132, 30, 200, 22});
    FormatEditLabel = MakeDataEditLabel(OptionsPanel, "FormatEditLabel", QStringLiteral("Format"), {8, 56, 120, 22});
    FormatEdit = MakeDataEditEdit(OptionsPanel, "FormatEdit", {132, 56, 200, 22});
    DefaultCheckBox =
        MakeDataEditCheckBox(OptionsPanel, "DefaultCheckBox", QStringLiteral("Reuse This Value"), {180, 4, 160, 22});
    AutoPromptCheckBox =
        MakeDataEditCheckBox(OptionsPanel, "AutoPromptCheckBox", QStringLiteral("Ask On Open"), {340, 4, 130, 22});
    VetOnlyCheckBox =
        MakeDataEditCheckBox(OptionsPanel, "VetOnlyCheckBox", QStringLiteral("Print For Vets Only"), {8, 82, 160, 22});
    VetSpouseCheckBox =
        MakeDataEditCheckBox(OptionsPanel, "VetSpouseCheckBox", QStringLiteral("Vet Spouses Only"), {180, 82, 160, 22});
    FontCombo = new TwwDBComboDlg(OptionsPanel);
    FontCombo->setObjectName(QStringLiteral("FontCombo"));
    FontCombo->setGeometry(8, 108, 300, 24);
    // The text is a description written by ShowFontInCombo, so it is not typed over; a font is
    // chosen through OnCustomDlg.
    FontCombo->setReadOnly(true);
    FontCombo->OnCustomDlg = [this](QObject*) { FontComboCustomDlg(); };
    HideOptions();
}

void TDocDataEdit::BuildButtons() {
    ButtonPanel = new TAlignedPanel(OptionsPanel);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setGeometry(0, 132, 480, 36);
    ButtonPanel->setFrameShape(QFrame::NoFrame);
    PreviousButton = MakeDataEditButton(ButtonPanel, "PreviousButton", QStringLiteral("<<  &Previous"), 30);
    OkButton = MakeDataEditButton(ButtonPanel, "OkButton", QStringLiteral("O&K"), 190);
    // O&K has a result but no handler, since its storing is done in done(). Previous and Next have
    // handlers and no result, so they change the element without ending the dialog.
    OkButton->SetModalResult(mrOk);
    NextButton = MakeDataEditButton(ButtonPanel, "NextButton", QStringLiteral("&Next  >>"), 350);
    NextButton->SetDefault(true);
    PreviousButton->OnClick = [this] { PreviousButtonClick(); };
    NextButton->OnClick = [this] { NextButtonClick(); };
}

// Brings the dialog back to its bare state, from which the Show methods reveal what suits the
// element. Hidden boxes keep their old values, so a Show method has to fill each box that the
// matching Store method reads.
void TDocDataEdit::HideOptions() {
    EditLabel->clear();
    EditLabel->hide();
    for (QWidget* option : std::initializer_list<QWidget*>{
             AutoPromptCheckBox, DefaultCheckBox, FontCombo, OmitCheckBox, VetOnlyCheckBox, VetSpouseCheckBox,
             FormatEditLabel, FormatEdit, EmptyEditLabel, EmptyEdit})
        option->hide();
}

void TDocDataEdit::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    ResizeForm(this);
    // Whatever height ResizeForm leaves, 318 is put back, as the panels are laid out for it; the
    // width stays as it was given.
    resize(width(), 318);
}

// Every way out of the dialog ends here while its controls are still in it, so that a change a
// control holds is dropped before the focus leaves it and could write it.
void TDocDataEdit::done(int result) {
    if (result == mrOk && !ControlsTaken()) {
        SetModalResult(mrNone);  // the click's other check of its result closes nothing either
        return;
    }
    // Both calls clear shown_, so the store or discard that EditElement makes once ShowModal has
    // returned finds nothing left to do.
    if (result == mrOk)
        StoreElement();
    else
        DiscardElement();
    TForm::done(result);
}

// The first call stays in ShowModal until the dialog ends. Calls that MoveTo makes meanwhile find
// running_ set, so they swap the element and return at once.
bool TDocDataEdit::EditElement(TDocListBox* list, int index) {
    list_ = list;
    if (!list) return false;
    // This has to come before the boxes are filled again, because it reads the values of the
    // element before from them.
    StoreElement();
    HideOptions();
    TDoc* element = list->GotoObject(index);
    if (!element) return false;
    shown_ = element;
    ShowTextElement(element);
    if (qobject_cast<TDocData*>(element))
        ShowDataElement(element);
    else if (qobject_cast<TDocUserText*>(element))
        ShowUserText(element);
    shownText_ = element->Text();
    if (!running_) {
        running_ = true;
        // Counting starts from the refusals so far, so that one from before this run is not taken
        // for one the person has just been told about.
        refusalsSaid_ = qor::ControlWriteRefusals();
        // The filter sits on the application so that it also sees keys and clicks that go to the
        // child controls, the borrowed ones included. It is removed again when the run ends.
        QCoreApplication::instance()->installEventFilter(this);
        // A run that ends without the dialog's own way out (an error) still ends as it was asked.
        if (ShowModal() == mrOk)
            StoreElement();
        else
            DiscardElement();
        // The font copy can go only now, as both StoreElement and DiscardElement compare against
        // it.
        shownFont_.reset();
        QCoreApplication::instance()->removeEventFilter(this);
        running_ = false;
    }
    return true;
}

// Previews the face and color at a fixed 11 points, so that a large font does not outgrow the box.
// The description is made from the font before that change of size.
void TDocDataEdit::ShowFontInCombo(const TFont& font) {
    FontCombo->setText(TFontDescription(font.Font()));
    QFont shown = font.Font();
    shown.setPointSize(11);
    FontCombo->setFont(shown);
    QPalette palette = FontCombo->palette();
    palette.setColor(QPalette::Text, font.Color());
    FontCombo->setPalette(palette);
}

void TDocDataEdit::ShowTextElement(TDoc* element) {
    auto* text = qobject_cast<TDocText*>(element);
    if (!text || !text->TTFont()) return;
    ShowFontInCombo(*text->TTFont());
    FontCombo->show();
    // A copy is needed, not a pointer, because the font dialog changes the element's own font at
    // once. DiscardElement sets this copy back.
    shownFont_ = std::make_unique<TFont>();
    shownFont_->Assign(text->TTFont());
}

void TDocDataEdit::ShowDataElement(TDoc* element) {
    auto* data = static_cast<TDocData*>(element);
    OmitCheckBox->setChecked(!data->ToBePrinted());
    OmitCheckBox->show();
    // The mask is filled in even when the box stays hidden, since StoreDataElement writes it back
    // for every data element. Otherwise the mask of the element shown before would end up in this
    // one.
    FormatEdit->setText(data->PrintMask());
    const bool dated = DataEditFieldIsDateTime(data);
    FormatEditLabel->setVisible(dated);
    FormatEdit->setVisible(dated);
    EmptyEdit->setText(data->TextIfEmpty());
    EmptyEditLabel->show();
    EmptyEdit->show();
    // These two are filled without being shown here, for the same reason: StoreDataElement reads
    // both.
    VetOnlyCheckBox->setChecked(data->Vet());
    VetSpouseCheckBox->setChecked(data->VetSpouse());
    // Without a chain there are no field controls to lay out, check or flush, and the element has
    // only its options.
    chain_ = data->GetDataEntyList();
    if (chain_) LayoutControls(*chain_);
}

void TDocDataEdit::ShowUserText(TDoc* element) {
    auto* user = static_cast<TDocUserText*>(element);
    AutoPromptCheckBox->setChecked(user->AutoPrompt());
    DefaultCheckBox->setChecked(user->SaveValue());
    AutoPromptCheckBox->show();
    DefaultCheckBox->show();
    FormatEdit->setText(user->PrintMask());
    // The mask is offered only for a text that has a source to initialize from; StoreUserText
    // writes it back under the same condition.
    const bool initialized = user->InitializeFrom() != nullptr;
    FormatEditLabel->setVisible(initialized);
    FormatEdit->setVisible(initialized);
    // This editor belongs to the dialog and is deleted on store or discard, unlike the controls of
    // a chain, which are lent.
    auto* editor = new QLineEdit(this);
    editor->setText(user->Text());
    PlaceControl(editor, user->UserPrompt());
}

// Puts a single control under the label. The prompt wins over the control's tool tip, and with
// neither of them the label stays hidden.
void TDocDataEdit::PlaceControl(QWidget* control, const QString& prompt) {
    qor::MoveToParent(control, this);
    EditLabel->setParent(this);
    control->hide();
    const QString hint = control->toolTip();
    if (!prompt.isEmpty() || !hint.isEmpty()) {
        EditLabel->setText(prompt.isEmpty() ? hint : prompt);
        EditLabel->show();
    }
    // A line edit placed here is handed over for good: StoreElement copies its text into the
    // element and deletes it. Any other kind of control leaves userEditor_ null.
    userEditor_ = qobject_cast<QLineEdit*>(control);
    PositionBelow(control, EditLabel, 4);
    control->show();
    control->setEnabled(true);
}

void TDocDataEdit::LayoutControls(QorSaveParent& chain) {
    const std::vector<QWidget*> controls = chain.Controls();
    if (controls.empty()) return;
    EditLabel->setText(controls.front()->toolTip());
    QPalette palette = EditLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    EditLabel->setPalette(palette);
    const QWidget* above = nullptr;
    // The first control is placed by the label, and each later one below the control before it
    // with a gap of 4.
    for (QWidget* control : controls) {
        if (above)
            PositionBelow(control, above, 4);
        else
            PositionSame(control, EditLabel, 0);
        control->show();
        control->setEnabled(true);
        // A closed data set is opened here so that the control has a record to show and edit.
        if (TDataSet* dataSet = GetControlDataSet(control); dataSet && !dataSet->Active()) dataSet->Open();
        above = control;
    }
}

void TDocDataEdit::StoreElement() {
    TDoc* element = shown_;
    if (!element) return;
    // Cleared before the work starts, so that a call which leads back here finds no element to
    // store twice.
    shown_ = nullptr;
    auto* text = qobject_cast<TDocText*>(element);
    // The font dialog has already set the new font on the element, so only the change flag is left
    // to raise.
    if (text && shownFont_ && text->TTFont() && !(*text->TTFont() == *shownFont_)) TDoc::DocumentChanged = true;
    if (auto* data = qobject_cast<TDocData*>(element)) StoreDataElement(data);
    if (auto* user = qobject_cast<TDocUserText*>(element)) StoreUserText(user);
    EditLabel->clear();
    if (chain_) {
        LeaveFocusedControl();  // what it holds reaches its field, to be posted with the rest
        chain_->FlushData();
        // A post the table refused has said why; what it refused is not left pending for the
        // next print, or the next move, to try again.
        chain_->DropData();
        chain_.reset();
    }
    if (userEditor_) {
        // The typed text reaches the element either way, but it counts as a change to the document
        // only when the value is to be reused. With the box unchecked, "Smith" typed over "Jones"
        // is set without raising the flag.
        if (DefaultCheckBox->isChecked() && userEditor_->text() != shownText_) TDoc::DocumentChanged = true;
        element->SetText(userEditor_->text());
        // The guarded pointer turns null with the delete, so the next element starts without an
        // editor.
        delete userEditor_.data();
    }
}

// What the controls of the element shown hold reaches their fields; false when a field refuses
// it (a text longer than its column, say), so that the dialog stays on the element with what was
// typed still there. The refusal is said once: leaving the box for the button may have said it.
bool TDocDataEdit::ControlsTaken() {
    if (!chain_) return true;
    for (QWidget* control : chain_->Controls()) {
        TDataSet* dataSet = GetControlDataSet(control);
        // Only a data set in edit or insert state can hold something not yet written; the others
        // are passed over.
        if (!dataSet || (dataSet->State() != dsEdit && dataSet->State() != dsInsert)) continue;
        try {
            dataSet->UpdateRecord();
        } catch (const Exception& error) {
            // With refusalsSaid_ at 3, a count still at 3 means that nothing has been said about
            // this refusal, so the message shows. A count of 4 means that a control's own write
            // has already reported one since the last key or click.
            if (qor::ControlWriteRefusals() == refusalsSaid_) qor::ui().ShowMessage(error.Message);
            refusalsSaid_ = qor::ControlWriteRefusals();
            // The focus goes to a control of the data set that refused, and the controls after it
            // are not tried.
            control->setFocus();
            return false;
        }
    }
    return true;
}

// A refusal said since the person's last key or click was said for what they did then.
bool TDocDataEdit::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Events of the whole application pass here, so only keys and clicks on this dialog or its
    // children count. The widget test comes first because it makes the cast valid.
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        refusalsSaid_ = qor::ControlWriteRefusals();
    return TForm::eventFilter(watched, event);
}

// A data-aware control writes what it holds into its field when it loses the focus.
void TDocDataEdit::LeaveFocusedControl() {
    // Focus held in another window is left alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
}

void TDocDataEdit::DiscardElement() {
    TDoc* element = shown_;
    if (!element) return;
    shown_ = nullptr;
    auto* text = qobject_cast<TDocText*>(element);
    // The font is the one change made to the element while it is shown; the option boxes and the
    // text are written only on store, so leaving them unread is enough to drop them.
    if (text && shownFont_ && text->TTFont() && !(*text->TTFont() == *shownFont_)) text->SetFont(shownFont_.get());
    EditLabel->clear();
    if (chain_) {
        // The order is the reverse of StoreElement's: the data is dropped first, so that losing
        // the focus cannot carry it into the field.
        chain_->DropData();
        LeaveFocusedControl();  // it has nothing of its own left to write
        chain_.reset();
    }
    delete userEditor_.data();
}

void TDocDataEdit::StoreDataElement(TDocData* element) {
    const bool printed = !OmitCheckBox->isChecked();
    // The comparison has to come before the setters, which would make both sides equal.
    if (printed != element->ToBePrinted() || VetOnlyCheckBox->isChecked() != element->Vet() ||
        VetSpouseCheckBox->isChecked() != element->VetSpouse())
        TDoc::DocumentChanged = true;
    element->SetToBePrinted(printed);
    element->SetVet(VetOnlyCheckBox->isChecked());
    element->SetVetSpouse(VetSpouseCheckBox->isChecked());
    if (EmptyEdit->text() != element->TextIfEmpty() || FormatEdit->text() != element->PrintMask())
        TDoc::DocumentChanged = true;
    element->SetTextIfEmpty(EmptyEdit->text());
    element->SetPrintMask(FormatEdit->text());
}

void TDocDataEdit::StoreUserText(TDocUserText* user) {
    if (AutoPromptCheckBox->isChecked() != user->AutoPrompt() || DefaultCheckBox->isChecked() != user->SaveValue())
        TDoc::DocumentChanged = true;
    user->SetAutoPrompt(AutoPromptCheckBox->isChecked());
    user->SetSaveValue(DefaultCheckBox->isChecked());
    // The mask box was hidden for such a text, so its mask is left alone.
    if (!user->InitializeFrom()) return;
    if (FormatEdit->text() != user->PrintMask()) TDoc::DocumentChanged = true;
    user->SetPrintMask(FormatEdit->text());
}

bool TDocDataEdit::SameEntry(int a, int b) const {
    if (!list_) return true;
    auto* first = qobject_cast<TDocData*>(list_->GetObjectA(a));
    auto* second = qobject_cast<TDocData*>(list_->GetObjectA(b));
    if (!first || !second) return true;
    // An element without a field gets an empty name, so two such elements count as one entry, as
    // do two elements that print the same field in different places.
    const QString firstField = first->DataField() ? first->DataField()->FieldName() : QString();
    const QString secondField = second->DataField() ? second->DataField()->FieldName() : QString();
    if (firstField == secondField) return true;
    // Fields without a host control each get editors of their own, so they are never the same.
    const QString control = first->GetEditComponentName();
    return !control.isEmpty() && control == second->GetEditComponentName();
}

void TDocDataEdit::MoveTo(int step) {
    if (!list_ || list_->GetCount() == 0 || !ControlsTaken()) return;
    const int count = list_->GetCount();
    const int current = list_->IndexOf(list_->CurrentObject());
    // Steps over repeats and wraps around at either end. With 5 elements, going on from 3 when 4
    // is the same entry gives 5, which becomes 0; going back from 0 gives -1, which becomes 4. The
    // position reached by wrapping is taken without a further comparison.
    int position = current + step;
    while (position >= 0 && position < count && SameEntry(current, position)) position += step;
    if (position >= count) position = 0;
    if (position < 0) position = count - 1;
    EditElement(list_, position);
}

void TDocDataEdit::NextButtonClick() { MoveTo(1); }

void TDocDataEdit::PreviousButtonClick() { MoveTo(-1); }

void TDocDataEdit::FontComboCustomDlg() {
    auto* text = qobject_cast<TDocText*>(shown_);
    if (!text || !text->TTFont()) return;
    auto* dialog = new TFontCustomColorDialog(this);
    dialog->Font = text->TTFont()->Font();
    dialog->Color = text->TTFont()->Color();
    if (dialog->Execute()) {
        text->hide();
        // ShowFontInCombo sets its own size, so the combo's present one is read first and put back
        // afterwards.
        const int comboSize = FontCombo->font().pointSize();
        TFont chosen(dialog->Font, dialog->Color);
        // The choice is applied at once, so the page shows it while the dialog is still open.
        text->SetFont(&chosen);
        ShowFontInCombo(chosen);
        QFont kept = FontCombo->font();
        kept.setPointSize(comboSize);
        FontCombo->setFont(kept);
        text->TTFont()->SetColor(FontCombo->palette().color(QPalette::Text));
        text->show();
    }
    delete dialog;
}
