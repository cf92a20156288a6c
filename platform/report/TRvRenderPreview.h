#pragma once
// The preview of a report: one page at a time, drawn at the zoom factor, in a scroll area.
// Its pages come from a page source (a report file read page by page, or pages in memory).
#include "platform/report/ReportFileReader.h"
#include <QScrollArea>
#include <memory>

class QLabel;

class TRvRenderPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TRvRenderPreview(QWidget* parent = nullptr);
    ~TRvRenderPreview() override;

    // Shows the pages of a report file from page 1; false with the reason in error.
    bool Open(const QString& reportFile, QString& error);
    // Shows borrowed pages from page 1.
    void SetSource(const qor::PageSource* pages);
    const qor::PageSource* Source() const { return source_; }

    int PageCount() const;
    int CurrentPage() const { return page_; }
    // Shows page number, kept inside the report.
    void RenderPage(int number);
    void NextPage() { RenderPage(page_ + 1); }
    void PrevPage() { RenderPage(page_ - 1); }

    // Percent of the page's real size on the screen.
    double ZoomFactor() const { return zoom_; }
    void SetZoomFactor(double percent);
    void ZoomIn();
    void ZoomOut();

    // The widget the page is drawn on, for mouse handlers.
    QLabel* PageArea() const { return area_; }

signals:
    void PageChanged(int number);

private:
    void Redraw();

    std::unique_ptr<qor::ReportFileReader> reader_;
    const qor::PageSource* source_ = nullptr;
    QLabel* area_ = nullptr;
    int page_ = 0;
    double zoom_ = 100;
};
