#pragma once
// The paper and device a report canvas draws for.
#include "platform/report/ReportTypes.h"
#include <QMarginsF>
#include <QSizeF>

struct TReportSetup {
    QSizeF pageSize{8.5, 11};       // inches; turned to suit the orientation
    TOrientation orientation = poPortrait;
    QMarginsF waste;                // the device's unprintable edges, inches
    double dpiX = 600;              // canvas pixels per inch: pen widths and CreateRect
    double dpiY = 600;
};
