/*
 * Prints a rich-text document on a report by letting Qt lay out a private copy at 7200 pixels per
 * inch and reading the line positions back in inches. Run walks the blocks, PrintBlock places
 * their lines and breaks pages, and the methods below it cut each line into pieces of one font,
 * put where the layout has them. offset_ ties layout heights to the page and changes at each page
 * break. RichTextPage sends the same run into a sink that keeps a single page.
 */
#include "platform/report/ReportRichText.h"
#include "platform/report/PageSink.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/TBaseReport.h"
#include "platform/richtext/RichText.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <memory>

namespace qor {
namespace {

constexpr double kLayoutDpi = kReportMeasureDpi;

// Serves one document for one Run. The layout is a single column without pages; page breaks exist
// only in offset_ and pageTop_.
class RichTextPrinter {
public:
    RichTextPrinter(TBaseReport& report, const QTextDocument& source, double left, double right,
                    bool firstSpaceBefore = false)
        : report_(report), left_(left), width_(right - left), firstSpaceBefore_(firstSpaceBefore)
    {
        // Hidden text, fonts and indents are changed in the clone, so the caller's document stays
        // as it was.
        document_.reset(source.clone());
        if (!ShowHiddenText())
            RemoveHiddenText(*document_);
        PrintWithReportFonts();
        KeepIndentsInInches();
        document_->documentLayout()->setPaintDevice(ReportMeasuringDevice());
        document_->setDocumentMargin(0);
        // A column 6.5 inches wide is laid out at 46800 pixels.
        document_->setTextWidth(width_ * kLayoutDpi);
    }

    void Run()
    {
        const TLineAnchor anchor = report_.LineAnchor();
        report_.PushFont();
        report_.SetLineAnchor(laLineTop);
        offset_ = report_.LineTop();
        // Stays at the start of the text when space is added to offset_ below, so a first line
        // which that space pushes past the bottom margin can still move to a new page.
        pageTop_ = offset_;
        if (firstSpaceBefore_)
            offset_ += FirstSpaceBeforeLeftOut();
        double end = offset_;
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
            end = PrintBlock(block, end);
        // The font comes back before the move, so that the line whose top is set at end is one in
        // the caller's font.
        report_.PopFont();
        report_.SetLineAnchor(laLineTop);
        report_.GotoXY(report_.LeftMargin, end);
        report_.SetLineAnchor(anchor);
    }

private:
    // QTextDocument's layout leaves out the space before the first paragraph of a frame; what
    // it left out, in inches.
    double FirstSpaceBeforeLeftOut() const
    {
        (void)document_->documentLayout()->documentSize();
        // The size was asked for only to make Qt finish the layout, which gives the first block
        // its position.
        const QTextBlock first = document_->begin();
        // A top margin of 16 becomes 1200 layout pixels. With the first block at 0 the result is
        // 1200 / 7200, a sixth of an inch; with the block already at 1200 it is 0.
        const double wanted = first.blockFormat().topMargin() * kLayoutDpi / 96.0;
        return std::max(0.0, wanted - first.layout()->position().y()) / kLayoutDpi;
    }

    // Lays the text out in the fonts it will print with, so the runs fit where the layout
    // puts them.
    void PrintWithReportFonts()
    {
        document_->setDefaultFont(ReportFont(document_->defaultFont()));
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QStringList families = fragment.charFormat().fontFamilies().toStringList();
                QTextCharFormat change;
                // Only kerning and family are merged, so the fragment's size, weight and colour
                // remain. Of several families the first alone is kept; a fragment naming none
                // follows the default font set above.
                change.setFontKerning(false);
                if (!families.isEmpty())
                    change.setFontFamilies(QStringList{MappedFontFamily(families.first())});
                QTextCursor cursor(document_.get());
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(change);
            }
    }

    // Paragraph indents are document pixels at 96 to the inch; the layout's device has its own
    // resolution, and Qt does not convert indents to it as it does tabs and spacing.
    void KeepIndentsInInches()
    {
        // One document pixel is 75 layout pixels, so an indent of 48, half an inch, becomes 3600.
        // The formats are scaled in place: a second call would scale them again.
        const double scale = kLayoutDpi / 96.0;
        QTextCursor cursor(document_.get());
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            format.setLeftMargin(format.leftMargin() * scale);
            format.setRightMargin(format.rightMargin() * scale);
            format.setTextIndent(format.textIndent() * scale);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }

    // Prints the lines of one block; returns where the last one ends on the page.
    double PrintBlock(const QTextBlock& block, double end)
    {
        const QTextLayout* layout = block.layout();
        const QPointF origin = layout->position();
        const bool justified = block.blockFormat().alignment() & Qt::AlignJustify;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            double top = offset_ + (origin.y() + line.y()) / kLayoutDpi;
            const double bottom = top + line.height() / kLayoutDpi;
            // A line already at pageTop_ is not moved, as a line taller than the page would only
            // leave a blank page behind it. The 1e-9 absorbs rounding.
            if (bottom > report_.PageHeight() - report_.BottomMargin && top > pageTop_ + 1e-9) {
                report_.NewPage();
                pageTop_ = report_.TopMargin;
                // Shifts the column so that this line lands on the top margin, without the space
                // above it. At layout height 72000 and a top margin of 1, offset_ becomes 1 - 10 =
                // -9; a next line at 73200 then lands at 1.17.
                offset_ = pageTop_ - (origin.y() + line.y()) / kLayoutDpi;
                top = pageTop_;
            }
            PrintLine(block, line, origin, top + line.ascent() / kLayoutDpi, justified);
            end = top + line.height() / kLayoutDpi;
        }
        return end;
    }

    void PrintLine(const QTextBlock& block, const QTextLine& line, QPointF origin, double baseline,
                   bool justified)
    {
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Line positions count from the block, fragment positions from the document. A line
            // covering 10 to 25 and a fragment covering 20 to 30 of the block share 20 to 25.
            const int start = std::max(lineStart, fragment.position() - block.position());
            const int end = std::min(lineEnd, fragment.position() - block.position() + fragment.length());
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // What the fragment leaves unset comes from the document's default font; text without
            // a foreground brush prints black.
            QFont font = format.font().resolve(document_->defaultFont());
            const QColor color = format.foreground().style() == Qt::NoBrush
                                     ? QColor(Qt::black) : format.foreground().color();
            report_.AssignFont(font, color);
            PrintRuns(block, line, origin, baseline, start, end, justified, format);
        }
    }

    // Prints block text [start, end) of one line in runs that break at tabs, pictures and, in
    // a justified line, between words, each at the place the layout gave it.
    void PrintRuns(const QTextBlock& block, const QTextLine& line, QPointF origin, double baseline,
                   int start, int end, bool justified, const QTextCharFormat& format)
    {
        const QString text = block.text();
        int runStart = start;
        // Goes one step past the last character to print the run still open. For ab, a tab and cd,
        // i = 2 prints ab from 0, runStart becomes 3, and i = 5 prints cd from 3.
        for (int i = start; i <= end; ++i) {
            const bool atEnd = i == end;
            const QChar c = atEnd ? QChar() : text.at(i);
            // The stretched gaps of a justified line exist only in the layout, so its spaces are
            // not printed and each word gets its own position.
            const bool breaks = c == QLatin1Char('\t') || c == QChar::ObjectReplacementCharacter ||
                                (justified && c == QLatin1Char(' '));
            if (!atEnd && !breaks)
                continue;
            if (i > runStart)
                PrintRun(text.mid(runStart, i - runStart), line, origin, baseline, runStart);
            if (c == QChar::ObjectReplacementCharacter)
                PrintPicture(line, origin, baseline, i, format);
            runStart = i + 1;
        }
    }

    double XOf(const QTextLine& line, QPointF origin, int position) const
    {
        return left_ + (origin.x() + line.cursorToX(position)) / kLayoutDpi;
    }

    void PrintRun(const QString& run, const QTextLine& line, QPointF origin, double baseline,
                  int position)
    {
        // Trimming the end does not move the text, because the run is placed by its first
        // character.
        QString trimmed = run;
        while (trimmed.endsWith(QLatin1Char(' ')) || trimmed.endsWith(QChar::LineSeparator))
            trimmed.chop(1);
        if (trimmed.isEmpty())
            return;
        // With Y as the baseline, runs of different sizes on a line stand level. Afterwards the
        // anchor is again the one Run set.
        report_.SetLineAnchor(laBaseline);
        report_.GotoXY(XOf(line, origin, position), baseline);
        report_.Print(trimmed);
        report_.SetLineAnchor(laLineTop);
    }

    void PrintPicture(const QTextLine& line, QPointF origin, double baseline, int position,
                      const QTextCharFormat& format)
    {
        // An object character can stand for something other than a picture; that prints nothing
        // here.
        if (!format.isImageFormat() || format.hasProperty(kOpaqueRtfProperty))
            return;
        const QTextImageFormat picture = format.toImageFormat();
        // A picture read from RTF is kept as the bytes of its file, one placed by code as an image.
        const QVariant resource = document_->resource(QTextDocument::ImageResource, QUrl(picture.name()));
        const QImage image = resource.typeId() == QMetaType::QByteArray ? QImage::fromData(resource.toByteArray())
                                                                        : resource.value<QImage>();
        const double x1 = XOf(line, origin, position);
        const double x2 = XOf(line, origin, position + 1);
        if (image.isNull() || x2 <= x1)
            return;
        // The layout gives the width, the image's own proportions the height: 2 inches for 400 by
        // 300 pixels make 1.5 inches, standing on the baseline. A null image has returned above,
        // so the division is by a positive width.
        const double height = (x2 - x1) * image.height() / image.width();
        report_.PrintBitmapRect(x1, baseline - height, x2, baseline, image);
    }

    TBaseReport& report_;
    double left_;
    double width_;
    std::unique_ptr<QTextDocument> document_;
    bool firstSpaceBefore_ = false;
    double offset_ = 0;     // page position of the layout's top
    // Top of the text on the current page: the starting line's top at first, TopMargin after a
    // break.
    double pageTop_ = 0;
};

// Keeps one page of a run and lets the others go.
class RichTextPageKeeper : public PageSink {
public:
    explicit RichTextPageKeeper(int wanted) : wanted_(wanted) {}
    bool BeginJob(const ReportJob&) override { return true; }
    bool AddPage(ReportPage&& page) override
    {
        // Pages count from 0, and the others are accepted too, so the run goes on to its end.
        if (seen_++ == wanted_)
            kept_ = std::move(page);
        return true;
    }
    bool EndJob() override { return true; }
    QString Error() const override { return {}; }
    // Writable, so that number and size can be filled in beforehand; they stand if the wanted page
    // never comes.
    ReportPage& Kept() { return kept_; }

private:
    int wanted_;
    int seen_ = 0;
    ReportPage kept_;
};

}  // namespace

void PrintRichText(TBaseReport& report, const QTextDocument& document, double left, double right)
{
    if (right <= left || document.isEmpty())
        return;
    RichTextPrinter(report, document, left, right).Run();
}

ReportPage RichTextPage(const QTextDocument& document, QSizeF pageSize, QMarginsF margins, int page)
{
    // Each call lays out and records the whole document, however early the wanted page comes.
    RichTextPageKeeper keeper(page);
    keeper.Kept().number = page + 1;
    keeper.Kept().size = pageSize;
    TReportSetup setup;
    setup.pageSize = pageSize;
    setup.orientation = pageSize.width() > pageSize.height() ? poLandscape : poPortrait;
    {
        TBaseReport report(setup, keeper);
        report.SetPaperSize(0, pageSize.width(), pageSize.height());
        report.LeftMargin = margins.left();
        report.TopMargin = margins.top();
        report.RightMargin = margins.right();
        report.BottomMargin = margins.bottom();
        const double left = margins.left();
        const double right = pageSize.width() - margins.right();
        if (right > left && !document.isEmpty()) {
            report.SetLineAnchor(laLineTop);
            report.GotoXY(left, margins.top());
            RichTextPrinter(report, document, left, right, true).Run();
        }
        report.Finish();
    }
    return std::move(keeper.Kept());
}

}  // namespace qor
