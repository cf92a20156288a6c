/*
 * A combo for one role of a case, named by Bond, that shows and writes the matching PersonEr row.
 * SetMaster links it to the shared QorAdsMasterQuery; DropDown opens the address book chosen by
 * ErType and stores the selection in the row, and KeyDown steps through the rows or deletes one.
 * Other combos move the same query cursor, so thisRow_ remembers this combo's row, and GoToOwnRow
 * has to run before the current row is read or written as its own. UpdateText takes the opposite
 * direction and adopts the current row if its role fits.
 */
#include "editors/Qorercombodlg.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "editors/Personeditform.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "editors/Qoradsmasterquery.h"
#include "foundation/Qorfields.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include <QScopeGuard>
#include <utility>
#include <exception>
#include <memory>

QOR_PROPERTY_DEFAULT(QorErComboDlg, HelpContext, 7);

namespace {

QString ErComboFieldText(const TField* field) { return field ? field->DisplayText() : QString(); }

QString ErComboDataSetName(const TDataSet* dataSet) { return dataSet ? dataSet->Name() : QString(); }

// What the chosen book left current: its table and the fields the role row takes from it.
struct ErComboChoice {
    // These pointers belong to the book form and are valid only as long as it lives.
    QORTable* table = nullptr;
    TField* id = nullptr;
    TField* cityState = nullptr;  // people: none, their CityState is not written here
};

}  // namespace

QorErComboDlg::QorErComboDlg(QObject* owner) : TwwDBComboDlg(owner) {}

QorErComboDlg::~QorErComboDlg()
{
    // The guarded pointer in the master's entry is still set here, because the QObject part is
    // destroyed later, so the entry can be found by address.
    if (masterQuery_)
        masterQuery_->UnregisterCombo(this);
}

void QorErComboDlg::SetMaster(TDataSource* source)
{
    if (source == masterSource_)
        return;
    // A null source, or one over another kind of data set, changes nothing: the present link
    // stays. As the source is not remembered either, the same call can succeed later, once its
    // data set is a QorAdsMasterQuery.
    auto* master = source ? qobject_cast<QorAdsMasterQuery*>(source->DataSet()) : nullptr;
    if (!master)
        return;
    if (masterQuery_)
        masterQuery_->UnregisterCombo(this);
    masterQuery_ = master;
    masterSource_ = source;
    master->RegisterCombo(this);
}

QorAdsQuery* QorErComboDlg::ErQuery() const { return masterQuery_ ? masterQuery_->PersonErQuery : nullptr; }

void QorErComboDlg::ClearRow()
{
    // Only the display and the bookmark are dropped; the row in the table stays.
    SetText(QString());
    thisRow_ = TBookmark();
}

void QorErComboDlg::UpdateText()
{
    // The text is emptied first, so each early return leaves a blank combo, yet thisRow_ keeps its
    // value. On another role's row the combo therefore looks empty but still knows its own row.
    // With Bond "Clergy" and SearchName "Smith John" it shows "Clergy Smith John".
    SetText(QString());
    QorAdsQuery* er = ErQuery();
    if (!er || !er->Active() || er->IsEmpty())
        return;
    const TField* bond = er->FindField(QStringLiteral("Bond"));
    if (!bond || bond->AsString() != Bond)
        return;
    SetText(bond->AsString() + QLatin1Char(' ') + ErComboFieldText(er->FindField(QStringLiteral("SearchName"))));
    thisRow_ = er->GetBookmark();
    ReportState(QStringLiteral("UpdateText: "), QString());
}

void QorErComboDlg::ReportState(const QString& heading, const QString& masterLines)
{
    // The record numbers are for debugging only; -1 stands for a closed query or a combo without a
    // row.
    if (!qor::ui().DebuggerAttached())
        return;
    QorAdsQuery* er = ErQuery();
    DebugMessage(heading + Name() + QStringLiteral("\nMasterQuery = ") + ErComboDataSetName(masterQuery_)
                 + QStringLiteral("\nEr Query = ") + ErComboDataSetName(er) + masterLines
                 + QStringLiteral("\nEr Er RecNo = ") + QString::number(er && er->Active() ? er->RecNo() : -1)
                 + QStringLiteral("\nEr ThisRecNo = ") + (HasRow() ? QString::number(thisRow_.rowId) : QStringLiteral("-1"))
                 + QStringLiteral("\nCombo Text = ") + Text());
}

// A row deleted meanwhile leaves the combo without one.
void QorErComboDlg::GoToOwnRow()
{
    QorAdsQuery* er = ErQuery();
    if (!HasRow() || !er || !er->Active() || er->GetBookmark() == thisRow_)
        return;
    if (er->BookmarkValid(thisRow_))
        er->GotoBookmark(thisRow_);
    else
        thisRow_ = TBookmark();
}

// Runs from the button, which no exception may leave.
void QorErComboDlg::DropDown()
{
    try {
        RunDropDown();
    } catch (...) {
        // An exception during the write leaves the row in edit or insert state, and Cancel
        // discards it. The guard in RunDropDown has already put the handlers back by now, so the
        // state change can refresh the combos.
        if (QorAdsQuery* er = ErQuery(); er && (er->State() == dsEdit || er->State() == dsInsert))
            er->Cancel();
        qor::ui().ShowMessage(ErrorText(std::current_exception()));
    }
}

void QorErComboDlg::RunDropDown()
{
    QPointer<QorAdsMasterQuery> master = masterQuery_;
    if (!master)
        return;
    // Nothing may refresh the combos while the book is open; the handlers come back on every
    // way out.
    QPointer<TDataSource> erSource = master->ErSource;
    TDataChangeEvent dataChange = std::exchange(erSource->OnDataChange, nullptr);
    TNotifyEvent stateChange = std::exchange(erSource->OnStateChange, nullptr);
    // The source is checked again because the master may be destroyed while the modal book is
    // open. The guard runs after the redisplay and UpdateText below, so neither of them sets off a
    // refresh.
    const auto restore = qScopeGuard([&] {
        if (erSource) {
            erSource->OnDataChange = std::move(dataChange);
            erSource->OnStateChange = std::move(stateChange);
        }
    });
    // The edit and the lookup of the linked ID in ChooseAndWrite work on the current row, which
    // another combo may have moved.
    GoToOwnRow();
    QorAdsQuery* er = master->PersonErQuery;
    // The call stands before && allFound, so it is made for every name even after a miss.
    // ChooseAndWrite uses these fields without a null check and depends on this test.
    bool allFound = true;
    for (const char* name : {"DeceasedID", "DeceasedName"})
        allFound = FindFieldMsg(master, QString::fromLatin1(name)) && allFound;
    for (const char* name : {"Bond", "DisplayRelationship", "DeceasedID", "DeceasedName", "PersonID", "PersonName",
                             "SearchName", "CityState"})
        allFound = FindFieldMsg(er, QString::fromLatin1(name)) && allFound;
    if (!allFound) {
        qor::ui().ShowMessage(Name() + QStringLiteral(": a Field not found"));
        return;
    }
    ReportState(QStringLiteral("Combo DropDown: "),
                QStringLiteral("\nMaster Id value = ") + ErComboFieldText(master->FindField("DeceasedID"))
                    + QStringLiteral("\nMaster Name value = ") + ErComboFieldText(master->FindField("DeceasedName"))
                    + QStringLiteral("\nEr DeceasedId = ") + ErComboFieldText(er->FindField("DeceasedID"))
                    + QStringLiteral("\nEr DeceasedName = ") + ErComboFieldText(er->FindField("DeceasedName"))
                    + QStringLiteral("\nEr PersonId = ") + ErComboFieldText(er->FindField("PersonID"))
                    + QStringLiteral("\nEr PersonName = ") + ErComboFieldText(er->FindField("PersonName"))
                    + QStringLiteral("\nEr SearchName = ") + ErComboFieldText(er->FindField("SearchName")));
    // Runs before ChooseAndWrite reads ErType and Bond.
    if (BeforeCustomDlg)
        BeforeCustomDlg(this);
    // Writing can change the rows the other combos stand on, so all of them are shown again; after
    // a cancelled book only this one is.
    if (ChooseAndWrite())
        master->RedisplayCombos(this);
    UpdateText();
    TwwDBComboDlg::DropDown();
}

bool QorErComboDlg::ChooseAndWrite()
{
    QorAdsQuery* er = ErQuery();
    // Expects the cursor on this combo's row, as RunDropDown arranged.
    const Variant linkedId = HasRow() ? er->FindField("PersonID")->AsVariant() : Variant();
    // Has to outlive the use of choice, whose table and fields it owns.
    std::unique_ptr<TForm> book;
    ErComboChoice choice;
    switch (ErType) {
    case QorPersonCombo: {
        auto people = std::make_unique<TPersonEdit>(this);
        choice = {people->Person, people->PersonPersonID, nullptr};
        if (HasRow())
            people->Person->FindVarRec(QStringLiteral("PersonId"), {linkedId});
        people->SetNoBrowse(NoBrowse);
        book = std::move(people);
        break;
    }
    case QorPlaceCombo: {
        auto places = std::make_unique<TPlaceEdit>(this);
        choice = {places->Places, places->PlacesID, places->PlacesCityState};
        // The role is set before the search, so the linked record is looked up under that role.
        places->Places->SetBond(Bond);
        if (HasRow())
            places->Places->FindVarRec(QStringLiteral("Id"), {linkedId});
        book = std::move(places);
        break;
    }
    case QorProfessionalCombo: {
        auto professionals = std::make_unique<TProfessionalEdit>(this);
        choice = {professionals->Professional, professionals->ProfessionalID, professionals->ProfessionalCityState};
        professionals->Professional->SetBond(Bond);
        if (HasRow())
            professionals->Professional->FindVarRec(QStringLiteral("Id"), {linkedId});
        book = std::move(professionals);
        break;
    }
    }
    // An ErType without a case leaves no book. Eof is tested after the dialog closes: OK without a
    // current record, as in an empty table, writes nothing.
    if (!book || book->ShowModal() != mrOk || choice.table->Eof())
        return false;

    // A combo with a row overwrites it with the new choice; one without a row adds a row. Choosing
    // another clergyman thus replaces the first instead of adding a second.
    if (HasRow())
        er->Edit();
    else
        er->Insert();
    er->FindField("Bond")->SetAsString(Bond);
    // For a person under the bond "relative", in any letter case, the relationship is left alone,
    // so "Daughter" is not overwritten with "Relative". Every other combination shows the bond
    // itself.
    if (ErType != QorPersonCombo || Bond.toLower() != QLatin1String("relative"))
        er->FindField("DisplayRelationship")->SetAsString(Bond);
    // Runs before the fields of the choice are set, so the chosen ID and names overwrite whatever
    // it put there.
    FillEmptyFields(masterQuery_, er);
    er->FindField("PersonID")->SetAsInteger(choice.id->AsInteger());
    er->FindField("PersonName")->SetAsString(ErComboFieldText(choice.table->GetFirstMiddleLast()));
    er->FindField("SearchName")->SetAsString(ErComboFieldText(choice.table->GetLastFirstMiddle()));
    if (choice.cityState)
        er->FindField("CityState")->SetAsString(choice.cityState->DisplayText());
    er->Post();
    // Taken after Post so that it marks the stored row, the new one after an Insert.
    // RedisplayCombos returns to it.
    thisRow_ = er->GetBookmark();
    if (ErType == QorPersonCombo)
        UpdateText();
    return true;
}

// Runs from the key event, which no exception may leave.
void QorErComboDlg::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    try {
        StepOrDelete(key);
    } catch (...) {
        qor::ui().ShowMessage(ErrorText(std::current_exception()));
    }
    // The base class receives the key in every case, even after an error message.
    TwwDBComboDlg::KeyDown(key, shift);
}

void QorErComboDlg::StepOrDelete(int key)
{
    QorAdsQuery* er = ErQuery();
    // Without an open query there is nothing to step through, so any key acts like the button.
    if (!er || !er->Active()) {
        DropDown();
        return;
    }
    GoToOwnRow();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        er->First();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_End:
        er->Last();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        er->Prior();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        er->Next();
        break;
    case Qt::Key_Delete:
        if (HasRow() && er->DeleteOnConfirm(QStringLiteral("Delete from this funeral?"), QString())) {
            // Forgotten before the redisplay, which then clears this combo and has no writer's row
            // to return to.
            thisRow_ = TBookmark();
            masterQuery_->RedisplayCombos(this);
        }
        break;
    default:
        // Any key not listed above opens the book.
        DropDown();
        break;
    }
    // Adopts the row the cursor has reached if it has this role; otherwise the combo turns blank.
    UpdateText();
}

QORProfessionalTable* QorErComboDlg::GetDirectorTable() const { return directorTable_; }

void QorErComboDlg::SetDirectorTable(QORProfessionalTable* table) { directorTable_ = table; }

namespace Qorercombodlg {
void Register() { qor::RegisterComponents<QorErComboDlg>(qor::palette::Combos); }
}  // namespace Qorercombodlg
QOR_REGISTER_UNIT(Qorercombodlg::Register);
