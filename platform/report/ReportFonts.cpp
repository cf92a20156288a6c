#include "platform/report/ReportFonts.h"
#include "platform/component/ClassRegistry.h"
#include <QImage>
#include <cmath>

namespace qor {

namespace {

// The fonts the forms and reports name, and the families with their metrics installed here.
constexpr struct {
    const char* from;
    const char* to;
} kFormFontMap[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "Liberation Sans"},
};

// Widgets take the same families as the reports; without it a form asking for "MS Sans Serif"
// gets whatever the system falls back to.
void SubstituteFormFonts()
{
    for (const auto& entry : kFormFontMap)
        QFont::insertSubstitution(QString::fromLatin1(entry.from), QString::fromLatin1(entry.to));
    // A control that names no font takes the desktop's generic family; the forms were laid out
    // for the metrics of the family they name, so the generic one is given the same.
    for (const char* generic : {"Sans Serif", "Sans"})
        QFont::insertSubstitution(QString::fromLatin1(generic), QStringLiteral("Liberation Sans"));
}

}  // namespace

QOR_REGISTER_UNIT(SubstituteFormFonts);

QString MappedFontFamily(const QString& family)
{
    for (const auto& entry : kFormFontMap)
        if (family.compare(QLatin1String(entry.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.to);
    return family;
}

QFont ReportFont(const QFont& font)
{
    QFont mapped(font);
    mapped.setFamilies({MappedFontFamily(font.family())});
    mapped.setHintingPreference(QFont::PreferNoHinting);
    mapped.setStyleStrategy(QFont::PreferOutline);
    // Widths follow the fonts' advances alone, as the forms were measured, without kerning.
    mapped.setKerning(false);
    if (mapped.pointSizeF() <= 0)
        mapped.setPointSizeF(10);
    // What the font took from another (a rich-text run from its document's default) counts as
    // its own: a painter fills whatever is not marked set from its device's font, so a bold
    // default would otherwise draw in the device's plain weight.
    mapped.setResolveMask(QFont::AllPropertiesResolved);
    return mapped;
}

QFont ReportFont(const QString& family, double pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize > 0 ? pointSize : 10);
    return ReportFont(font);
}

QPaintDevice* ReportMeasuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kReportMeasureDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

}  // namespace qor
