#pragma once
// A renderer: a component that writes the pages of a report run into a file of its format.
// The report system hands it each page as the page ends; RenderFile replays a report file.
#include "platform/component/TComponent.h"
#include "platform/report/PageSink.h"

namespace qor {
class PageSource;
}

class TRvRender : public TComponent, public qor::PageSink {
    Q_OBJECT
public:
    explicit TRvRender(QObject* owner = nullptr) : TComponent(owner) {}
    QString Error() const override { return error_; }

    // Writes the pages of a report file into outputFile; false with Error() set.
    bool RenderFile(const QString& reportFile, const QString& outputFile, const QString& title = {});
    // The same into the job's file, the pages of its range.
    bool RenderFile(const QString& reportFile, const qor::ReportJob& job);
    // Writes pages into outputFile, those of the job's range; false with Error() set.
    bool RenderPages(const qor::PageSource& pages, const qor::ReportJob& job);

protected:
    QString error_;
};
