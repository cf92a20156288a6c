#pragma once
// Receives the pages of a report run as they are finished, one at a time, so that a sink that
// writes them out keeps no more than one page in memory.
#include "platform/report/ReportPage.h"
#include <QString>
#include <limits>

namespace qor {

struct ReportJob {
    QString title;
    QString fileName;         // for sinks that write a file
    // The pages of a source that a render writes, as a printer's page range.
    int firstPage = 1;
    int lastPage = std::numeric_limits<int>::max();
};

class PageSink {
public:
    virtual ~PageSink() = default;
    // False, with Error() set, when the output cannot be started.
    virtual bool BeginJob(const ReportJob& job) = 0;
    // False, with Error() set, when the page could not be written; later pages are refused.
    virtual bool AddPage(ReportPage&& page) = 0;
    // Completes the output; false when it could not be completed.
    virtual bool EndJob() = 0;
    virtual QString Error() const = 0;
};

}  // namespace qor
