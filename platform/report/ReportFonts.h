#pragma once
// The fonts that forms and reports name are Windows fonts; on Linux they print with the
// Liberation fonts of the same metrics.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace qor {

// The family that prints for a named family; names without a mapping pass unchanged.
QString MappedFontFamily(const QString& family);

// The font as the report canvas measures and draws it: mapped family, no hinting, so that
// widths in inches are the same on every device; whole, so that no device's font fills in
// any of its attributes.
QFont ReportFont(const QFont& font);
QFont ReportFont(const QString& family, double pointSize);

// Fonts are measured and text laid out on this device: at 7200 pixels per inch a point is 100
// pixels, so sizes in whole or half points need no rounding and advances are exact enough
// to add up over a line in inches.
inline constexpr double kReportMeasureDpi = 7200;
QPaintDevice* ReportMeasuringDevice();

}  // namespace qor
