/*
 * Builds the editor window in code and ties its buttons to the memo's field. The caller binds Memo
 * to a data source and field name before showing the form; MemoField then looks the field up from
 * that binding whenever it is needed. FormShow stores the field's text and starts editing, Clear
 * and Cancel act on the field itself, and done has pending text written when the result is mrOk.
 */
#include "controls/Qorrichtexteditform.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "controls/Richtextformatform.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

// Left edges are 96 apart for a width of 90, which leaves gaps of 6: the buttons start at 4, 100,
// 196 and 292, and the last ends at 382 in a panel 392 wide.
BusyButton* AddBusyButton(TAlignedPanel* panel, const char* name, const QString& caption, int left) {
    auto* button = new BusyButton(panel, caption);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 8, 90, 30);
    return button;
}

}  // namespace

TQorRichTextEdit::TQorRichTextEdit(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("QorRichTextEdit"));
    SetCaption(QStringLiteral("Rich Text Edit"));
    resize(528, 340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Memo = new QORDBRichEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    layout->addWidget(Memo, 1);
    BottomPanel = new TAlignedPanel(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setFixedHeight(53);
    layout->addWidget(BottomPanel);
    ButtonPanel = new TAlignedPanel(BottomPanel);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->resize(392, 46);
    ButtonPanel->SetAlignHorz(haCenter);
    ButtonPanel->SetAlignVert(vaCenter);
    OkButton = AddBusyButton(ButtonPanel, "OkButton", QStringLiteral("&OK"), 4);
    OkButton->SetKind(bkOK);
    ClearButton = AddBusyButton(ButtonPanel, "ClearButton", QStringLiteral("C&lear"), 100);
    PopupEditorButton = AddBusyButton(ButtonPanel, "PopupEditorButton", QStringLiteral("&Formatting"), 196);
    CancelButton = AddBusyButton(ButtonPanel, "CancelButton", QStringLiteral("&Cancel"), 292);
    CancelButton->SetKind(bkCancel);
    ClearButton->OnClick = [this] { ClearButtonClick(ClearButton); };
    PopupEditorButton->OnClick = [this] { PopupEditorButtonClick(PopupEditorButton); };
    CancelButton->OnClick = [this] { CancelButtonClick(CancelButton); };
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
}

TField* TQorRichTextEdit::MemoField() const {
    TDataSource* source = Memo->DataSource();
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    // An empty field name means unbound, which is also the state Cancel leaves behind.
    return dataSet && !Memo->DataField().isEmpty() ? dataSet->FindField(Memo->DataField()) : nullptr;
}

void TQorRichTextEdit::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored;
    // running FormShow then would overwrite originalValue_ with edited text.
    if (!event->spontaneous()) FormShow(this);
}

void TQorRichTextEdit::FormShow(QObject* sender) {
    (void)sender;
    TField* field = MemoField();
    if (!field) return;
    originalValue_ = field->AsString();
    field->DataSet()->Edit();
}

void TQorRichTextEdit::ClearButtonClick(QObject* sender) {
    (void)sender;
    // originalValue_ is left alone, so Cancel can still undo this.
    if (TField* field = MemoField()) field->Clear();
}

void TQorRichTextEdit::PopupEditorButtonClick(QObject* sender) {
    (void)sender;
    auto editor = std::make_unique<TRichTextFormat>(this);
    editor->Execute(*Memo);
}

void TQorRichTextEdit::CancelButtonClick(QObject* sender) {
    (void)sender;
    // Looked up before the memo is unbound below, since MemoField returns null after that.
    TField* field = MemoField();
    if (!field) return;
    field->SetAsString(originalValue_);
    // What was typed and not yet written must not reach the record later, when it posts.
    Memo->SetDataField(QString());
}

// What was typed reaches the field when the memo is left; closing with OK leaves it too.
void TQorRichTextEdit::done(int result) {
    TField* field = MemoField();
    const bool editing = field && (field->DataSet()->State() == dsEdit || field->DataSet()->State() == dsInsert);
    // Comes before the base done, while the form is still open, and only in an editing state,
    // where the record can take changes.
    if (result == mrOk && editing) field->DataSet()->UpdateRecord();
    TForm::done(result);
}
