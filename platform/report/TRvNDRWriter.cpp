/*
 * Supplies the sink that stores a report run's pages in a report file.
 */
#include "platform/report/TRvNDRWriter.h"
#include "platform/report/ReportFileWriter.h"

std::unique_ptr<qor::PageSink> TRvNDRWriter::DefaultSink(QString&)
{
    return std::make_unique<qor::ReportFileWriter>();
}
