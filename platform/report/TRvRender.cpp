/*
 * Replays finished pages through a renderer's BeginJob, AddPage and EndJob, taking them from a
 * report file or any other page source.
 */
#include "platform/report/TRvRender.h"
#include "platform/report/ReportFileReader.h"
#include <algorithm>

bool TRvRender::RenderFile(const QString& reportFile, const QString& outputFile, const QString& title)
{
    return RenderFile(reportFile, qor::ReportJob{title, outputFile});
}

bool TRvRender::RenderFile(const QString& reportFile, const qor::ReportJob& job)
{
    qor::ReportFileReader reader;
    if (!reader.Open(reportFile, error_))
        return false;
    return RenderPages(reader, job);
}

bool TRvRender::RenderPages(const qor::PageSource& pages, const qor::ReportJob& job)
{
    if (!BeginJob(job))
        return false;
    // The range is cut to the pages there are: 0 to 9999 over 5 pages gives 1 to 5.
    const int last = std::min(pages.PageCount(), job.lastPage);
    for (int number = std::max(1, job.firstPage); number <= last; ++number)
        if (!AddPage(pages.Page(number))) {
            // The job is ended after a failed page too, but the result stays false.
            EndJob();
            return false;
        }
    return EndJob();
}
