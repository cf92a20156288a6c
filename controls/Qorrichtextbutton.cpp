/*
 * Keeps a button's glyph in step with a memo field and opens a modal editor on it. The two setters
 * store the source and the field and pass them to the data link, whose callback runs DataChange;
 * Click reads the stored pointers and binds the editor's memo with them. Without a field,
 * DataChange returns early and Click skips the editor.
 */
#include "controls/Qorrichtextbutton.h"
#include "controls/Qorrichtexteditform.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TMemoField.h"
#include <QStyle>
#include <memory>

namespace {
const QString kCaption = QStringLiteral("&Notes");
constexpr int kGlyphSize = 16;
}  // namespace

QorRichTextButton::QorRichTextButton(QObject* owner) : BusyButton(owner) {
    // Transparent rather than no icon, so the button still reserves room for a glyph when the memo
    // is null.
    blankGlyph_ = QPixmap(kGlyphSize, kGlyphSize);
    blankGlyph_.fill(Qt::transparent);
    setProperty("HelpContext", 11);
    SetCaption(kCaption);
    dataLink_.OnDataChange = [this] { DataChange(this); };
}

QorRichTextButton::~QorRichTextButton() {
    // Unhooked first, because detaching the link below might otherwise call DataChange on a button
    // being destroyed.
    dataLink_.OnDataChange = nullptr;
    dataLink_.SetDataSource(nullptr);
    dataLink_.SetFieldName(QString());
}

void QorRichTextButton::SetDataSource(TDataSource* source) {
    dataSource_ = source;
    dataLink_.SetDataSource(source);
}

void QorRichTextButton::SetDataField(TMemoField* field) {
    dataField_ = field;
    if (field) dataLink_.SetFieldName(field->FieldName());
}

void QorRichTextButton::DataChange(QObject* sender) {
    (void)sender;
    if (!dataField_) return;
    // The kind change would also make the button the form's default and give it a result.
    const bool wasDefault = Default();
    if (dataField_->IsNull()) {
        SetKind(bkCustom);
        setIcon(QIcon(blankGlyph_));
    } else {
        SetKind(bkOK);
        setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    }
    SetCaption(kCaption);
    SetModalResult(mrNone);
    SetDefault(wasDefault);
}

void QorRichTextButton::Click() {
    TDataSet* dataSet = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (!dataSet) return;
    if (!dataSet->Active()) dataSet->Open();
    // The memo is edited whole: rich text cut to a size would no longer be rich text.
    {
        // The scope frees the editor before the base click below runs.
        auto editor = std::make_unique<TQorRichTextEdit>(this);
        if (dataField_) {
            editor->Memo->SetDataSource(dataSource_);
            editor->Memo->SetDataField(dataField_->FieldName());
            editor->ShowModal();
        }
    }
    // Reached after OK and Cancel alike, and also when no field is set.
    TBitBtn::Click();
}

TMemoField* QorRichTextButton::DataField() const { return dataField_; }

namespace Qorrichtextbutton {
void Register() { qor::RegisterComponents<QorRichTextButton>(qor::palette::Qor); }
}  // namespace Qorrichtextbutton
QOR_REGISTER_UNIT(Qorrichtextbutton::Register);
