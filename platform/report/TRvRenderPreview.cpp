/*
 * Shows one page of a page source as an image in a label inside the scroll area. Page changes and
 * zoom changes both end in Redraw, which renders the current page anew at the current zoom. A
 * page_ of 0 means that no page is shown.
 */
#include "platform/report/TRvRenderPreview.h"
#include "platform/report/PageRenderer.h"
#include <QLabel>
#include <QPixmap>
#include <algorithm>

namespace {
// Zoom steps in percent.
constexpr double kZooms[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

TRvRenderPreview::TRvRenderPreview(QWidget* parent) : QScrollArea(parent), area_(new QLabel)
{
    area_->setObjectName(QStringLiteral("PageArea"));
    area_->setAlignment(Qt::AlignCenter);
    area_->setMouseTracking(true);
    setWidget(area_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

TRvRenderPreview::~TRvRenderPreview() = default;

bool TRvRenderPreview::Open(const QString& reportFile, QString& error)
{
    auto reader = std::make_unique<qor::ReportFileReader>();
    // The new reader replaces the old one only after it has opened, so a failed open leaves the
    // shown report as it was.
    if (!reader->Open(reportFile, error))
        return false;
    reader_ = std::move(reader);
    SetSource(reader_.get());
    return true;
}

void TRvRenderPreview::SetSource(const qor::PageSource* pages)
{
    source_ = pages;
    // Without this, RenderPage(1) would return early when page 1 of the former source was showing.
    page_ = 0;
    RenderPage(1);
}

int TRvRenderPreview::PageCount() const { return source_ ? source_->PageCount() : 0; }

void TRvRenderPreview::RenderPage(int number)
{
    // With 5 pages, 0 gives 1 and 9 gives 5; with none, both bounds are 0.
    const int page = std::clamp(number, std::min(1, PageCount()), PageCount());
    if (page == page_)
        return;
    page_ = page;
    Redraw();
    emit PageChanged(page_);
}

void TRvRenderPreview::SetZoomFactor(double percent)
{
    zoom_ = std::clamp(percent, kZooms[0], kZooms[std::size(kZooms) - 1]);
    Redraw();
}

void TRvRenderPreview::ZoomIn()
{
    // The first step above the zoom: 110 goes to 125, and 400 stays.
    const double* next = std::upper_bound(std::begin(kZooms), std::end(kZooms), zoom_);
    SetZoomFactor(next == std::end(kZooms) ? zoom_ : *next);
}

void TRvRenderPreview::ZoomOut()
{
    // The last step below the zoom: both 110 and 125 go to 100.
    const double* next = std::lower_bound(std::begin(kZooms), std::end(kZooms), zoom_);
    SetZoomFactor(next == std::begin(kZooms) ? zoom_ : *(next - 1));
}

void TRvRenderPreview::Redraw()
{
    if (page_ < 1) {
        area_->clear();
        area_->resize(0, 0);
        return;
    }
    const double dpi = logicalDpiX() * zoom_ / 100.0;
    const QImage image = qor::RenderPageImage(source_->Page(page_), dpi);
    area_->setPixmap(QPixmap::fromImage(image));
    area_->resize(image.size());
}
