#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportFonts.h"

namespace qor {

ReportTextMeasure::ReportTextMeasure(const QFont& font) : metrics_(ReportFont(font), ReportMeasuringDevice()) {}

double ReportTextMeasure::TextWidth(const QString& text) const {
    return metrics_.horizontalAdvance(text) / kReportMeasureDpi;
}

double ReportTextMeasure::FontHeight() const { return (metrics_.ascent() + metrics_.descent()) / kReportMeasureDpi; }

}  // namespace qor
