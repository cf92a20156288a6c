#pragma once
// The person a contract is for, chosen in the people book through the person table's editor
// hook. A contract that names no person yet gets a new one: the book opens on a new record of
// the person table, unlinked from the contract for that time, and the contract is linked to
// the person stored, not only named after it.
#include <QString>
#include <optional>

class QORPersonTable;
class QORTable;

namespace qor {

struct ChosenPerson {
    int personId = 0;
    QString lastFirstMiddle;
};

// Opens the people book on the contract's person (or a new one); the person after OK, none
// after Cancel. The person table is left open.
std::optional<ChosenPerson> PickDeceased(QORTable& contract, QORPersonTable& deceased);
// The contract takes the person's name, and the person's ID when it has none; left in edit.
void NameContractDeceased(QORTable& contract, const ChosenPerson& person);

}  // namespace qor
