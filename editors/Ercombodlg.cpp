/*
 * Runs the choice of a person for one Er row. DropDown checks the binding, opens the people book
 * on the linked person and passes the result to UpdateEr, which fills and posts the row, or calls
 * UndoPick when nothing was chosen. The derived combos reuse the check, LinkedId, PostPick and
 * UndoPick around their own books. The Er table is looked up from the data source on each call, so
 * a changed binding takes effect at once.
 */
#include "editors/Ercombodlg.h"
#include "controls/BusyButton.h"
#include "data/ErrorText.h"
#include "editors/Personeditform.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include "records/Qorertable.h"
#include "records/Qorpersontable.h"
#include "records/Qorprofessionaltable.h"
#include <exception>
#include <memory>

QOR_PROPERTY_DEFAULT(ERComboDlg, FilterSelections, true);
// Stored as true, so that a form that switches deletion off writes it and loads with it off.
QOR_PROPERTY_DEFAULT(ERComboDlg, AllowRecordDeletion, true);
QOR_PROPERTY_DEFAULT(ERComboDlg, HelpContext, 7);

ERComboDlg::ERComboDlg(QObject* owner) : TwwDBComboDlg(owner) {}

QORErTable* ERComboDlg::ErTable() const
{
    return DataSource() ? qobject_cast<QORErTable*>(DataSource()->DataSet()) : nullptr;
}

int ERComboDlg::LinkedId() const
{
    QORErTable* er = ErTable();
    const TField* id = er ? er->GetPersonID() : nullptr;
    return id ? id->AsInteger() : 0;
}

bool ERComboDlg::ValidityCheck()
{
    // Without a data source only this message appears; past it, a missing Er table and a missing
    // deceased table are each reported, so two messages can follow one another.
    if (!DataSource()) {
        qor::ui().MessageBox(QStringLiteral("Missing or invalid DataSource"), Name(), MB_OK);
        return false;
    }
    QORErTable* er = ErTable();
    if (!er)
        qor::ui().MessageBox(QStringLiteral("Missing or Invalid Er Table"), Name(), MB_OK);
    if (!deceasedTable_)
        qor::ui().MessageBox(QStringLiteral("Missing DeceasedTable"), Name(), MB_OK);
    return er && deceasedTable_;
}

void ERComboDlg::DropDown()
{
    if (!ValidityCheck())
        return;
    if (BeforeCustomDlg)
        BeforeCustomDlg(this);
    auto editor = std::make_unique<TPersonEdit>(this);
    QORPersonTable* person = editor->Person;
    // The search for the linked person needs the PersonID index; the list is then put in name
    // order.
    person->SetIndexName(QStringLiteral("PersonID"));
    editor->MaintenanceButton->setEnabled(false);
    person->FindInt(LinkedId());
    person->SetIndexName(QStringLiteral("LastFirstMiddle"));
    editor->SetNoBrowse(NoBrowse);
    if (!DialogTitle.isEmpty())
        editor->Title = DialogTitle;
    if (editor->ShowModal() == mrOk && !person->Eof()) {
        // UpdateEr has already posted the row and set the text from PersonName; the lines after it
        // replace that text with the book's FirstMiddleLast.
        UpdateEr(person);
        const TField* name = person->FindField(QStringLiteral("FirstMiddleLast"));
        SetText(name ? name->DisplayText() : QString());
    } else {
        UndoPick();
    }
    editor.reset();
    TwwDBComboDlg::DropDown();
}

void ERComboDlg::UpdateEr(QORPersonTable* person)
{
    QORErTable* er = ErTable();
    if (!er)
        return;
    er->Edit();
    er->SetPerson(person, UseTitle);
    // For the bond "Deceased", in any letter case, the chosen person is also the deceased; for
    // another bond the case's own deceased table supplies it.
    QORPersonTable* deceased =
        er->GetBond().compare(QStringLiteral("deceased"), Qt::CaseInsensitive) == 0 ? person : deceasedTable_.data();
    if (deceased)
        er->SetDeceased(deceased);
    const TField* name = er->FindField(QStringLiteral("PersonName"));
    SetText(name ? name->DisplayText() : QString());
    PostPick();
}

void ERComboDlg::PostPick()
{
    // Needs an Er table: UpdateEr returns early without one, and the drop-downs pass ValidityCheck
    // first. The post comes before the refresh so that the dependent table can read the stored
    // row.
    ErTable()->Post();
    if (dependentTable_ && dependentTable_->Active())
        dependentTable_->Refresh();
}

void ERComboDlg::UndoPick()
{
    if (QORErTable* er = ErTable(); er && er->State() == dsInsert)
        er->Cancel();
}

// Runs from the key event, which no exception may leave.
void ERComboDlg::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (AllowRecordDeletion && key == Qt::Key_Delete && DataSource() && DataSource()->DataSet()) {
        // Clearing the key first keeps the base handler below from acting on Delete as well, even
        // when the deletion fails.
        key = 0;
        try {
            DataSource()->DataSet()->Delete();
        } catch (...) {
            qor::ui().ShowMessage(ErrorText(std::current_exception()));
        }
    }
    TwwDBComboDlg::KeyDown(key, shift);
}

QORProfessionalTable* ERComboDlg::GetDirectorTable() const { return directorTable_; }

void ERComboDlg::SetDirectorTable(QORProfessionalTable* table) { directorTable_ = table; }

namespace Ercombodlg {
void Register() { qor::RegisterComponents<ERComboDlg>(qor::palette::Combos); }
}  // namespace Ercombodlg
QOR_REGISTER_UNIT(Ercombodlg::Register);
