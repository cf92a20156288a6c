#pragma once
// Writes a QTextDocument, or a range of it, as RTF: a font and a colour table of what the
// text uses, the document variables, then each paragraph with its format and each run of text
// with its character format. The output is 7-bit: other characters are escaped.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextCharFormat>

class QTextBlock;
class QTextDocument;
class QTextImageFormat;

namespace qor {

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    // The text from one character position to another; the whole document is
    // 0 .. characterCount() - 1.
    QByteArray Write(int from, int to);

private:
    template <typename Visit>
    void ForEachRun(int from, int to, Visit visit) const;
    void CollectTables(int from, int to);
    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    void WriteHeader();
    void WriteBlockFormat(const QTextBlock& block);
    void WriteCharFormat(const QTextCharFormat& format);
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
};

}  // namespace qor
