#pragma once
// Technician checks of the data dictionary. The checks are members of QorAdsDictionary
// (declared in data/QorAdsDictionary.h, defined in DictionaryChecker.cpp); this header holds what
// stands beside them.
#include <QString>
#include <exception>

// Switches the auto-create flag of the table on (1) when it is off, through a dictionary of the
// alias QOR made for the call; a table the dictionary does not hold is left alone.
void SetTableAutoCreate(const QString& table);

namespace qor {

// The tables refilled from the program folder's database when they are empty.
bool IsSeedTable(const QString& table);

// How a table that failed to open is introduced in the check's report, by the class of the
// error: the engine's error, the connection component's two errors (settings that cannot work
// together, a connection that cannot be made), then any other error.
QString DictionaryErrorPrefix(std::exception_ptr error);

}  // namespace qor
