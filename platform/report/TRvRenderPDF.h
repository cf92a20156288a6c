#pragma once
// Writes a report as PDF at 600 dots per inch, page by page: each page is drawn as it arrives
// and then dropped, so the pages of a long report are never all in memory. The file takes its
// place only when the whole report is in it.
#include "platform/report/TRvRender.h"
#include <memory>

class QPainter;
class QPdfWriter;

namespace qor {
class AtomicFile;
}

class TRvRenderPDF : public TRvRender {
    Q_OBJECT
public:
    explicit TRvRenderPDF(QObject* owner = nullptr);
    ~TRvRenderPDF() override;

    // The file type a Save As of a print offers for a PDF, as a save dialog's filter: the same
    // name from every window that saves one.
    static QString FileFilter() { return QStringLiteral("Adobe PDF (*.pdf)"); }

    bool BeginJob(const qor::ReportJob& job) override;
    bool AddPage(qor::ReportPage&& page) override;
    bool EndJob() override;

private:
    void Close();

    std::unique_ptr<qor::AtomicFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
};
