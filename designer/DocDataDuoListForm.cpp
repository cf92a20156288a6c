/*
 * Builds the properties dialog for a two column list in code and keeps its controls consistent
 * with each other. The constructor creates the controls and wires their signals and callbacks.
 * Choosing a table decides whether the transaction controls show and may fill the field combos;
 * closing a field combo adjusts the format beside it. The Ar List box enables or disables the
 * whole AR/PN group, which is brought into step again each time the form is shown.
 */
#include "designer/DocDataDuoListForm.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorgroupbox.h"
#include "data/QORTable.h"
#include "designer/TDocLoopList.h"
#include "platform/component/TBitBtn.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include "records/QORArXactionTable.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

DocListFieldCombo* MakeDuoListCombo(QWidget* parent, const char* name, int left, int top, int width = 200) {
    auto* combo = new DocListFieldCombo(parent);
    // The constructor takes only a QObject owner, so the widget parent, to which the geometry
    // below is relative, is set separately.
    combo->setParent(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setGeometry(left, top, width, 24);
    return combo;
}

QLineEdit* MakeDuoListFormat(QWidget* parent, const char* name, int left, int top) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(QStringLiteral("Data Format"));
    edit->setGeometry(left, top, 120, 24);
    return edit;
}

QCheckBox* MakeDuoListCheck(QWidget* parent, const char* name, const QString& caption, int left, int top,
                            bool checked = false) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, top, 126, 22);
    box->setChecked(checked);
    return box;
}

}  // namespace

// The base class finishes closing first, so the callback runs on the combo as that leaves it. An
// unset callback is skipped.
void DocListFieldCombo::CloseUp(bool accept) {
    QORDBComboBox::CloseUp(accept);
    if (OnCloseUp) OnCloseUp();
}

TDocDataDuoListForm::TDocDataDuoListForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("DocDataDuoListForm"));
    SetCaption(QStringLiteral("Two Column List Properties"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);
    setFixedSize(640, 470);
    SetCenteredOnScreen(true);

    TableCombo = MakeDuoListCombo(this, "TableCombo", 16, 16, 250);
    FontCombo = new QORFontComboDlg(this);
    FontCombo->setParent(this);
    FontCombo->setObjectName(QStringLiteral("FontCombo"));
    FontCombo->setGeometry(290, 16, 330, 24);
    // Each row holds the addresses of the member pointers, so the first loop can fill the members
    // and the second can read them. The second loop must therefore come after the first.
    const struct {
        DocListFieldCombo** combo;
        const char* comboName;
        QLineEdit** edit;
        const char* editName;
    } rows[] = {
        {&Field1Combo, "Field1Combo", &Format1Edit, "Format1Edit"},
        {&Field2Combo, "Field2Combo", &Format2Edit, "Format2Edit"},
        {&Field3Combo, "Field3Combo", &Format3Edit, "Format3Edit"},
        {&Field4Combo, "Field4Combo", &Format4Edit, "Format4Edit"},
    };
    // The four rows start at 56, 88, 120 and 152; the last ends at 176, above the Ar List box at
    // 190.
    int top = 56;
    for (const auto& row : rows) {
        *row.combo = MakeDuoListCombo(this, row.comboName, 16, top);
        *row.edit = MakeDuoListFormat(this, row.editName, 224, top);
        top += 32;
    }
    RightColFieldCombo = MakeDuoListCombo(this, "RightColFieldCombo", 360, 56, 150);
    RightColFormatEdit = MakeDuoListFormat(this, "RightColFormatEdit", 516, 56);
    // Narrower than the usual 120, so that the edit ends at 516 + 104 = 620, level with the right
    // edge of the font combo (290 + 330).
    RightColFormatEdit->setFixedWidth(104);
    for (const auto& row : rows) {
        // The lambda outlives this constructor and the local rows array, so it captures copies of
        // the two pointers and not the row.
        DocListFieldCombo* combo = *row.combo;
        QLineEdit* edit = *row.edit;
        combo->OnCloseUp = [combo, edit] { FieldComboCloseUp(combo, edit); };
    }
    RightColFieldCombo->OnCloseUp = [this] { FieldComboCloseUp(RightColFieldCombo, RightColFormatEdit); };

    ArListCheckBox = MakeDuoListCheck(this, "ArListCheckBox", QStringLiteral("Ar List?"), 16, 190);
    ArPnBox = new QORGroupBox(this);
    ArPnBox->setParent(this);
    ArPnBox->setObjectName(QStringLiteral("ArPnBox"));
    ArPnBox->setTitle(QStringLiteral(" AR/PN Options "));
    ArPnBox->setGeometry(16, 218, 608, 200);
    // The letters also begin each object name, and ClassCheckBox finds the boxes by that name. A
    // new class needs a name of the same pattern.
    const struct {
        QCheckBox** member;
        const char* name;
        const char* caption;
    } classes[] = {
        {&PMCheckBox, "PMCheckBox", "PM"}, {&PYCheckBox, "PYCheckBox", "PY"}, {&PNCheckBox, "PNCheckBox", "PN"},
        {&SACheckBox, "SACheckBox", "SA"}, {&CACheckBox, "CACheckBox", "CA"}, {&SUCheckBox, "SUCheckBox", "SU"},
        {&SPCheckBox, "SPCheckBox", "SP"}, {&SSCheckBox, "SSCheckBox", "SS"}, {&MECheckBox, "MECheckBox", "ME"},
        {&CECheckBox, "CECheckBox", "CE"}, {&DICheckBox, "DICheckBox", "DI"}, {&ADCheckBox, "ADCheckBox", "AD"},
        {&TXCheckBox, "TXCheckBox", "TX"},
    };
    int index = 0;
    // Seven boxes to a row, 64 pixels apart, with rows 26 apart. CE has index 9, so it lies in
    // column 2 of row 1, at left 12 + 2 * 64 = 140 and top 24 + 26 = 50.
    for (const auto& c : classes) {
        const QString caption = QString::fromLatin1(c.caption);
        // Every class starts checked except PM and PN.
        const bool checked = caption != QLatin1String("PM") && caption != QLatin1String("PN");
        *c.member = MakeDuoListCheck(ArPnBox, c.name, caption, 12 + (index % 7) * 64, 24 + (index / 7) * 26, checked);
        (*c.member)->setFixedWidth(60);
        ++index;
    }
    // Takes the eighth place of the first row, left 460, which the seven-wide grid leaves free.
    OtherCheckBox = MakeDuoListCheck(ArPnBox, "OtherCheckBox", QStringLiteral("Other"), 12 + 7 * 64, 24);
    TotalCheckBox = MakeDuoListCheck(ArPnBox, "TotalCheckBox", QStringLiteral("Include Total?"), 12, 84);
    IncludeListCheckBox = MakeDuoListCheck(ArPnBox, "IncludeListCheckBox", QStringLiteral("Include List?"), 140, 84);
    IncludeFilterCheckBox =
        MakeDuoListCheck(ArPnBox, "IncludeFilterCheckBox", QStringLiteral("Include Filter?"), 268, 84);
    DollarSignCheckBox = MakeDuoListCheck(ArPnBox, "DollarSignCheckBox", QStringLiteral("$"), 396, 84);
    UseNACheckBox = MakeDuoListCheck(ArPnBox, "UseNACheckBox", QStringLiteral("Use N/A"), 460, 84);
    // Shares the second class row: TX, the last box there, ends at 332 + 60 = 392, and this one
    // starts at 420. A further class box would take the place at 396 and overlap it.
    OneLinePerCodeCheckBox =
        MakeDuoListCheck(ArPnBox, "OneLinePerCodeCheckBox", QStringLiteral("One Line per Code"), 420, 50);
    OneLinePerCodeCheckBox->resize(176, OneLinePerCodeCheckBox->height());
    SalesCodeFilterLabel = new QLabel(QStringLiteral("Sales Code Filter:"), ArPnBox);
    SalesCodeFilterLabel->setObjectName(QStringLiteral("SalesCodeFilterLabel"));
    SalesCodeFilterLabel->setGeometry(12, 120, 150, 22);
    SalesCodeFilterEdit = new QLineEdit(ArPnBox);
    SalesCodeFilterEdit->setObjectName(QStringLiteral("SalesCodeFilterEdit"));
    SalesCodeFilterEdit->setGeometry(170, 120, 420, 24);
    TotalLabel = new QLabel(QStringLiteral("Total Label:"), ArPnBox);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    TotalLabel->setGeometry(12, 156, 150, 22);
    TotalLabelEdit = new QLineEdit(ArPnBox);
    TotalLabelEdit->setObjectName(QStringLiteral("TotalLabelEdit"));
    TotalLabelEdit->setGeometry(170, 156, 420, 24);
    // Hidden until TableComboChange finds a transaction table selected and shows them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{SalesCodeFilterLabel, SalesCodeFilterEdit, TotalLabel,
                                                           TotalLabelEdit})
        hidden->hide();

    OkButton = new TBitBtn(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    // Set after the kind, so a caption that comes with the kind cannot replace this one.
    OkButton->setText(QStringLiteral("O&K"));
    OkButton->setGeometry(436, 430, 90, 28);
    CancelButton = new TBitBtn(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->setText(QStringLiteral("&Cancel"));
    CancelButton->setGeometry(534, 430, 90, 28);
    RefreshButton = new QPushButton(QStringLiteral("Refresh"), this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setGeometry(16, 430, 90, 28);
    RefreshButton->hide();

    // Qt emits clicked for the user's clicks but not for setChecked. Code that sets this box
    // leaves the group's enabled state as it was until FormShow runs.
    connect(ArListCheckBox, &QCheckBox::clicked, this, [this] { ArListCheckBoxClick(); });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { RefreshButtonClick(); });
    TableCombo->OnChange = [this](QObject*) { TableComboChange(); };
}

// Looks the box up by object name, also inside the AR/PN group, since findChild searches nested
// children. The letters may be in either case: "pm" finds PMCheckBox. Letters without a box give
// null, so callers must test the result. "Other" gives null too, because the name sought becomes
// OTHERCheckBox and object names are case-sensitive.
QCheckBox* TDocDataDuoListForm::ClassCheckBox(const QString& letters) const {
    return findChild<QCheckBox*>(letters.toUpper() + QStringLiteral("CheckBox"));
}

// Runs at every show, so values loaded into the controls beforehand are taken into account.
void TDocDataDuoListForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    FormShow();
}

void TDocDataDuoListForm::FormShow() { ArListCheckBoxClick(); }

// Disabling the group box disables all the controls in it but keeps their values, so checking the
// box again brings the earlier choices back.
void TDocDataDuoListForm::ArListCheckBoxClick() { ArPnBox->setEnabled(ArListCheckBox->isChecked()); }

void TDocDataDuoListForm::SetTransactionControlsVisible(bool visible) {
    for (QWidget* control : std::initializer_list<QWidget*>{IncludeFilterCheckBox, SalesCodeFilterLabel,
                                                            SalesCodeFilterEdit, TotalCheckBox, TotalLabel,
                                                            TotalLabelEdit})
        control->setVisible(visible);
}

// Reacts to the selected table. Anything but a transaction table, including no selection, hides
// the transaction controls and leaves the fields alone. For a transaction table the user may have
// the field combos set to its usual columns.
void TDocDataDuoListForm::TableComboChange() {
    auto* table = qobject_cast<QORArXactionTable*>(TableCombo->GetSelectedObject());
    // Done before the Loading test, so the right controls also show while the element fills the
    // form.
    SetTransactionControlsVisible(table != nullptr);
    if (Loading || !table) return;
    auto* first = qobject_cast<TField*>(Field1Combo->GetSelectedObject());
    // A first field that already belongs to this table means the fields were chosen for it, so
    // they are kept without a question. With no first field, or one from another table, the user
    // is asked.
    if (first && first->DataSet() == table) return;
    if (!qor::ui().YesNo(QStringLiteral("Set the fields to this table?"), QStringLiteral("Transaction table selected")))
        return;
    const auto choose = [table](DocListFieldCombo* combo, const char* name) {
        combo->SetSelectedObject(table->FindField(QString::fromLatin1(name)));
    };
    // Reached only after a yes; these calls replace what the combos held before.
    choose(Field1Combo, "Description1");
    choose(Field2Combo, "Description2");
    choose(Field3Combo, "Description3");
    for (const char* name : {"Description4", "Detail", "VendorName", "Stock"}) choose(Field4Combo, name);
    choose(RightColFieldCombo, "Amount");
}

void TDocDataDuoListForm::RefreshButtonClick() {
    if (auto* table = qobject_cast<QORTable*>(TableCombo->GetSelectedObject())) {
        // Closed first so that the open reads the table afresh; another kind of selection, or
        // none, skips this step.
        table->Close();
        table->Open();
    }
    // The table is then treated as newly chosen, so the question about the fields can come up
    // again.
    TableComboChange();
}

void TDocDataDuoListForm::FieldComboCloseUp(DocListFieldCombo* combo, QLineEdit* format) {
    auto* field = qobject_cast<TField*>(combo->GetSelectedObject());
    // Only ftDate counts as a date here: a field of another type, even one holding date and time,
    // loses its format, and so does a combo with no field selected.
    if (field && field->DataType() == ftDate) {
        // A format already entered is kept, so closing the list again on a date field does not
        // overwrite the user's own mask.
        if (format->text().isEmpty()) format->setText(TDocLoopList::DateMask);
    } else {
        format->clear();
    }
}
