/*
 * Prints a report by running its child lists in a fixed order between the before and after events,
 * and empties all its lists on request.
 */
#include "printing/Qorreport.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"

void QORReport::Clear()
{
    // Tabs exist only on a running report; the lists are cleared either way.
    if (CanPrint())
        Report().ClearTabs();
    for (QORReportComponentList& list : ComponentLists)
        list.Clear();
}

// Lists 1 and 4 are cleared with the others but never printed.
void QORReport::Print()
{
    if (Suppress || !CanPrint())
        return;
    BindMargins();
    FireBeforePrint();
    for (int list : {0, 2, 3})
        ComponentLists[size_t(list)].Print();
    FireAfterPrint();
}

namespace Qorreport {
void Register() { qor::RegisterComponents<QORReport>(qor::palette::Qor); }
}  // namespace Qorreport
QOR_REGISTER_UNIT(Qorreport::Register);
