/*
 * Lets the user edit an editor's page size and margins in a modal form. Execute copies the
 * editor's page into the fields, runs the form, and on OK asks the editor whether it may change
 * before writing the page back. Fields and editor exchange lengths in twips, 1440 to the inch,
 * while the paper list carries sizes in inches.
 */
#include "platform/wordproc/TWPPagePropDlg.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/WPRichText.h"
#include "platform/wordproc/WPUnits.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace {

TWPValueEdit* NewPageLengthEdit(QWidget* parent) {
    auto* edit = new TWPValueEdit(parent);
    edit->SetAvailableUnits({euInch, euCm, euPoint});
    return edit;
}

}  // namespace

TWPPagePropDlg::TWPPagePropDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Page"));
    auto* form = new QFormLayout(this);
    Paper = new QComboBox(this);
    PageWidth = NewPageLengthEdit(this);
    PageHeight = NewPageLengthEdit(this);
    MarginLeft = NewPageLengthEdit(this);
    MarginTop = NewPageLengthEdit(this);
    MarginRight = NewPageLengthEdit(this);
    MarginBottom = NewPageLengthEdit(this);
    form->addRow(tr("Paper:"), Paper);
    form->addRow(tr("Width:"), PageWidth);
    form->addRow(tr("Height:"), PageHeight);
    form->addRow(tr("Left:"), MarginLeft);
    form->addRow(tr("Top:"), MarginTop);
    form->addRow(tr("Right:"), MarginRight);
    form->addRow(tr("Bottom:"), MarginBottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    FillPapers();
    // The activated signal comes only from a choice by the user, so setCurrentIndex in ShowPage
    // does not overwrite the size fields.
    connect(Paper, &QComboBox::activated, this, &TWPPagePropDlg::PaperChosen);
}

void TWPPagePropDlg::FillPapers() {
    Paper->clear();
    // The printer chosen for printing, or the system's default before any was chosen.
    const TPrinterDevice& device = qor::PrinterDevice();
    const QList<TPrinterPaper> papers = device.HasPrinter() ? device.Papers() : device.PapersOf(device.DefaultPrinter());
    for (const TPrinterPaper& paper : papers)
        Paper->addItem(paper.Name, paper.Size);
    // Must stay last and without a size: ShowPage falls back to the last entry, and PaperChosen
    // leaves the fields alone when an entry has no size.
    Paper->addItem(tr("Custom"));
}

void TWPPagePropDlg::PaperChosen(int index) {
    const QSizeF size = Paper->itemData(index).toSizeF();
    if (size.isEmpty()) return;
    PageWidth->SetValue(WPInchToTwips(size.width()));
    PageHeight->SetValue(WPInchToTwips(size.height()));
}

bool TWPPagePropDlg::Execute() {
    if (!editor_) return false;
    ShowPage();
    if (qor::ui().ExecModal(*this) != mrOk) return false;
    // The editor may be destroyed while the form runs, which clears the QPointer. Changing() is
    // asked only after OK, so a cancel starts no edit; when it refuses, nothing is applied.
    if (!editor_ || !editor_->Changing()) return false;
    ApplyPage();
    return true;
}

void TWPPagePropDlg::ShowPage() {
    const qor::WPPageSection& page = editor_->Header();
    PageWidth->SetValue(page.PageWidth);
    PageHeight->SetValue(page.PageHeight);
    MarginLeft->SetValue(page.LeftMargin);
    MarginTop->SetValue(page.TopMargin);
    MarginRight->SetValue(page.RightMargin);
    MarginBottom->SetValue(page.BottomMargin);
    int match = Paper->count() - 1;  // custom
    for (int i = 0; i + 1 < Paper->count(); ++i) {
        const QSizeF size = Paper->itemData(i).toSizeF();
        // Exact match in twips, first hit wins: a paper of 8.5 by 11 inches matches a page of
        // 12240 by 15840, but not one turned to 15840 by 12240.
        if (WPInchToTwips(size.width()) == page.PageWidth && WPInchToTwips(size.height()) == page.PageHeight) {
            match = i;
            break;
        }
    }
    Paper->setCurrentIndex(match);
}

void TWPPagePropDlg::ApplyPage() {
    // Filled by position: left, right, top, bottom, unlike the order of the rows. A width or
    // height of 0 becomes 1 twip.
    const qor::WPPageSection page{std::max(1, PageWidth->Value()), std::max(1, PageHeight->Value()),
                                  MarginLeft->Value(), MarginRight->Value(), MarginTop->Value(),
                                  MarginBottom->Value()};
    editor_->Header() = page;
    editor_->PageDefaults() = page;
    editor_->ReformatAll();
    editor_->update();
}
