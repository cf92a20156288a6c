/*
 * Turns a QTextDocument into lines of text, so that two documents can be compared as strings, and
 * supplies RTF input for the tests. DescribeDocument walks the blocks in order, writes a line for
 * the paragraph format and then one for each fragment, either as an image or as a run of text.
 * Many attributes are written only when the format sets them, so an unset value and an explicit
 * default give different descriptions. The tests also search for pieces of these lines, so their
 * wording and number format are part of what the tests rely on.
 */
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace qor::test {
namespace {

// Two fixed decimals hide rounding noise from unit conversion: 200 / 15.0 is written as 13.33.
QString Number(double value) { return QString::number(value, 'f', 2); }

QString DescribeBlock(const QTextBlockFormat& format) {
    QString line = QStringLiteral("paragraph");
    // An alignment that was never set is left out, which keeps it distinct from an explicit left
    // alignment.
    if (format.hasProperty(QTextFormat::BlockAlignment))
        line += QStringLiteral(" align=%1").arg(int(format.alignment() & Qt::AlignHorizontal_Mask));
    line += QStringLiteral(" left=%1 right=%2 first=%3 before=%4 after=%5")
                .arg(Number(format.leftMargin()), Number(format.rightMargin()),
                     Number(format.textIndent()), Number(format.topMargin()),
                     Number(format.bottomMargin()));
    if (format.hasProperty(QTextFormat::LineHeightType))
        line += QStringLiteral(" line=%1/%2").arg(Number(format.lineHeight())).arg(format.lineHeightType());
    for (const QTextOption::Tab& tab : format.tabPositions())
        line += QStringLiteral(" tab=%1/%2").arg(Number(tab.position)).arg(int(tab.type));
    // The policy is a set of flags, so the bit is tested rather than the whole value compared.
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) line += " newpage";
    return line;
}

QString DescribeImage(const QTextDocument& document, const QTextImageFormat& format) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    // The resource may be held as an encoded image file or as a decoded image; both are brought to
    // a QImage so that they describe alike.
    QImage image = resource.typeId() == QMetaType::QByteArray
                       ? QImage::fromData(resource.toByteArray())
                       : resource.value<QImage>();
    // One common pixel format makes the colours comparable whatever depth the picture was stored
    // in.
    image = image.convertToFormat(QImage::Format_RGB32);
    QString pixels;
    // Pixels go row by row from the top. The mask drops the alpha byte, and the hex has no leading
    // zeros, so blue is "ff" and black "0"; the comma keeps neighbours apart.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels += QString::number(image.pixel(x, y) & 0xffffff, 16) + QLatin1Char(',');
    return QStringLiteral("  image %1x%2 shown %3x%4 [%5]")
        .arg(image.width()).arg(image.height())
        .arg(Number(format.width()), Number(format.height()), pixels);
}

QString DescribeRun(const QString& text, const QTextCharFormat& format) {
    QString line = QStringLiteral("  \"%1\"").arg(text);
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty()) line += " font=" + families.first();
    if (format.hasProperty(QTextFormat::FontPointSize)) line += " size=" + Number(format.fontPointSize());
    // Weights from DemiBold up all count as bold, so 600 and 700 give the same description.
    if (format.fontWeight() >= QFont::DemiBold) line += " bold";
    if (format.fontItalic()) line += " italic";
    if (format.underlineStyle() != QTextCharFormat::NoUnderline)
        line += QStringLiteral(" underline=%1").arg(int(format.underlineStyle()));
    if (format.fontStrikeOut()) line += " strike";
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        line += " color=" + format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        line += " back=" + format.background().color().name();
    if (format.verticalAlignment() != QTextCharFormat::AlignNormal)
        line += QStringLiteral(" valign=%1").arg(int(format.verticalAlignment()));
    if (format.boolProperty(kHiddenTextProperty)) line += " hidden";
    if (format.boolProperty(kMarkerTextProperty)) line += " marker";
    return line;
}

}  // namespace

QString DescribeDocument(const QTextDocument& document) {
    QStringList lines;
    // An empty paragraph has no fragments and yields its paragraph line alone.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lines << DescribeBlock(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                lines << DescribeImage(document, fragment.charFormat().toImageFormat());
            else
                lines << DescribeRun(fragment.text(), fragment.charFormat());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// The body is inserted as RTF source, not escaped, so its braces must balance or the closing one
// here ends the wrong group.
QByteArray WholeRtf(const QByteArray& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + body + "}";
}

// A file that cannot be opened gives an empty array, so callers should check for that before using
// the sample.
QByteArray RichTextSample(const QString& name) {
    QFile file(QStringLiteral(QOR_TEST_DATA "/richtext/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qor::test
