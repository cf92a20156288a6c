/*
 * Runs the choice of a place for one Er row: DropDown opens the places book, connects its letter
 * panel to the case's tables and, after OK, writes the deceased and the place into the row and
 * posts it. PrepareBook and WireEnvelope hold the steps that the professionals combo repeats with
 * its own book.
 */
#include "editors/Erplacescombodlg.h"
#include "editors/Placeeditform.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "printing/Qorenvelopebutton.h"
#include "printing/Qorletter.h"
#include "records/Qorertable.h"
#include "records/Qorplacestable.h"
#include <memory>

ERPlacesComboDlg::ERPlacesComboDlg(QObject* owner) : ERComboDlg(owner) {}

void ERPlacesComboDlg::DropDown()
{
    if (!ValidityCheck())
        return;
    if (BeforeCustomDlg)
        BeforeCustomDlg(this);
    auto editor = std::make_unique<TPlaceEdit>(this);
    QORPlacesTable* places = editor->Places;
    // The setter is passed as a function so that PrepareBook can serve books of different classes.
    PrepareBook(*places, [&editor](bool allow) { editor->SetAllowFilterChange(allow); });
    QORErTable* er = ErTable();
    QORLetter& letter = *editor->Letter;
    // A return address table of another kind casts to null, leaving the panel without a funeral
    // home.
    letter.SetTableFH(qobject_cast<QORPlacesTable*>(GetReturnAddressTable()));
    letter.SetTableDirector(GetDirectorTable());
    letter.SetLoop1Table(er);
    if (!letter.TableAddress())
        letter.SetTableAddress(GetDependentTable());
    // Has to follow the setters above, because it copies the tables the letter holds at this
    // moment.
    WireEnvelope(letter);
    if (editor->ShowModal() == mrOk && !places->Eof()) {
        er->Open();
        er->Edit();
        er->SetDeceased(GetDeceasedTable());
        er->SetPerson(places, false);
        const TDataSet* shown = editor->PlacesGrid->DataSource() ? editor->PlacesGrid->DataSource()->DataSet() : nullptr;
        const TField* name = shown ? shown->FindField(QStringLiteral("Name")) : nullptr;
        SetText(name ? name->DisplayText() : QString());
        PostPick();
    } else {
        UndoPick();
    }
    editor.reset();
    // Calls the combo base directly; ERComboDlg::DropDown would open the people book next.
    TwwDBComboDlg::DropDown();
}

void ERPlacesComboDlg::PrepareBook(QORBondTable& table, const std::function<void(bool)>& allowFilterChange)
{
    // A LookFor value wins over the row's bond. Reading that bond needs an Er table, so
    // ValidityCheck must have passed.
    if (FilterSelections)
        table.SetBond(LookFor.isEmpty() ? ErTable()->GetBond() : LookFor);
    // The two settings are opposites: with FilterSelections true the table is filtered and the
    // user cannot change the filter; with false it is unfiltered and the user can.
    allowFilterChange(!FilterSelections);
    table.SetFiltered(FilterSelections);
    table.SetIndexName(QStringLiteral("ID"));
    table.FindInt(LinkedId());
    table.SetIndexName(QStringLiteral("Name"));
}

void ERPlacesComboDlg::WireEnvelope(QORLetter& letter)
{
    letter.EnvelopeButton->SetReturnAddressTable(letter.TableFH());
    letter.EnvelopeButton->SetAddresseeLoopTable(letter.Loop2Table());
    letter.EnvelopeButton->SetAddresseeTable(letter.TableAddress());
}

namespace Erplacescombodlg {
void Register() { qor::RegisterComponents<ERPlacesComboDlg>(qor::palette::Combos); }
}  // namespace Erplacescombodlg
QOR_REGISTER_UNIT(Erplacescombodlg::Register);
