#include "designer/TDocLoopList.h"
#include "data/QORTable.h"
#include "controls/Qorfontcombodlg.h"
#include "designer/DocDataDuoListForm.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/SupportTelephone.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/TStringList.h"
#include <QComboBox>
#include <QLineEdit>

QORTable* TDocLoopList::LoopTable() const { return loopTable_; }

void TDocLoopList::SetLoopTable(QORTable* table) { loopTable_ = table; }

void TDocLoopList::TakeDateMask(TField* field, QString& mask) {
    if (field && field->DataType() == ftDate && mask.isEmpty()) mask = DateMask;
}

void TDocLoopList::SetField2(TField* field) {
    field2_ = field;
    TakeDateMask(field, mask2_);
}

void TDocLoopList::SetRightColField(TField* field) { SetField2(field); }

void TDocLoopList::SetExtraField(int index, TField* field) {
    extra_[index].field = field;
    TakeDateMask(field, extra_[index].mask);
}

QString TDocLoopList::WithSupportText(const QString& message) {
    return message + QStringLiteral(" Please call technical support at ") + qor::SupportTelephone() +
           QStringLiteral(" and have the text of this message ready.");
}

void TDocLoopList::StartLines(TBaseReport* report) {
    report->AssignFont(TTFont()->Font(), TTFont()->Color());
    report->AdjustLine();
    report->SetYPos(OffsetY1inches());
}

void TDocLoopList::PrintRecordLines(TBaseReport* report) {
    report->NewLine();
    PrintField(report, DataField(), PrintMask(), Justify());
    PrintField(report, field2_, mask2_, JustifiedRight);
    for (const ExtraLine& line : extra_) {
        if (!line.field || line.field->DisplayText().trimmed().isEmpty()) continue;
        report->NewLine();
        report->PrintLeft(QStringLiteral("  ") + QorFormat(line.field, line.mask), OffsetX1inches());
    }
}

void TDocLoopList::PanelFields(TStringList& fields) {
    QComboBox* combo = FieldCombo;
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i) fields.AddObject(combo->itemText(i), combo->itemData(i).value<QObject*>());
}

void TDocLoopList::LoadListForm(TDocDataDuoListForm& form, const TStringList& tables) {
    TStringList fields;
    PanelFields(fields);
    for (DocListFieldCombo* combo : {form.Field1Combo, form.Field2Combo, form.Field3Combo, form.Field4Combo,
                                     form.RightColFieldCombo})
        for (int i = 0; i < fields.Count(); ++i) combo->AddItem(fields.Strings(i), fields.Objects(i));
    for (int i = 0; i < tables.Count(); ++i) form.TableCombo->AddItem(tables.Strings(i), tables.Objects(i));
    form.FontCombo->SetFont(TTFont());
    form.TableCombo->SetSelectedObject(LoopTable());
    form.Field1Combo->SetSelectedObject(DataField());
    form.Format1Edit->setText(PrintMask());
    form.Field2Combo->SetSelectedObject(LeftColField2());
    form.Format2Edit->setText(LeftColMask2());
    form.Field3Combo->SetSelectedObject(LeftColField3());
    form.Format3Edit->setText(LeftColMask3());
    form.Field4Combo->SetSelectedObject(LeftColField4());
    form.Format4Edit->setText(LeftColMask4());
    form.RightColFieldCombo->SetSelectedObject(DataField2());
    form.RightColFormatEdit->setText(PrintMask2());
}

void TDocLoopList::StoreListForm(const TDocDataDuoListForm& form) {
    const auto fieldOf = [](const DocListFieldCombo* combo) { return qobject_cast<TField*>(combo->GetSelectedObject()); };
    SetLoopTable(qobject_cast<QORTable*>(form.TableCombo->GetSelectedObject()));
    SetField(fieldOf(form.Field1Combo));
    SetFont(form.FontCombo->Font());
    SetPrintMask(form.Format1Edit->text());
    SetLeftColMask2(form.Format2Edit->text());
    SetLeftColMask3(form.Format3Edit->text());
    SetLeftColMask4(form.Format4Edit->text());
    SetPrintMask2(form.RightColFormatEdit->text());
    SetLeftColField2(fieldOf(form.Field2Combo));
    SetLeftColField3(fieldOf(form.Field3Combo));
    SetLeftColField4(fieldOf(form.Field4Combo));
    SetRightColField(fieldOf(form.RightColFieldCombo));
}
