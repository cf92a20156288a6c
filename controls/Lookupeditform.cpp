/*
 * Lets the user maintain the entries of a pick list through a grid and a column of buttons. The
 * handlers work on whatever data set DataSource holds at the time of the click, and do nothing
 * while it holds none. New and Edit put the set into an editing state and move the focus to the
 * grid; Save posts the pending row, and Close does the same before it leaves. The filter calls
 * need a QORTable, so with another kind of data set the Filtered box has no effect.
 */
#include "controls/Lookupeditform.h"
#include "data/QORTable.h"
#include "foundation/QorFormStateIni.h"
#include "platform/component/TBitBtn.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/ui/UiServices.h"
#include <QCheckBox>

namespace {

// Buttons are 28 high and their tops 32 apart, which leaves 4 pixels between neighbours; a new one
// has to keep to that step.
TBitBtn* MakeLookupButton(TForm* form, const char* name, const QString& caption, int top) {
    auto* button = new TBitBtn(form);
    button->SetName(QLatin1String(name));
    button->SetCaption(caption);
    button->setGeometry(8, top, 83, 28);
    return button;
}

// Gives null both for a source without a data set and for a data set of another class, so callers
// need just one test.
QORTable* TableOf(TDataSource* source) { return qobject_cast<QORTable*>(source->DataSet()); }

}  // namespace

TLookupEdit::TLookupEdit(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("LookupEdit"));
    SetCaption(QStringLiteral("Lookup List Maintenance"));
    resize(419, 264);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);

    DataSource = new TDataSource(this);
    DataSource->SetName(QStringLiteral("DataSource"));
    Grid = new TwwDBGrid(this);
    Grid->SetName(QStringLiteral("Grid"));
    // The grid starts at 99 and runs to the form's right edge at 419. The buttons end at 8 + 83 =
    // 91, which leaves a gap of 8.
    Grid->setGeometry(419 - 320, 0, 320, 264);
    Grid->SetDataSource(DataSource);
    // Beside the buttons the grid has little room; its columns share it rather than push the
    // list's entries out of sight.
    Grid->SetFitColumnsToWidth(true);

    Filtered = new QCheckBox(QStringLiteral("Filtered"), this);
    Filtered->setObjectName(QStringLiteral("Filtered"));
    Filtered->setGeometry(8, 8, 83, 24);
    Filtered->setChecked(true);
    // Qt emits clicked for the user's clicks, not for setChecked, so ticking the box above does
    // not run FilteredClick.
    connect(Filtered, &QCheckBox::clicked, this, [this] { FilteredClick(Filtered); });
    NewButton = MakeLookupButton(this, "NewButton", QStringLiteral("&New"), 40);
    NewButton->OnClick = [this] { NewButtonClick(NewButton); };
    EditButton = MakeLookupButton(this, "EditButton", QStringLiteral("&Edit"), 72);
    EditButton->OnClick = [this] { EditButtonClick(EditButton); };
    SaveButton = MakeLookupButton(this, "SaveButton", QStringLiteral("&Save"), 104);
    SaveButton->SetDefault(true);
    SaveButton->OnClick = [this] { SaveButtonClick(SaveButton); };
    DeleteButton = MakeLookupButton(this, "DeleteButton", QStringLiteral("&Delete"), 136);
    DeleteButton->OnClick = [this] { DeleteButtonClick(DeleteButton); };
    HelpButton = MakeLookupButton(this, "HelpButton", QString(), 168);
    HelpButton->SetKind(bkHelp);
    // A custom button: a close-kind one would close the form without saving the entry first.
    CloseButton = MakeLookupButton(this, "CloseButton", QStringLiteral("&Close"), 200);
    CloseButton->OnClick = [this] { CloseButtonClick(CloseButton); };
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    Filtered->setFocus();
}

void TLookupEdit::NewButtonClick(QObject* sender) {
    (void)sender;
    if (TDataSet* set = DataSource->DataSet()) set->Insert();
    Grid->setFocus();
}

void TLookupEdit::EditButtonClick(QObject* sender) {
    (void)sender;
    if (TDataSet* set = DataSource->DataSet()) set->Edit();
    Grid->setFocus();
}

void TLookupEdit::SaveButtonClick(QObject* sender) {
    (void)sender;
    TDataSet* set = DataSource->DataSet();
    // Posting needs an open edit or insert with something changed in it. A row opened with New and
    // left untouched is therefore not posted.
    if (set && (set->State() == dsEdit || set->State() == dsInsert) && set->Modified()) set->Post();
}

void TLookupEdit::DeleteButtonClick(QObject* sender) {
    (void)sender;
    TDataSet* set = DataSource->DataSet();
    // Tested before the question, so that an empty list does not ask about deleting nothing.
    if (!set || set->IsEmpty()) return;
    if (qor::ui().MessageBox(QStringLiteral("Delete this?"), QStringLiteral("Confirm"), MB_YESNO | MB_ICONQUESTION) == IDYES)
        set->Delete();
}

void TLookupEdit::CloseButtonClick(QObject* sender) {
    // The pending entry is posted before the filter changes and the form closes.
    SaveButtonClick(sender);
    // Undoes an unticked Filtered box, so the table is filtered again for whoever uses it after
    // this form.
    if (QORTable* table = TableOf(DataSource)) table->SetFiltered(true);
    Close();
}

void TLookupEdit::FilteredClick(QObject* sender) {
    (void)sender;
    QORTable* table = TableOf(DataSource);
    if (!table) return;
    table->MakeAllFieldsVisible();
    table->SetFiltered(Filtered->isChecked());
}
