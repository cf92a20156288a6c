/*
 * Turns a range of a document into RTF in two passes over the same runs. The first gathers fonts
 * and colours, because their tables stand in the header, ahead of the text that refers to them by
 * index; the second appends paragraphs and runs to out_. Between runs the writer remembers what a
 * reader would have in force: the last character format, the open field, the open table row and
 * the last opaque part. Whatever opens or closes a group must bring that memory into line, or a
 * later run would leave out a format it needs.
 */
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include "platform/richtext/RtfPageSection.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/rtl/TextFile.h"
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace qor {
namespace {

// Only the first family is written; an empty result means that the run names no font.
QString FamilyOf(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

QByteArray TwipsText(double pixels) {
    return QByteArray::number(std::lround(pixels * kTwipsPerPixel));
}

QByteArray UnderlineWord(QTextCharFormat::UnderlineStyle style) {
    switch (style) {
    case QTextCharFormat::NoUnderline: return {};
    case QTextCharFormat::DotLine: return "\\uld";
    case QTextCharFormat::DashUnderline: return "\\uldash";
    case QTextCharFormat::DashDotLine: return "\\uldashd";
    case QTextCharFormat::DashDotDotLine: return "\\uldashdd";
    case QTextCharFormat::WaveUnderline: return "\\ulwave";
    default: return "\\ul";
    }
}

QByteArray AlignmentWord(Qt::Alignment alignment) {
    // AlignAbsolute is masked out so that right alignment combined with it still compares equal to
    // AlignRight. What matches none of the cases is written as left.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (horizontal == Qt::AlignRight) return "\\qr";
    if (horizontal == Qt::AlignHCenter) return "\\qc";
    if (horizontal == Qt::AlignJustify) return "\\qj";
    return "\\ql";
}

QByteArray LineSpacingWords(const QTextBlockFormat& format) {
    if (!format.hasProperty(QTextFormat::LineHeightType)) return {};
    const double height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A single line counts as 240 here: a height of 150 percent gives "\sl360\slmult1".
        return "\\sl" + QByteArray::number(std::lround(height * 240.0 / 100.0)) + "\\slmult1";
    case QTextBlockFormat::MinimumHeight: return "\\sl" + TwipsText(height) + "\\slmult0";
    // The sign tells the two apart: a positive height is a minimum, a negative one is exact.
    case QTextBlockFormat::FixedHeight: return "\\sl-" + TwipsText(height) + "\\slmult0";
    default: return {};
    }
}

QByteArray TabWords(const QList<QTextOption::Tab>& tabs) {
    QByteArray words;
    for (const QTextOption::Tab& tab : tabs) {
        // The word for the kind comes before the position it applies to; a left tab has none.
        if (tab.type == QTextOption::RightTab) words += "\\tqr";
        if (tab.type == QTextOption::CenterTab) words += "\\tqc";
        if (tab.type == QTextOption::DelimiterTab) words += "\\tqdec";
        words += "\\tx" + TwipsText(tab.position);
    }
    return words;
}

QByteArray ColorEntry(const QColor& color) {
    return "\\red" + QByteArray::number(color.red()) + "\\green" +
           QByteArray::number(color.green()) + "\\blue" + QByteArray::number(color.blue()) + ";";
}

}  // namespace

// Calls visit(block, first, text, format) for each run of text of a block within the range,
// and visit(block, first, {}, {}) once for each block, before its runs.
template <typename Visit>
void RtfWriter::ForEachRun(int from, int to, Visit visit) const {
    bool first = true;
    // A block that starts exactly at the end of the range is still visited, so a range ending just
    // after a paragraph mark also writes the start of the next paragraph.
    for (QTextBlock block = document_.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // The empty text is the signal for a block start. Runs are passed on only when start <
        // end, so the two kinds of call can't be confused.
        visit(block, first, QString(), QTextCharFormat());
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the run to the range: a fragment at 10 with length 8, in a range from 12 to
            // 15, gives mid(2, 3).
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                visit(block, false, fragment.text().mid(start - fragment.position(), end - start),
                      fragment.charFormat());
        }
    }
}

QByteArray RtfWriter::Write(int from, int to) {
    out_.clear();
    from = std::max(from, 0);
    // The count includes the document's final paragraph mark, which is not written as text.
    to = std::min(to, document_.characterCount() - 1);
    CollectTables(from, to);
    WriteHeader();
    ForEachRun(from, to, [this](const QTextBlock& block, bool first, const QString& text,
                                const QTextCharFormat& format) {
        if (text.isEmpty())
            WriteBlockStart(block, first);
        else
            WriteRun(text, format);
    });
    // The field's groups must be closed before the row and the document end. The last paragraph
    // gets no "\par", but a row that is open still needs its "\row".
    CloseField();
    if (rowOpen_) out_ += "\\row";
    out_ += "}";
    return out_;
}

void RtfWriter::WriteBlockStart(const QTextBlock& block, bool first) {
    // A field's result that goes on in this paragraph stays one field; one that ends a table
    // row ends there (so does the reader's).
    if (!ContinuesField(block)) CloseField();
    else fieldSpansParagraphs_ = true;
    // An opaque part is written again when a new paragraph begins with it, even under the same id.
    lastOpaque_ = 0;
    if (!first) {
        // A format still on at the paragraph mark (a superscript) makes some readers drop the
        // text before it and the mark. Before any run, nothing is on.
        if (formatWritten_ || !lastFormat_.isEmpty()) WriteCharFormat(MarkFormat(lastFormat_));
        // rowOpen_ still describes the paragraph being left; WriteBlockFormat below sets it for
        // the new one.
        out_ += rowOpen_ ? "\\row\r\n" : "\\par\r\n";
    }
    WriteBlockFormat(block);
    // Set last, because CloseField above may have to state the format of the paragraph being left
    // once more.
    block_ = block;
}

// Tells whether the open field reaches into this paragraph. The first run of the next paragraph
// with content decides: a field that only turns up later in it counts as ended. When nothing but
// empty paragraphs follow, the field ends too.
bool RtfWriter::ContinuesField(const QTextBlock& block) const {
    if (openField_ == 0 || rowOpen_) return false;
    // Empty paragraphs go with the field when it goes on after them.
    QTextBlock next = block;
    while (next.isValid() && next.length() == 1) next = next.next();
    return next.isValid() && next.begin().fragment().charFormat().intProperty(kFieldIdProperty) == openField_;
}

void RtfWriter::WriteRun(const QString& text, const QTextCharFormat& format) {
    // Comes first, so that whatever the run writes lands inside the right field group.
    SyncField(format);
    if (format.hasProperty(kOpaqueRtfProperty)) {
        const int id = format.intProperty(kOpaqueRtfIdProperty);
        // A part that shows as text (a footnote mark) keeps the format it is shown in.
        const bool shown = !format.isImageFormat() && format.objectType() != kOpaqueObjectType;
        // Neighbouring runs with the same id stand for one part, whose RTF goes out once. Id 0
        // identifies nothing, so such runs are each written.
        if (id != 0 && id == lastOpaque_) return;
        lastOpaque_ = id;
        // One that shows nothing is a group of its own, so that it takes no format from the
        // text around it.
        if (shown) {
            WriteCharFormat(format);
            out_ += format.property(kOpaqueRtfProperty).toByteArray();
        } else {
            WriteInGroup(format, format.property(kOpaqueRtfProperty).toByteArray());
        }
        return;
    }
    lastOpaque_ = 0;
    if (format.boolProperty(kTableCellProperty)) {
        // In its own group, so that the cell ends in its own format, not the last run's.
        for (qsizetype i = 0; i < text.size(); ++i) WriteInGroup(format, "\\cell");
    } else if (format.isImageFormat()) {
        for (qsizetype i = 0; i < text.size(); ++i) WriteImage(format.toImageFormat());
    } else {
        WriteCharFormat(format);
        WriteText(text, true);
    }
}

// Writes the RTF with its format between braces. The closing brace makes a reader return to the
// format from before, so the remembered one is put back as well, and the next run is compared with
// what is really in force.
void RtfWriter::WriteInGroup(const QTextCharFormat& format, const QByteArray& rtf) {
    const QTextCharFormat outer = lastFormat_;
    const bool outerWritten = formatWritten_;
    out_ += '{';
    // Forces the group to state its format in full, even when it equals the one outside.
    formatWritten_ = false;
    WriteCharFormat(format);
    out_ += rtf;
    out_ += '}';
    lastFormat_ = outer;
    formatWritten_ = outerWritten;
}

// The format of the paragraph mark after a run: the run's font and size, which make the height
// of an empty line, and nothing else still on.
QTextCharFormat RtfWriter::MarkFormat(const QTextCharFormat& run) {
    QTextCharFormat mark;
    for (const int property : {QTextFormat::FontFamilies, QTextFormat::FontPointSize})
        if (run.hasProperty(property)) mark.setProperty(property, run.property(property));
    return mark;
}

// Brings the open field into line with the run's field id, where 0 means none. Two adjoining
// fields with different ids become two groups, the first closed before the second opens.
void RtfWriter::SyncField(const QTextCharFormat& format) {
    const int id = format.intProperty(kFieldIdProperty);
    if (id == openField_) return;
    CloseField();
    if (id == 0) return;
    // Leaves two groups open, the field and its result; CloseField ends both.
    out_ += "{\\field" + format.property(kFieldInstructionProperty).toByteArray() + "{\\fldrslt ";
    openField_ = id;
}

void RtfWriter::CloseField() {
    if (openField_ == 0) return;
    out_ += "}}";
    openField_ = 0;
    // lastFormat_ keeps its value, which lets WriteBlockStart see that a run has been written
    // although this flag is off.
    formatWritten_ = false;  // the groups restored the format from before the field
    // So did they the paragraph's, when the field began in an earlier one.
    if (std::exchange(fieldSpansParagraphs_, false)) WriteBlockFormat(block_);
}

QByteArray RtfWriter::RowDefinition(const QTextBlock& block, const QByteArray& definition) {
    if (definition.contains("\\cellx")) return definition;
    QByteArray row = definition.startsWith("\\trowd") ? definition : "\\trowd";
    int cells = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().boolProperty(kTableCellProperty)) cells += it.fragment().length();
    // Each number is a cell's right edge, not its width: three cell marks give 1440, 2880 and
    // 4320. A block without a mark still gets one cell.
    for (int cell = 1; cell <= std::max(cells, 1); ++cell) row += "\\cellx" + QByteArray::number(cell * 1440);
    return row;
}

void RtfWriter::CollectTables(int from, int to) {
    // First, so that the document's default font gets index 0, which "\deff0" in the header refers
    // to.
    FontIndex(document_.defaultFont().family());
    // Has to cover the runs that the writing pass visits: a font or colour first met there would
    // get an index that the header's tables, already written, don't hold.
    ForEachRun(from, to, [this](const QTextBlock&, bool, const QString& text,
                                const QTextCharFormat& format) {
        if (text.isEmpty()) return;
        const QString family = FamilyOf(format);
        if (!family.isEmpty()) FontIndex(family);
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            ColorIndex(format.foreground().color());
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            ColorIndex(format.background().color());
    });
}

int RtfWriter::FontIndex(const QString& family) {
    const auto found = fontIndexes_.constFind(family);
    if (found != fontIndexes_.cend()) return *found;
    fonts_.append(family);
    return fontIndexes_[family] = int(fonts_.size()) - 1;
}

// Entry 0 of the colour table is the automatic colour; used colours follow from 1.
int RtfWriter::ColorIndex(const QColor& color) {
    // The key leaves out transparency, so colours that differ only in that share an entry.
    const QRgb key = color.rgb();
    const auto found = colorIndexes_.constFind(key);
    if (found != colorIndexes_.cend()) return *found;
    colors_.append(color);
    // The size after appending is the index itself: the first colour gets 1.
    return colorIndexes_[key] = int(colors_.size());
}

void RtfWriter::WriteHeader() {
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        out_ += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        WriteText(fonts_[i], false);
        out_ += ";}";
    }
    out_ += "}\r\n{\\colortbl ;";
    for (const QColor& color : colors_) out_ += ColorEntry(color);
    out_ += "}\r\n";
    for (const QByteArray& part : DocumentHeaderParts(document_)) out_ += part + "\r\n";
    if (const std::optional<RtfPageSection> page = DocumentPageSection(document_))
        out_ += "\\paperw" + QByteArray::number(page->PaperWidth) + "\\paperh" +
                QByteArray::number(page->PaperHeight) + "\\margl" + QByteArray::number(page->MarginLeft) +
                "\\margr" + QByteArray::number(page->MarginRight) + "\\margt" +
                QByteArray::number(page->MarginTop) + "\\margb" + QByteArray::number(page->MarginBottom) +
                "\r\n";
    for (const RtfVariable& variable : DocumentVariables(document_)) {
        // "\*" lets a reader that doesn't know the destination skip the whole group.
        out_ += "{\\*\\docvar {";
        WriteText(variable.first, false);
        out_ += "}{";
        WriteText(variable.second, false);
        out_ += "}}\r\n";
    }
}

void RtfWriter::WriteBlockFormat(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    // Remembered until the paragraph ends, where it decides between "\row" and "\par".
    rowOpen_ = format.hasProperty(kTableRowProperty);
    if (rowOpen_) out_ += RowDefinition(block, format.property(kTableRowProperty).toByteArray());
    // Clears what the paragraph before had set, so only properties that are present need to be
    // written.
    out_ += "\\pard";
    if (rowOpen_) out_ += "\\intbl";
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) out_ += "\\pagebb";
    if (format.hasProperty(QTextFormat::BlockAlignment)) out_ += AlignmentWord(format.alignment());
    if (format.hasProperty(QTextFormat::BlockLeftMargin)) out_ += "\\li" + TwipsText(format.leftMargin());
    if (format.hasProperty(QTextFormat::BlockRightMargin)) out_ += "\\ri" + TwipsText(format.rightMargin());
    if (format.hasProperty(QTextFormat::TextIndent)) out_ += "\\fi" + TwipsText(format.textIndent());
    if (format.hasProperty(QTextFormat::BlockTopMargin)) out_ += "\\sb" + TwipsText(format.topMargin());
    if (format.hasProperty(QTextFormat::BlockBottomMargin)) out_ += "\\sa" + TwipsText(format.bottomMargin());
    out_ += LineSpacingWords(format);
    out_ += TabWords(format.tabPositions());
    // Ends the last control word; without it, text that begins with a letter or digit would be
    // read as part of that word.
    out_ += ' ';
}

void RtfWriter::WriteCharFormat(const QTextCharFormat& format) {
    // Equality alone isn't enough: after a group or picture ends, the flag is off and the format
    // is stated again even if unchanged.
    if (formatWritten_ && format == lastFormat_) return;
    // Some readers take "\\plain" alone as not ending a superscript and drop the text after it.
    if (lastFormat_.hasProperty(QTextFormat::TextVerticalAlignment)) out_ += "\\nosupersub";
    lastFormat_ = format;
    formatWritten_ = true;
    // Resets the reader's character format, so each change states the whole new format and no
    // attribute has to be switched off.
    out_ += "\\plain";
    const QString family = FamilyOf(format);
    if (!family.isEmpty()) out_ += "\\f" + QByteArray::number(FontIndex(family));
    // Sizes are in half points: 10.5 points give "\fs21".
    if (format.hasProperty(QTextFormat::FontPointSize))
        out_ += "\\fs" + QByteArray::number(std::lround(format.fontPointSize() * 2));
    // Weight is reduced to bold or not: DemiBold and heavier are bold, the rest is written as
    // normal.
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold)
        out_ += "\\b";
    if (format.fontItalic()) out_ += "\\i";
    out_ += UnderlineWord(format.underlineStyle());
    if (format.fontStrikeOut()) out_ += "\\strike";
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        out_ += "\\cf" + QByteArray::number(ColorIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        out_ += "\\highlight" + QByteArray::number(ColorIndex(format.background().color()));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) out_ += "\\super";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) out_ += "\\sub";
    if (format.boolProperty(kHiddenTextProperty)) out_ += "\\v";
    if (format.boolProperty(kMarkerTextProperty)) out_ += "\\qormarker";
    out_ += ' ';
}

void RtfWriter::WriteImage(const QTextImageFormat& format) {
    // The format carries only the image's name; the image itself comes from the document's
    // resources.
    const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
    out_ += RtfPicture::Write(resource, QSizeF(format.width(), format.height()));
    formatWritten_ = false;  // the picture's group ends; the text after it states its format again
}

// body: text of the document, where tabs and line breaks are control words; elsewhere (font
// names, variables) every character is kept as it is.
void RtfWriter::WriteText(const QString& text, bool body) {
    // The loop reads encoded by the index of the UTF-16 unit, so it relies on one byte for each
    // unit.
    const QByteArray encoded = EncodeWindows1252(text);
    out_.reserve(out_.size() + encoded.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const auto byte = static_cast<unsigned char>(encoded[i]);
        // Tested before the printable range, which contains these three characters and would let
        // them through unescaped.
        if (c == '\\' || c == '{' || c == '}') {
            out_ += '\\';
            out_ += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out_ += char(c);
        } else if (body && c == '\t') {
            out_ += "\\tab ";
        } else if (body && c == QChar::LineSeparator) {
            out_ += "\\line ";
        } else if (body && c < 0x20) {
            // The reader drops control bytes as noise; escaped, the character is kept.
            out_ += "\\u" + QByteArray::number(int(c)) + '?';
        } else if (byte != '?') {
            // A real question mark was written by the printable branch, so a '?' byte can only
            // mean that the code page lacks the character. Here it has one: byte 0xE9 becomes
            // "\'e9".
            static const char digits[] = "0123456789abcdef";
            out_ += "\\'";
            out_ += digits[byte >> 4];
            out_ += digits[byte & 15];
        } else {
            // The number is a signed 16-bit value: U+4E2D gives 20013, while U+FFFD gives -3. A
            // character outside the basic plane is written as two such escapes, one for each
            // surrogate.
            out_ += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
}

}  // namespace qor
