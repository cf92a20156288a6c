/*
 * Opens a modal editor on a memo field and keeps the button's glyph in step with whether that
 * field holds text. A click opens the data set if need be, has the field checked, runs
 * EditMemoField and then posts and refreshes the record before the base click fires. EditMemoField
 * also works without a button, for any blob field.
 */
#include "stationery/QORMemoButton.h"
#include "controls/Qorfontcombodlg.h"
#include "data/Datafiles.h"
#include "data/QORTable.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TMemoField.h"
#include "stationery/TMemoEdit.h"
#include <QPixmap>
#include <memory>

namespace {

// Damage found in the field is repaired before editing; a table of the system checks its memos
// unless they are card previews, which are written only by the system.
void CheckMemoForDamage(TField* field, bool blobChecking) {
    auto* table = qobject_cast<QORTable*>(field->DataSet());
    if (!table || !blobChecking) return;
    if (table->TableName().toLower() == AsDataFile(QStringLiteral("vespra"))) return;
    table->TestField(field, 0);
}

}  // namespace

QORMemoButton::QORMemoButton(QObject* owner) : TBitBtn(owner) {
    setProperty("HelpContext", 11);
    // The icon present at construction is kept, so that UpdateGlyph can return to it when the memo
    // is emptied.
    plainGlyph_ = icon();
}

TMemoField* QORMemoButton::DataField() const { return dataField_; }
void QORMemoButton::SetDataField(TMemoField* field) { dataField_ = field; }
TDataSource* QORMemoButton::DataSource() const { return dataSource_; }
void QORMemoButton::SetDataSource(TDataSource* source) { dataSource_ = source; }
QORFontComboDlg* QORMemoButton::FontDialog() const { return fontDialog_; }
void QORMemoButton::SetFontDialog(QORFontComboDlg* dialog) { fontDialog_ = dialog; }

void QORMemoButton::SetNotEmptyBitmap(const TBitmap* bitmap) {
    // The bitmap is copied, so the caller keeps its own; null removes the picture and leaves the
    // plain glyph in use.
    notEmptyBitmap_ = bitmap ? *bitmap : TBitmap();
    UpdateGlyph();
}

void QORMemoButton::UpdateGlyph() {
    const bool holdsText = dataField_ && !dataField_->IsNull() && !dataField_->AsString().isEmpty();
    if (holdsText && !notEmptyBitmap_.Empty())
        setIcon(QIcon(QPixmap::fromImage(notEmptyBitmap_.Image)));
    else
        setIcon(plainGlyph_);
}

void QORMemoButton::Update() {
    UpdateGlyph();
    update();
}

void QORMemoButton::Click() {
    // The field is held by a QPointer, so a field that was destroyed also ends the click here,
    // before the base click.
    if (!dataField_) return;
    TDataSet* dataSet = dataField_->DataSet();
    if (!dataSet->Active()) dataSet->Open();
    dataSet->DisableControls();
    CheckMemoForDamage(dataField_, BlobChecking);
    EditMemoField(dataField_, BlobChecking, fontDialog_);
    UpdateGlyph();
    // The editor's result is not consulted: whatever is still being edited when it closes is
    // posted, because Refresh needs a settled record.
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Post();
    dataSet->Refresh();
    dataSet->EnableControls();
    TBitBtn::Click();
}

int EditMemoField(TField* field, bool blobChecking, QORFontComboDlg* fontDialog) {
    if (!qobject_cast<TBlobField*>(field)) return 0;
    CheckMemoForDamage(field, blobChecking);
    TDataSet* dataSet = field->DataSet();
    auto editor = std::make_unique<TMemoEdit>();
    // Changes already pending in the record are posted first, so that the edit begun below covers
    // the memo alone.
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Post();
    editor->FontDialog = fontDialog;
    editor->DataSource->SetDataSet(dataSet);
    editor->Memo->SetDataField(field->FieldName());
    dataSet->Edit();
    return editor->ShowModal();
}

namespace QORMemoButtonUnit {
void Register() { qor::RegisterComponents<QORMemoButton>(qor::palette::Qor); }
}  // namespace QORMemoButtonUnit
QOR_REGISTER_UNIT(QORMemoButtonUnit::Register);
