/*
 * Chooses a contract's person in two steps: PickDeceased runs the people book and only reads the
 * contract, and NameContractDeceased writes a chosen person into it.
 */
#include "editors/DeceasedPicker.h"
#include "data/SaveTableMaster.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include "records/Qorpersontable.h"
#include <memory>

namespace qor {
namespace {

bool ContractHasPerson(QORTable& contract)
{
    const TField* id = contract.FindField(QStringLiteral("DeceasedID"));
    return id && id->AsInteger() != 0;
}

std::optional<ChosenPerson> PersonAfterBook(QORPersonTable& deceased)
{
    if (deceased.FormEdit(QString()) != mrOk || !deceased.Active() || deceased.IsEmpty())
        return std::nullopt;
    const TField* id = deceased.FindField(QStringLiteral("PersonID"));
    const TField* name = deceased.FindField(QStringLiteral("LastFirstMiddle"));
    return ChosenPerson{id ? id->AsInteger() : 0, name ? name->AsString() : QString()};
}

}  // namespace

std::optional<ChosenPerson> PickDeceased(QORTable& contract, QORPersonTable& deceased)
{
    if (ContractHasPerson(contract)) {
        deceased.Open();
        return PersonAfterBook(deceased);
    }
    // Linked to a contract without a person, the table would show nobody, and a new person
    // would fall outside it once stored.
    std::optional<ChosenPerson> chosen;
    {
        // The inner block limits how long the table stays unlinked: this object must be gone
        // before the Open that follows the block.
        SaveTableMaster unlinked(&deceased);
        deceased.RemoveMaster();
        deceased.Open();
        deceased.Insert();
        chosen = PersonAfterBook(deceased);
        // Cancel in the book can leave the inserted record pending; it is dropped here, before the
        // table is linked again.
        if (deceased.IsPostable())
            deceased.Cancel();
    }
    deceased.Open();
    return chosen;
}

void NameContractDeceased(QORTable& contract, const ChosenPerson& person)
{
    contract.Edit();
    // A contract whose DeceasedID is 12 keeps 12 and takes only the name; 0 takes the person's ID.
    if (!ContractHasPerson(contract))
        if (TField* id = contract.FindField(QStringLiteral("DeceasedID")))
            id->SetAsInteger(person.personId);
    if (TField* name = contract.GetDeceasedName())
        name->SetAsString(person.lastFirstMiddle);
}

}  // namespace qor
