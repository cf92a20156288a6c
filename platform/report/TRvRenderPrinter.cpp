/*
 * Opens a report file and, only if that succeeds, prints it with Job's settings.
 */
#include "platform/report/TRvRenderPrinter.h"
#include "platform/report/ReportFileReader.h"

bool TRvRenderPrinter::Render(const QString& reportFile)
{
    error_.clear();
    qor::ReportFileReader reader;
    return reader.Open(reportFile, error_) && qor::PrinterDevice().Print(reader, Job, error_);
}
