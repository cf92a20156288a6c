#pragma once
// Measures text in inches as the report canvas does, without a report run: the same font
// mapping and the same measuring device.
#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace qor {

class ReportTextMeasure {
public:
    explicit ReportTextMeasure(const QFont& font);

    double TextWidth(const QString& text) const;
    // Ascent plus descent, as the canvas's FontHeight.
    double FontHeight() const;

private:
    QFontMetricsF metrics_;
};

}  // namespace qor
