#pragma once
// Writes a QTextDocument, or a range of it, as RTF: a font and a colour table of what the
// text uses, the document variables, then each paragraph with its format and each run of text
// with its character format. The output is 7-bit: other characters are escaped. What the
// reader kept as it came (RichText.h) goes back as it came: opaque parts, field instructions
// and table rows.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>

class QTextDocument;
class QTextImageFormat;

namespace qor {

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    // The text from one character position to another; the whole document is
    // 0 .. characterCount() - 1.
    QByteArray Write(int from, int to);

    // The definition of the table row that the block ends: the one given, or, when it names
    // no cell, a cell an inch wide per cell of the block, as other readers need.
    static QByteArray RowDefinition(const QTextBlock& block, const QByteArray& definition);

private:
    template <typename Visit>
    void ForEachRun(int from, int to, Visit visit) const;
    void CollectTables(int from, int to);
    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    void WriteHeader();
    void WriteBlockFormat(const QTextBlock& block);
    void WriteCharFormat(const QTextCharFormat& format);
    void WriteRun(const QString& text, const QTextCharFormat& format);
    void WriteInGroup(const QTextCharFormat& format, const QByteArray& rtf);
    static QTextCharFormat MarkFormat(const QTextCharFormat& run);
    void WriteBlockStart(const QTextBlock& block, bool first);
    void SyncField(const QTextCharFormat& format);
    bool ContinuesField(const QTextBlock& block) const;
    void CloseField();
    void WriteImage(const QTextImageFormat& format);
    void WriteText(const QString& text, bool body);

    const QTextDocument& document_;
    QByteArray out_;
    QStringList fonts_;
    QHash<QString, int> fontIndexes_;
    QList<QColor> colors_;
    QHash<QRgb, int> colorIndexes_;
    QTextCharFormat lastFormat_;
    bool formatWritten_ = false;
    int openField_ = 0;      // id of the field whose result is being written
    bool fieldSpansParagraphs_ = false;  // the open field began in an earlier paragraph
    QTextBlock block_;       // the paragraph being written
    int lastOpaque_ = 0;     // id of the opaque part written last
    bool rowOpen_ = false;   // the paragraph being written ends a table row
};

}  // namespace qor
