#pragma once
// How the contract editors choose a director, counselor or location: the professionals or
// places address book, filtered by a role, opened on the record with the contract's ID. The
// address books install their picker here when their unit loads (the contract editors do not
// include them); until one is installed the combo's button does nothing.
#include <QString>
#include <functional>

class QORTable;
class QWidget;

namespace qor {

// Shows the book on the role with the record of currentId current, modally, owned by owner.
// After OK it calls chosen with the book's table standing on the chosen record, and returns
// true; Cancel returns false.
using AddressBookPicker = std::function<bool(QWidget* owner, const QString& bond, int currentId,
                                             const std::function<void(QORTable& chosen)>& chosen)>;

void SetProfessionalPicker(AddressBookPicker picker);
void SetPlacePicker(AddressBookPicker picker);
// False when no picker is installed.
bool PickProfessional(QWidget* owner, const QString& bond, int currentId,
                      const std::function<void(QORTable& chosen)>& chosen);
bool PickPlace(QWidget* owner, const QString& bond, int currentId,
               const std::function<void(QORTable& chosen)>& chosen);

}  // namespace qor
