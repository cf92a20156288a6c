/*
 * Lets the user edit the paragraph attributes of an editor in a modal form. Execute loads the
 * fields from the editor's CurrAttr, runs the form, and after OK and a successful Changing() sends
 * the fields back through CurrAttr's setters, changed or not. A cancelled form writes nothing to
 * the editor, and the next Execute refills the fields.
 */
#include "platform/wordproc/TWPParagraphPropDlg.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/WPRichText.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace {

TWPValueEdit* NewParagraphLengthEdit(QWidget* parent, bool negative) {
    auto* edit = new TWPValueEdit(parent);
    edit->SetAvailableUnits({euInch, euCm, euPoint});
    edit->SetAllowNegative(negative);
    return edit;
}

}  // namespace

TWPParagraphPropDlg::TWPParagraphPropDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Paragraph"));
    auto* form = new QFormLayout(this);
    LeftIndent = NewParagraphLengthEdit(this, false);
    // The one length here that may be negative: a negative first line gives a hanging indent.
    FirstIndent = NewParagraphLengthEdit(this, true);
    RightIndent = NewParagraphLengthEdit(this, false);
    SpaceBefore = NewParagraphLengthEdit(this, false);
    SpaceBetween = NewParagraphLengthEdit(this, false);
    SpaceAfter = NewParagraphLengthEdit(this, false);
    SpaceBetween->SetUnitType(euPoint);
    Alignment = new QComboBox(this);
    // The position in this list is the TParAlign value, cast both ways by ShowParagraph and
    // ApplyParagraph, so the order must follow the enum.
    Alignment->addItems({tr("Left"), tr("Centre"), tr("Right"), tr("Justified")});
    form->addRow(tr("Indent left:"), LeftIndent);
    form->addRow(tr("First line:"), FirstIndent);
    form->addRow(tr("Indent right:"), RightIndent);
    form->addRow(tr("Space before:"), SpaceBefore);
    form->addRow(tr("Line spacing at least:"), SpaceBetween);
    form->addRow(tr("Space after:"), SpaceAfter);
    form->addRow(tr("Alignment:"), Alignment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

bool TWPParagraphPropDlg::Execute() {
    if (!editor_) return false;
    ShowParagraph();
    if (qor::ui().ExecModal(*this) != mrOk) return false;
    // For a data-bound editor Changing() puts the data set into edit state, so it has to succeed
    // before the first setter runs; a read-only field ends here with false.
    if (!editor_ || !editor_->Changing()) return false;
    ApplyParagraph();
    return true;
}

void TWPParagraphPropDlg::ShowParagraph() {
    const TWPSetModeControl& attributes = editor_->CurrAttr;
    LeftIndent->SetValue(attributes.GetIndentLeft());
    FirstIndent->SetValue(attributes.GetIndentFirst());
    RightIndent->SetValue(attributes.GetIndentRight());
    SpaceBefore->SetValue(attributes.GetSpaceBefore());
    SpaceBetween->SetValue(attributes.GetSpaceBetween());
    SpaceAfter->SetValue(attributes.GetSpaceAfter());
    Alignment->setCurrentIndex(int(attributes.GetAlignment()));
}

void TWPParagraphPropDlg::ApplyParagraph() {
    TWPSetModeControl& attributes = editor_->CurrAttr;
    attributes.SetIndentLeft(LeftIndent->Value());
    attributes.SetIndentFirst(FirstIndent->Value());
    attributes.SetIndentRight(RightIndent->Value());
    attributes.SetSpaceBefore(SpaceBefore->Value());
    attributes.SetSpaceBetween(SpaceBetween->Value());
    attributes.SetSpaceAfter(SpaceAfter->Value());
    // currentIndex() is -1 when no entry is selected; that is stored as 0, the value of the first
    // entry.
    attributes.SetAlignment(TParAlign(std::max(0, Alignment->currentIndex())));
}
