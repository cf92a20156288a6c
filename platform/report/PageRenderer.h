#pragma once
// Replays a recorded page onto a painter whose device measures dpiX by dpiY pixels per inch,
// with the page's top-left corner at the painter's origin.
#include "platform/report/ReportPage.h"
#include <QImage>

class QPainter;

namespace qor {

void RenderPage(const ReportPage& page, QPainter& painter, double dpiX, double dpiY);

// The page on a white image at dpi pixels per inch; a null image for a page on paper no printer
// has, or one too large to hold at that resolution.
QImage RenderPageImage(const ReportPage& page, double dpi);

}  // namespace qor
