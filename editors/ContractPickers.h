#pragma once
// How the contract editors choose a director, counselor or location: the professionals or
// places address book, limited to a role with its role filter fixed, opened on the record with
// the contract's ID and listed by name. A host or a test may install a picker of its own in
// place of the book.
#include <QString>
#include <functional>

class QORTable;
class QWidget;

namespace qor {

// Shows a book on the role with the record of currentId current, modally, owned by owner.
// After OK it calls chosen with the book's table standing on the chosen record, and returns
// true; Cancel returns false.
using AddressBookPicker = std::function<bool(QWidget* owner, const QString& bond, int currentId,
                                             const std::function<void(QORTable& chosen)>& chosen)>;

// An empty picker puts the address book back.
void SetProfessionalPicker(AddressBookPicker picker);
void SetPlacePicker(AddressBookPicker picker);
// The installed picker, else the address book; false after Cancel.
bool PickProfessional(QWidget* owner, const QString& bond, int currentId,
                      const std::function<void(QORTable& chosen)>& chosen);
bool PickPlace(QWidget* owner, const QString& bond, int currentId,
               const std::function<void(QORTable& chosen)>& chosen);

// The contract's DirectorID and Director take the professional chosen in the role's book.
void PickContractDirector(QWidget* owner, QORTable* contract, const QString& bond);
// The contract's LocationID and Location (and LocationNo when asked) take the funeral home
// chosen in the places book.
void PickContractLocation(QWidget* owner, QORTable* contract, bool withNumber);

}  // namespace qor
