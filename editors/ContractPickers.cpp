/*
 * Lets the user choose a professional or a place and copies the choice into a contract's fields.
 * PickContractDirector and PickContractLocation read the linked ID and go through PickProfessional
 * or PickPlace, which run the installed picker or, when its slot is empty, the address book. The
 * fields are filled in a callback that the book path runs while the book still exists. The two
 * slots are shared by the whole program, so an installed picker serves later calls until it is
 * replaced.
 */
#include "editors/ContractPickers.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include "platform/db/TField.h"
#include <memory>

namespace qor {
namespace {

AddressBookPicker& ProfessionalPickerSlot()
{
    // Built on the first call, so a picker can be installed even from another unit's static
    // initializer. It starts empty, which selects the address book.
    static AddressBookPicker picker;
    return picker;
}

AddressBookPicker& PlacePickerSlot()
{
    static AddressBookPicker picker;
    return picker;
}

// The book limited to the role, its role filter fixed, standing on the contract's record and
// listed by name.
template <class Book, class Table>
bool RunContractBook(Book& book, Table& table, const QString& bond, int currentId,
                     const std::function<void(QORTable& chosen)>& chosen)
{
    book.SetAllowFilterChange(false);
    table.SetBond(bond);
    // FindInt takes no field name, so the ID index has to be current for the search; the switch to
    // Name afterwards only sets the order of the list.
    table.SetIndexName(QStringLiteral("ID"));
    table.FindInt(currentId);
    table.SetIndexName(QStringLiteral("Name"));
    // OK with the table at its end means no record was chosen, for example from an empty list, and
    // counts as Cancel: chosen does not run.
    if (book.ShowModal() != mrOk || table.Eof())
        return false;
    chosen(table);
    return true;
}

bool ProfessionalBookPicker(QWidget* owner, const QString& bond, int currentId,
                            const std::function<void(QORTable& chosen)>& chosen)
{
    // The book is destroyed on return, so the table handed to chosen is valid only during that
    // call.
    auto book = std::make_unique<TProfessionalEdit>(owner);
    return RunContractBook(*book, *book->Professional, bond, currentId, chosen);
}

bool PlaceBookPicker(QWidget* owner, const QString& bond, int currentId,
                     const std::function<void(QORTable& chosen)>& chosen)
{
    auto book = std::make_unique<TPlaceEdit>(owner);
    return RunContractBook(*book, *book->Places, bond, currentId, chosen);
}

bool RunContractPicker(const AddressBookPicker& picker, const AddressBookPicker& book, QWidget* owner,
                       const QString& bond, int currentId, const std::function<void(QORTable& chosen)>& chosen)
{
    return picker ? picker(owner, bond, currentId, chosen) : book(owner, bond, currentId, chosen);
}

}  // namespace

void SetProfessionalPicker(AddressBookPicker picker) { ProfessionalPickerSlot() = std::move(picker); }
void SetPlacePicker(AddressBookPicker picker) { PlacePickerSlot() = std::move(picker); }

bool PickProfessional(QWidget* owner, const QString& bond, int currentId,
                      const std::function<void(QORTable& chosen)>& chosen)
{
    return RunContractPicker(ProfessionalPickerSlot(), ProfessionalBookPicker, owner, bond, currentId, chosen);
}

bool PickPlace(QWidget* owner, const QString& bond, int currentId, const std::function<void(QORTable& chosen)>& chosen)
{
    return RunContractPicker(PlacePickerSlot(), PlaceBookPicker, owner, bond, currentId, chosen);
}

void PickContractDirector(QWidget* owner, QORTable* contract, const QString& bond)
{
    TField* id = contract ? contract->FindField(QStringLiteral("DirectorID")) : nullptr;
    TField* name = contract ? contract->FindField(QStringLiteral("Director")) : nullptr;
    if (!id || !name)
        return;
    // The lambda captures by reference, so an installed picker must call it before returning, not
    // keep it. After Cancel it does not run and the contract is not put into edit.
    PickProfessional(owner, bond, id->AsInteger(), [&](QORTable& chosen) {
        contract->Edit();
        CopyField(chosen.FindField(QStringLiteral("ID")), id);
        CopyField(chosen.FindField(QStringLiteral("LastFirstMiddle")), name);
    });
}

void PickContractLocation(QWidget* owner, QORTable* contract, bool withNumber)
{
    if (!contract)
        return;
    TField* id = contract->FindFieldMsg(QStringLiteral("LocationID"));
    TField* name = contract->FindFieldMsg(QStringLiteral("Location"));
    // Null when the number is not asked for; that skips only the number, while a missing ID or
    // name field ends the pick.
    TField* number = withNumber ? contract->FindFieldMsg(QStringLiteral("LocationNo")) : nullptr;
    if (!id || !name)
        return;
    PickPlace(owner, QStringLiteral("Funeral Home"), id->AsInteger(), [&](QORTable& chosen) {
        contract->Edit();
        CopyField(chosen.FindField(QStringLiteral("ID")), id);
        if (number)
            CopyField(chosen.FindField(QStringLiteral("LocationNo")), number);
        CopyField(chosen.FindField(QStringLiteral("Name")), name);
    });
}

}  // namespace qor
