/*
 * Passes clear and print on to the components held by a string list's entries, skipping entries
 * for which the lookup gives null.
 */
#include "printing/QORReportComponentList.h"
#include "printing/Qorreportcomponent.h"

QORReportComponent* QORReportComponentList::GetReportComponent(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return qobject_cast<QORReportComponent*>(Objects(index));
}

void QORReportComponentList::Clear()
{
    for (int i = 0; i < Count(); ++i)
        if (QORReportComponent* component = GetReportComponent(i))
            component->Clear();
    // Comes last because the loop finds the components through these entries.
    TStringList::Clear();
}

void QORReportComponentList::Print()
{
    for (int i = 0; i < Count(); ++i)
        if (QORReportComponent* component = GetReportComponent(i))
            component->Print();
}
