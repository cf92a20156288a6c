#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportFonts.h"
#include <QHash>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

namespace qor {

namespace {

constexpr char16_t kFirstPlainChar = 0x20;
constexpr char16_t kLastPlainChar = 0xFF;

// Printable Latin-1; not the soft hyphen, which shows only where a line breaks.
bool IsPlainReportChar(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= kFirstPlainChar && code < 0x7F) || (code >= 0xA0 && code <= kLastPlainChar && code != 0xAD);
}

// A font is checked once it has measured this much, so that a short report never pays for it.
constexpr int kMeasuresBeforeLayoutCheck = 256;

// Widths as Qt keeps them: whole 1/64 pixels.
qint64 InFixedPixels(double pixels) { return qRound64(pixels * 64); }

// The check shapes at a tenth of the measuring resolution: what a font substitutes or moves
// between two characters does not depend on the size, and glyphs this small stay in Qt's cache.
QPaintDevice* LayoutCheckDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kReportMeasureDpi / 10 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Whether the font lays out every pair of plain characters as the two alone. The probe holds
// each ordered pair once (a de Bruijn sequence: c0, c0 c1, c0 c2, ..., c1, c1 c2, ...), measured in
// pieces well below the length at which Qt splits text into separately shaped items.
bool LaysOutPlainCharsOneByOne(const QFont& font)
{
    const QFontMetricsF metrics(font, LayoutCheckDevice());
    QString plain;
    for (char16_t code = kFirstPlainChar; code <= kLastPlainChar; ++code)
        if (IsPlainReportChar(QChar(code)))
            plain += QChar(code);
    QHash<QChar, qint64> alone;
    for (QChar c : plain)
        alone.insert(c, InFixedPixels(metrics.horizontalAdvance(QString(c))));
    QString probe;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        probe += plain[i];
        for (qsizetype j = i + 1; j < plain.size(); ++j)
            probe += plain[i] + QString(plain[j]);
    }
    probe += plain[0];
    constexpr qsizetype kPiece = 1000;
    for (qsizetype start = 0; start + 1 < probe.size(); start += kPiece - 1) {
        const QString piece = probe.mid(start, kPiece);
        qint64 sum = 0;
        for (QChar c : piece)
            sum += alone.value(c);
        if (InFixedPixels(metrics.horizontalAdvance(piece)) != sum)
            return false;
    }
    return true;
}

}  // namespace

// One font's advances, shared by every measure of that font on this thread.
struct ReportFontAdvances {
    enum class Layout { Unchecked, OneByOne, Shaped };

    ReportFontAdvances() { advance.fill(-1); }

    Layout layout = Layout::Unchecked;
    int measures = 0;
    std::array<qint64, kLastPlainChar - kFirstPlainChar + 1> advance;  // 1/64 pixels; -1: not yet measured
};

namespace {

std::shared_ptr<ReportFontAdvances> AdvancesOfReportFont(const QFont& font)
{
    thread_local QHash<QFont, std::shared_ptr<ReportFontAdvances>> known;
    if (known.size() >= 256 && !known.contains(font))
        known.clear();  // measures still holding theirs keep them
    std::shared_ptr<ReportFontAdvances>& advances = known[font];
    if (!advances)
        advances = std::make_shared<ReportFontAdvances>();
    return advances;
}

}  // namespace

ReportTextMeasure::ReportTextMeasure(const QFont& font)
    : font_(ReportFont(font)), metrics_(font_, ReportMeasuringDevice()), advances_(AdvancesOfReportFont(font_))
{
}

double ReportTextMeasure::TextWidth(const QString& text) const { return PixelWidth(text) / kReportMeasureDpi; }

double ReportTextMeasure::PixelWidth(const QString& text) const
{
    ReportFontAdvances& kept = *advances_;
    using Layout = ReportFontAdvances::Layout;
    if (kept.layout == Layout::Shaped || !std::all_of(text.begin(), text.end(), IsPlainReportChar))
        return metrics_.horizontalAdvance(text);
    if (kept.layout == Layout::Unchecked) {
        if (++kept.measures < kMeasuresBeforeLayoutCheck)
            return metrics_.horizontalAdvance(text);
        kept.layout = LaysOutPlainCharsOneByOne(font_) ? Layout::OneByOne : Layout::Shaped;
        if (kept.layout == Layout::Shaped)
            return metrics_.horizontalAdvance(text);
    }
    qint64 sum = 0;
    for (QChar c : text) {
        qint64& advance = kept.advance[c.unicode() - kFirstPlainChar];
        if (advance < 0)
            advance = InFixedPixels(metrics_.horizontalAdvance(QString(c)));
        sum += advance;
    }
    return double(sum) / 64;
}

double ReportTextMeasure::Ascent() const { return metrics_.ascent() / kReportMeasureDpi; }

double ReportTextMeasure::Descent() const { return metrics_.descent() / kReportMeasureDpi; }

double ReportTextMeasure::Leading() const { return std::max(0.0, metrics_.leading()) / kReportMeasureDpi; }

double ReportTextMeasure::FontHeight() const { return (metrics_.ascent() + metrics_.descent()) / kReportMeasureDpi; }

}  // namespace qor
