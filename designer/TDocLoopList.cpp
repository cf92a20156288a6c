/*
 * Prints records of a loop table as entries of a left text, a right-aligned text and optional
 * extra lines, and exchanges its settings with an options form. StartLines has to come first, as
 * it sets the report's font and start position; ReadEntry turns the current record into text, and
 * PrintEntries prints the collected entries within the box and counts those that do not fit. Each
 * printed entry leaves its record and vertical range in lineRecords_, through which TakeRecordAt
 * finds the record for a later click.
 */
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
#include <cmath>
#include <limits>

QORTable* TDocLoopList::LoopTable() const { return loopTable_; }

void TDocLoopList::SetLoopTable(QORTable* table) { loopTable_ = table; }

// Only an empty mask takes the default, so a mask already chosen for a date stays.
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
    // A line's record is one the click can edit only where the edited field is the loop's own.
    QORTable* loop = LoopTable();
    lineRecords_.Start(loop && DataField() && DataField()->DataSet() == loop ? loop : nullptr);
    report->AssignFont(TTFont()->Font(), TTFont()->Color());
    report->AdjustLine();
    report->SetYPos(OffsetY1inches());
}

TDocLoopList::ListEntry TDocLoopList::ReadEntry() const {
    // The entry holds finished text, so the table may move on before it is printed.
    ListEntry entry{QorFormat(DataField(), PrintMask()), QorFormat(field2_, mask2_), {}, lineRecords_.CurrentRecord()};
    for (const ExtraLine& line : extra_) {
        // A blank extra field adds no row, so entries differ in height and the fit is counted in
        // rows, not entries.
        if (!line.field || line.field->DisplayText().trimmed().isEmpty()) continue;
        entry.extras << QStringLiteral("  ") + QorFormat(line.field, line.mask);
    }
    return entry;
}

void TDocLoopList::PrintEntry(TBaseReport* report, const ListEntry& entry) {
    // The top is read before NewLine moves down, and the bottom after the extra lines, so the
    // recorded range covers all lines of the entry.
    const double top = report->YPos();
    report->NewLine();
    PrintText(report, entry.left, Justify());
    PrintText(report, entry.right, JustifiedRight);
    for (const QString& extra : entry.extras) {
        report->NewLine();
        report->PrintLeft(extra, OffsetX1inches());
    }
    lineRecords_.Add(top, report->YPos(), entry.record);
}

// The lines were recorded in report inches, so the click's dots are converted.
bool TDocLoopList::TakeRecordAt(int y) { return lineRecords_.GoToLineAt(y / DotsPerInch); }

// The small addend guards against rounding: 0.3 / 0.1 comes out just under 3 and would otherwise
// count as 2 rows.
int TDocLoopList::RowsInBox(const TBaseReport* report) const {
    const double line = report->GetLineHeight();
    // Without a line height the rows cannot be counted, and the box is taken as unlimited.
    if (line <= 0) return std::numeric_limits<int>::max();
    // A row whose baseline falls on the bottom edge is in the box, as the total's is.
    return int(std::floor((OffsetY2inches() - OffsetY1inches()) / line + 1e-6));
}

// With 5 rows in the box, 1 reserved and five one-row entries, room is 4 and 5 are needed. One row
// goes to the note, so three entries print and the note counts 2. An entry is printed whole or not
// at all.
void TDocLoopList::PrintEntries(TBaseReport* report, const std::vector<ListEntry>& entries, int unshown,
                                int reservedRows) {
    const int room = RowsInBox(report) - reservedRows;
    int needed = unshown > 0 ? 1 : 0;
    for (const ListEntry& entry : entries) needed += entry.Rows();
    // When everything fits, every entry prints and then the note of records left out before, if
    // any; otherwise the entries stop a row early, for the note.
    const int noteRows = needed <= room ? 0 : 1;
    int used = 0;
    size_t printed = 0;
    for (; printed < entries.size(); ++printed) {
        if (noteRows && used + entries[printed].Rows() > room - noteRows) break;
        PrintEntry(report, entries[printed]);
        used += entries[printed].Rows();
    }
    const int left = unshown + int(entries.size() - printed);
    if (left == 0) return;
    report->NewLine();
    report->PrintLeft(NotShownText(left), OffsetX1inches());
}

QString TDocLoopList::NotShownText(int count) const {
    return count == 1 ? QStringLiteral("1 more line not shown here")
                      : QStringLiteral("%1 more lines not shown here").arg(count);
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
    // The combos are filled above before a selection is made, since the object is looked up among
    // their items.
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
    // A selection that is no TField, null included, becomes a null field.
    const auto fieldOf = [](const DocListFieldCombo* combo) { return qobject_cast<TField*>(combo->GetSelectedObject()); };
    SetLoopTable(qobject_cast<QORTable*>(form.TableCombo->GetSelectedObject()));
    SetField(fieldOf(form.Field1Combo));
    SetFont(form.FontCombo->Font());
    SetPrintMask(form.Format1Edit->text());
    SetLeftColMask2(form.Format2Edit->text());
    SetLeftColMask3(form.Format3Edit->text());
    SetLeftColMask4(form.Format4Edit->text());
    // The right column's mask goes in before SetRightColField, which gives a date field the
    // default mask only where none is stored; the other way round, an empty edit would wipe that
    // default.
    SetPrintMask2(form.RightColFormatEdit->text());
    SetLeftColField2(fieldOf(form.Field2Combo));
    SetLeftColField3(fieldOf(form.Field3Combo));
    SetLeftColField4(fieldOf(form.Field4Combo));
    SetRightColField(fieldOf(form.RightColFieldCombo));
}
