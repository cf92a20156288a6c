#pragma once
// Helpers of the report tests: reading recorded pages and PDF files.
#include "platform/report/ReportPage.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/PageStore.h"
#include "platform/report/ReportFonts.h"
#include <QFontMetricsF>
#include <QProcess>
#include <QStringList>
#include <vector>

namespace qor::test {

// The text operations of a page, in drawing order.
inline std::vector<const ReportOp*> TextOps(const ReportPage& page)
{
    std::vector<const ReportOp*> found;
    for (const ReportOp& op : page.ops)
        if (op.kind == ReportOpKind::Text)
            found.push_back(&op);
    return found;
}

inline std::vector<const ReportOp*> OpsOf(const ReportPage& page, ReportOpKind kind)
{
    std::vector<const ReportOp*> found;
    for (const ReportOp& op : page.ops)
        if (op.kind == kind)
            found.push_back(&op);
    return found;
}

// The box a text operation's glyphs take on the page, in inches: from its ascent above the
// baseline to its descent below, as wide as the text is.
inline QRectF TextBox(const ReportPage& page, const ReportOp& text)
{
    const QFontMetricsF metrics(ReportFont(page.fonts.at(size_t(text.font))), ReportMeasuringDevice());
    return QRectF(text.rect.left(), text.rect.top() - metrics.ascent() / kReportMeasureDpi,
                  metrics.horizontalAdvance(text.text) / kReportMeasureDpi,
                  (metrics.ascent() + metrics.descent()) / kReportMeasureDpi);
}

// Every two texts of the page whose glyph boxes overlap, as "first / second"; the boxes may
// touch. Empty when no text is printed over another.
inline QStringList OverlappingTexts(const ReportPage& page)
{
    constexpr double kTouch = 1e-3;
    const std::vector<const ReportOp*> texts = TextOps(page);
    QStringList found;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF overlap = TextBox(page, *texts[i]).intersected(TextBox(page, *texts[j]));
            if (overlap.width() > kTouch && overlap.height() > kTouch)
                found << texts[i]->text + QStringLiteral(" / ") + texts[j]->text;
        }
    return found;
}

// Runs a command-line tool and returns what it printed.
inline QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& path)
{
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Each word of a PDF with the box it is drawn in, one a line.
inline QString PdfWordBoxes(const QString& path)
{
    const QString boxes = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    return boxes.split(QLatin1Char('\n')).filter(QStringLiteral("<word ")).join(QLatin1Char('\n'));
}

// The base names of the fonts a PDF embeds, as pdffonts lists them, without the subset tags.
inline QStringList PdfFontNames(const QString& path)
{
    QStringList names;
    const QStringList lines = ToolOutput(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {  // after the heading and its rule
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty())
            names << name.section(QLatin1Char('+'), -1);
    }
    return names;
}

// A field of pdfinfo's report, such as "Pages" or "Page size".
inline QString PdfInfo(const QString& path, const QString& field)
{
    for (const QString& line : ToolOutput(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// A canvas on US letter that keeps its pages, for tests of the display list.
struct RecordingCanvas {
    PageStore store;
    TBaseReport report;
    explicit RecordingCanvas(const TReportSetup& setup = {}) : report(setup, store) {}
    const ReportPage& Page(size_t i = 0)
    {
        report.Finish();
        return store.Pages().at(i);
    }
};

}  // namespace qor::test
