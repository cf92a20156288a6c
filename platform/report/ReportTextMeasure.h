#pragma once
// Measures text in inches as the report canvas does, without a report run: the same font
// mapping and the same measuring device.
//
// At the measuring device's 7200 dpi glyphs are too large for Qt's glyph cache, so shaping loads
// every glyph from the font again, each time. Text of plain Latin-1 characters in a font that
// lays them out one by one (no ligature, contextual form or positioning between any two of them,
// checked once per font) is therefore measured by adding its characters' advances, kept per
// font: the same 1/64-pixel advances the shaping adds, so the same width to the last bit.
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <memory>

namespace qor {

struct ReportFontAdvances;

class ReportTextMeasure {
public:
    explicit ReportTextMeasure(const QFont& font);

    double TextWidth(const QString& text) const;
    double Ascent() const;
    double Descent() const;
    double Leading() const;  // never below zero
    // Ascent plus descent, as the canvas's FontHeight.
    double FontHeight() const;

private:
    double PixelWidth(const QString& text) const;

    QFont font_;  // as mapped for reports
    QFontMetricsF metrics_;
    std::shared_ptr<ReportFontAdvances> advances_;
};

}  // namespace qor
