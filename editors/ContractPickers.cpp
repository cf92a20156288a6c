#include "editors/ContractPickers.h"
#include "foundation/Qorstatus.h"

namespace qor {
namespace {

AddressBookPicker& ProfessionalPickerSlot()
{
    static AddressBookPicker picker;
    return picker;
}

AddressBookPicker& PlacePickerSlot()
{
    static AddressBookPicker picker;
    return picker;
}

bool RunContractPicker(const AddressBookPicker& picker, const char* book, QWidget* owner, const QString& bond,
                       int currentId, const std::function<void(QORTable& chosen)>& chosen)
{
    if (!picker) {
        DebugNote(QStringLiteral("No %1 book is installed to pick a %2").arg(QLatin1String(book), bond));
        return false;
    }
    return picker(owner, bond, currentId, chosen);
}

}  // namespace

void SetProfessionalPicker(AddressBookPicker picker) { ProfessionalPickerSlot() = std::move(picker); }
void SetPlacePicker(AddressBookPicker picker) { PlacePickerSlot() = std::move(picker); }

bool PickProfessional(QWidget* owner, const QString& bond, int currentId,
                      const std::function<void(QORTable& chosen)>& chosen)
{
    return RunContractPicker(ProfessionalPickerSlot(), "professionals", owner, bond, currentId, chosen);
}

bool PickPlace(QWidget* owner, const QString& bond, int currentId, const std::function<void(QORTable& chosen)>& chosen)
{
    return RunContractPicker(PlacePickerSlot(), "places", owner, bond, currentId, chosen);
}

}  // namespace qor
