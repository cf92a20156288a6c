#pragma once
// The funeral home that a case's documents come from: the main office of the system table,
// whichever of its chapels serves the case. The contract's heading, the envelope's return address
// and the case form's home lines all read that one record, so that a family sees one name and
// one full address on everything it is given.
#include <QStringList>

class QORSystemTable;

// Opens the system table on the main office with its calculated address texts, so that its
// city line reads "Springfield, IL 62704"; false when it does not open or has no record yet.
bool OpenCaseHome(QORSystemTable& home);

// The home's name, address lines and phone, as a letterhead prints them; empty without a home.
QStringList CaseHomeLines();
