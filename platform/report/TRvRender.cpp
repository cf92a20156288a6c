#include "platform/report/TRvRender.h"
#include "platform/report/ReportFileReader.h"

bool TRvRender::RenderFile(const QString& reportFile, const QString& outputFile, const QString& title)
{
    qor::ReportFileReader reader;
    if (!reader.Open(reportFile, error_))
        return false;
    return RenderPages(reader, qor::ReportJob{title, outputFile});
}

bool TRvRender::RenderPages(const qor::PageSource& pages, const qor::ReportJob& job)
{
    if (!BeginJob(job))
        return false;
    for (int number = 1; number <= pages.PageCount(); ++number)
        if (!AddPage(pages.Page(number))) {
            EndJob();
            return false;
        }
    return EndJob();
}
