/*
 * Splits a typed name for a new person, counts the cases that name a person, and moves those
 * references to another person. The counts decide whether a delete may go ahead, and the message
 * built from them sends the user to the replacing instead. The replacing is one list of steps
 * handed over with a single failure text.
 */
#include "editors/PersonBook.h"
#include "editors/BookReplace.h"
#include "data/RecordIds.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "records/Qorpersontable.h"

namespace qor {

SearchNameParts SplitSearchName(const QString& text)
{
    SearchNameParts parts;
    parts.lastName = ::LastName(text).trimmed();
    // The last name is taken out before the first word is read: "John Smith" loses "Smith" and
    // leaves "John".
    parts.firstName = ::FirstName(RemoveString(text, parts.lastName)).trimmed();
    return parts;
}

bool PersonUsage::Blocks() const
{
    // Compared with zero and not with "more than zero", so that a count of -1 blocks the delete
    // too.
    return services != 0 || atneed != 0 || preneed != 0;
}

// Contracts name the person they are for by their deceased; a location ID that happens to
// equal the person's ID says nothing about the person.
PersonUsage CountPersonUsage(int personId)
{
    PersonUsage usage;
    usage.services = SqlIdInUse(QStringLiteral("PersonEr"), QStringLiteral("PersonId"), personId, 0);
    usage.atneed = SqlIdInUse(QStringLiteral("atneed"), QStringLiteral("DeceasedId"), personId, 0);
    usage.preneed = SqlIdInUse(QStringLiteral("preneed"), QStringLiteral("DeceasedId"), personId, 0);
    return usage;
}

QString PersonUsageMessage(const PersonUsage& usage)
{
    return QStringLiteral("This Person appears in %1 services, %2 atneed contracts and %3 preneed contracts. ")
               .arg(usage.services)
               .arg(usage.atneed)
               .arg(usage.preneed) +
           QStringLiteral("\n\nUse the Maintenance button to replace this record instead.");
}

bool ReplacePersonReferences(int keepId, int oldId)
{
    // The text names the old person first, while the steps below take the kept ID first; swapped
    // there, the references would move the wrong way.
    const QString failure = QStringLiteral("Replacing person %1 with person %2 failed. Every change was undone; "
                                           "both persons are as they were.")
                                .arg(oldId)
                                .arg(keepId);
    return RunReplaceSteps(failure, {[&] { return SqlPersonUpdateFuneral(keepId, oldId); },
                                     [&] { return SqlPersonUpdateContract(QStringLiteral("Atneed"), keepId, oldId); },
                                     [&] { return SqlPersonUpdateContract(QStringLiteral("Preneed"), keepId, oldId); },
                                     [&] { return SqlPersonUpdateOther(keepId, oldId); },
                                     [&] { return SqlPersonUpdateErDeceased(keepId, oldId); },
                                     [&] { return SqlPersonUpdateErPerson(keepId, oldId); }});
}

}  // namespace qor
