#pragma once
// What the people address book does to the person records, apart from its form: the search
// text split into name fields for a new person, the usage check before a delete, and the
// replace that moves every reference from one person to the one kept.
#include <QString>

namespace qor {

struct SearchNameParts {
    QString lastName;
    QString firstName;
};

// With a comma, the last word before the first comma is the last name; without one, the last
// word. The first name is the first word of what is left once the last name is removed. A
// middle name is never made.
SearchNameParts SplitSearchName(const QString& text);

// The cases a person appears in: services by PersonEr's PersonId, at-need and preneed
// contracts by their deceased. A count is -1 when it could not be taken (reported).
struct PersonUsage {
    int services = 0;
    int atneed = 0;
    int preneed = 0;
    // Whether the person may not be deleted: in use, or the counts could not be taken.
    bool Blocks() const;
};
PersonUsage CountPersonUsage(int personId);
QString PersonUsageMessage(const PersonUsage& usage);

// Moves every reference from the old person to the kept one and refreshes the copied names:
// funerals, at-need and preneed contracts with their transactions, payors, and both sides of
// PersonEr, in one transaction. False, after the failure was reported and every table put back
// as it was, when any step failed.
bool ReplacePersonReferences(int keepId, int oldId);

}  // namespace qor
