/*
 * Writes a report as a single HTML document in which each page is a block measured in inches.
 * BeginJob opens the file and writes the head, AddPage adds one page, and EndJob closes the markup
 * and commits the file. Text becomes positioned spans, pictures become references to a definition
 * written once, and the other drawings become SVG shapes. out_ writes into file_, and a non-null
 * out_ marks a running job: Failed drops both, after which AddPage and EndJob return false.
 */
#include "platform/report/TRvRenderHTML.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/AtomicFile.h"
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>

namespace {

// A number with at most four decimals and no trailing zeros.
QString HtmlNumber(double value)
{
    // The fixed decimals guarantee a point that stops the chopping: 100 becomes 100.0000 and then
    // 100, not 1. A tiny negative such as -0.00001 is cut to -0 and written as 0.
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString Inches(double value)
{
    return HtmlNumber(value) + QLatin1String("in");
}

QString CssColor(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

QString FontCss(const QFont& font)
{
    QString css = QStringLiteral("font-family:'%1';font-size:%2pt")
                      .arg(font.family().toHtmlEscaped(), HtmlNumber(font.pointSizeF()));
    if (font.bold()) css += QLatin1String(";font-weight:bold");
    if (font.italic()) css += QLatin1String(";font-style:italic");
    if (font.underline() || font.strikeOut())
        css += font.underline() ? QLatin1String(";text-decoration:underline")
                                : QLatin1String(";text-decoration:line-through");
    return css;
}

// The font's ascent in inches: a span is placed by its top, the report by the baseline.
double AscentInches(const QFont& font)
{
    return QFontMetricsF(font, qor::ReportMeasuringDevice()).ascent() / qor::kReportMeasureDpi;
}

QString SvgStroke(const qor::ReportOp& op)
{
    if (Qt::PenStyle(op.penStyle) == Qt::NoPen)
        return QStringLiteral(" stroke=\"none\"");
    // Widths are in inches, like the viewBox of the layer. SVG draws no stroke of zero width, so
    // 0.003 stands in for the thinnest line.
    QString stroke = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                         .arg(CssColor(op.penColor), HtmlNumber(op.penWidth > 0 ? op.penWidth : 0.003));
    // One number serves for dash and gap alike: a dashed pen of 0.02 inches gives 0.08 for each, a
    // dotted one 0.02.
    if (Qt::PenStyle(op.penStyle) == Qt::DashLine)
        stroke += QStringLiteral(" stroke-dasharray=\"%1\"").arg(HtmlNumber(std::max(op.penWidth, 0.003) * 4));
    else if (Qt::PenStyle(op.penStyle) == Qt::DotLine)
        stroke += QStringLiteral(" stroke-dasharray=\"%1\"").arg(HtmlNumber(std::max(op.penWidth, 0.003)));
    return stroke;
}

QString SvgFill(const qor::ReportOp& op)
{
    return Qt::BrushStyle(op.brushStyle) == Qt::NoBrush
               ? QStringLiteral(" fill=\"none\"")
               : QStringLiteral(" fill=\"%1\"").arg(CssColor(op.brushColor));
}

QPointF ArcPoint(const QRectF& box, double degrees)
{
    // Angles run counterclockwise from the right-hand side while y grows downwards, hence the
    // minus: 90 degrees is the top of the box.
    const double radians = degrees * M_PI / 180.0;
    return {box.center().x() + box.width() / 2 * std::cos(radians),
            box.center().y() - box.height() / 2 * std::sin(radians)};
}

QString SvgShape(const qor::ReportOp& op)
{
    const QRectF& r = op.rect;
    switch (op.kind) {
    case qor::ReportOpKind::Line:
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>")
            .arg(HtmlNumber(r.left()), HtmlNumber(r.top()), HtmlNumber(r.right()), HtmlNumber(r.bottom()), SvgStroke(op));
    case qor::ReportOpKind::Rectangle:
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5%6/>")
            .arg(HtmlNumber(r.x()), HtmlNumber(r.y()), HtmlNumber(r.width()), HtmlNumber(r.height()), SvgFill(op), SvgStroke(op));
    case qor::ReportOpKind::Ellipse:
        return QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"%5%6/>")
            .arg(HtmlNumber(r.center().x()), HtmlNumber(r.center().y()), HtmlNumber(r.width() / 2),
                 HtmlNumber(r.height() / 2), SvgFill(op), SvgStroke(op));
    case qor::ReportOpKind::Arc:
    case qor::ReportOpKind::Pie: {
        // Sweep flag 0 draws counterclockwise, as the angles run, and the large-arc flag picks the
        // longer way beyond 180 degrees. In a 2 by 2 box at the origin, angle 0 and span 90 give
        // M2 1 A1 1 0 0 0 1 0.
        const QPointF from = ArcPoint(r, op.angle), to = ArcPoint(r, op.angle + op.span);
        QString path = QStringLiteral("M%1 %2 A%3 %4 0 %5 0 %6 %7")
                           .arg(HtmlNumber(from.x()), HtmlNumber(from.y()), HtmlNumber(r.width() / 2), HtmlNumber(r.height() / 2),
                                op.span > 180 ? QStringLiteral("1") : QStringLiteral("0"), HtmlNumber(to.x()), HtmlNumber(to.y()));
        if (op.kind == qor::ReportOpKind::Pie)
            path += QStringLiteral(" L%1 %2 Z").arg(HtmlNumber(r.center().x()), HtmlNumber(r.center().y()));
        return QStringLiteral("<path d=\"%1\"%2%3/>")
            .arg(path, op.kind == qor::ReportOpKind::Pie ? SvgFill(op) : QStringLiteral(" fill=\"none\""), SvgStroke(op));
    }
    case qor::ReportOpKind::Polygon: {
        QStringList points;
        for (const QPointF& point : op.points)
            points << HtmlNumber(point.x()) + QLatin1Char(',') + HtmlNumber(point.y());
        return QStringLiteral("<polygon points=\"%1\"%2%3/>").arg(points.join(QLatin1Char(' ')), SvgFill(op), SvgStroke(op));
    }
    // AddPage handles text and images itself, so they do not come here.
    default:
        return {};
    }
}

QString TextSpan(const qor::ReportPage& page, const qor::ReportOp& op)
{
    // An index outside the page's font list falls back to the application's default font.
    const QFont font = op.font >= 0 && size_t(op.font) < page.fonts.size() ? page.fonts[size_t(op.font)] : QFont();
    // The op's y is the baseline, so the span starts one ascent higher: baseline 2 and ascent 0.15
    // give a top of 1.85in.
    QString style = QStringLiteral("left:%1;top:%2;%3")
                        .arg(Inches(op.rect.x()), Inches(op.rect.y() - AscentInches(font)), FontCss(font));
    if (op.color != QColor(Qt::black))
        style += QLatin1String(";color:") + CssColor(op.color);
    // The text turns about its start on the baseline, one ascent below the top of the span. CSS
    // turns clockwise, so the angle is negated.
    if (op.angle != 0)
        style += QStringLiteral(";transform-origin:0 %1;transform:rotate(%2deg)")
                     .arg(Inches(AscentInches(font)), HtmlNumber(-op.angle));
    // Both arguments are filled in one pass, so a %1 in the report's own text stays as it is.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, op.text.toHtmlEscaped());
}

// The definition of a picture, written where it is first drawn.
QString ImageDefinition(const QImage& image, quint32 number)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The picture is defined as a unit square that may stretch, so each use scales it to its own
    // box through the 0 0 1 1 viewBox.
    return QStringLiteral("<svg width=\"0\" height=\"0\"><defs><image id=\"pic%1\" "
                          "width=\"1\" height=\"1\" preserveAspectRatio=\"none\" "
                          "href=\"data:image/png;base64,%2\"/></defs></svg>\n")
        .arg(number)
        .arg(QString::fromLatin1(png.toBase64()));
}

}  // namespace

TRvRenderHTML::TRvRenderHTML(QObject* owner) : TRvRender(owner) {}

QString TRvRenderHTML::ImageTag(const qor::ReportOp& op)
{
    const qor::ImageCatalog::Entry picture = images_.Find(op.image);
    // A negative width or height means a mirrored picture: the box is made positive and a scale of
    // -1 flips it about its centre.
    const QRectF box = op.rect.normalized();
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                        .arg(Inches(box.x()), Inches(box.y()), Inches(box.width()), Inches(box.height()));
    if (op.rect.width() < 0 || op.rect.height() < 0)
        style += QStringLiteral(";transform:scale(%1,%2)")
                     .arg(op.rect.width() < 0 ? -1 : 1).arg(op.rect.height() < 0 ? -1 : 1);
    return (picture.isNew ? ImageDefinition(op.image, picture.number) : QString()) +
           QStringLiteral("<svg class=\"pic\" style=\"%1\" viewBox=\"0 0 1 1\" preserveAspectRatio=\"none\">"
                          "<use href=\"#pic%2\"/></svg>")
               .arg(style)
               .arg(picture.number);
}

TRvRenderHTML::~TRvRenderHTML() = default;

bool TRvRenderHTML::Failed()
{
    // The error is read before file_ goes, and the stream goes before the file it writes to. The
    // result is false so that callers can return it directly.
    error_ = file_->Error().isEmpty() ? QStringLiteral("Cannot write %1").arg(file_->Path()) : file_->Error();
    out_.reset();
    file_.reset();
    return false;
}

bool TRvRenderHTML::BeginJob(const qor::ReportJob& job)
{
    error_.clear();
    // Each file needs its own picture definitions, so those known from the last job are forgotten.
    images_.Clear();
    file_ = std::make_unique<qor::AtomicFile>(job.fileName);
    if (!file_->open(QIODevice::WriteOnly))
        return Failed();
    out_ = std::make_unique<QTextStream>(file_.get());
    out_->setEncoding(QStringConverter::Utf8);
    *out_ << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
          << job.title.toHtmlEscaped() << "</title>\n<style>\n"
          << ".page{position:relative;overflow:hidden;background:#fff;margin:0 auto 0.25in;"
             "box-shadow:0 0 4px #888}\n"
          << ".page span{position:absolute;white-space:pre;line-height:1}\n"
          << ".page svg{position:absolute;left:0;top:0}\n"

          << "</style>\n</head>\n<body>\n";
    return out_->status() == QTextStream::Ok || Failed();
}

bool TRvRenderHTML::AddPage(qor::ReportPage&& page)
{
    if (!out_)
        return false;
    const QString width = Inches(page.size.width()), height = Inches(page.size.height());
    *out_ << "<div class=\"page\" id=\"page" << page.number << "\" style=\"width:" << width
          << ";height:" << height << "\">\n";
    // Consecutive shapes share one SVG layer; text and pictures between them keep the order
    // in which the page drew them.
    QString shapes;
    // Spans and layers are both absolutely positioned, so what is written later covers what came
    // before. Two rectangles, a text and a line give one layer, a span and a second layer.
    const auto flushShapes = [&] {
        if (shapes.isEmpty())
            return;
        *out_ << "<svg width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 "
              << HtmlNumber(page.size.width()) << ' ' << HtmlNumber(page.size.height()) << "\">\n"
              << shapes << "</svg>\n";
        shapes.clear();
    };
    for (const qor::ReportOp& op : page.ops) {
        if (op.kind == qor::ReportOpKind::Text) {
            flushShapes();
            *out_ << TextSpan(page, op) << '\n';
        } else if (op.kind == qor::ReportOpKind::Image) {
            flushShapes();
            *out_ << ImageTag(op) << '\n';
        } else {
            shapes += SvgShape(op) + QLatin1Char('\n');
        }
    }
    flushShapes();
    *out_ << "</div>\n";
    // The stream buffers its text, so a failed write may show only at a later page or in EndJob.
    return out_->status() == QTextStream::Ok || Failed();
}

bool TRvRenderHTML::EndJob()
{
    if (!out_)
        return false;
    *out_ << "</body>\n</html>\n";
    // Flushing comes before the status check and the commit; otherwise the buffered end of the
    // document would be neither checked nor in the file when it is committed.
    out_->flush();
    if (out_->status() != QTextStream::Ok || !file_->Commit())
        return Failed();
    out_.reset();
    file_.reset();
    return true;
}
