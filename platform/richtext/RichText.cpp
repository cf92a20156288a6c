/*
 * Moves text between RTF bytes and a QTextDocument. Loading and inserting look at the first bytes:
 * RTF goes through RtfReader, anything else is inserted as plain text, and saving runs RtfWriter
 * over a range of positions. Header parts found while loading are kept as a property of the
 * document itself, so they last as long as it does. The switch for hidden text is shared by the
 * whole process, while RemoveHiddenText changes only the document it is given.
 */
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include "platform/richtext/RtfPageSection.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/rtl/TextFile.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <atomic>
#include <vector>

namespace qor {
namespace {

constexpr char kHeaderPartsProperty[] = "qorRtfHeaderParts";

std::atomic<bool>& HiddenTextShown() {
    static std::atomic<bool> shown{false};
    return shown;
}

QString PlainTextOf(const QByteArray& bytes) {
    QString text = DecodeUtf8OrWindows1252(bytes);
    // Pairs go first; otherwise the "\r" of a "\r\n" would become a line break of its own and
    // double it.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

bool IsRtf(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size() && QChar::isSpace(uchar(bytes[start]))) ++start;
    // Empty or all-blank bytes leave an empty view here, which gives false.
    return QByteArrayView(bytes).sliced(start).startsWith("{\\rtf");
}

void SetDocumentRtf(QTextDocument& document, const QByteArray& rtf) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    // Cleared ahead of the branch, so that plain text does not inherit the variables, header parts
    // or page section of the former content.
    ClearDocumentVariables(document);
    SetDocumentHeaderParts(document, {});
    SetDocumentPageSection(document, std::nullopt);
    QTextCursor cursor(&document);
    if (IsRtf(rtf)) {
        RtfReader reader(cursor, true);
        reader.Read(rtf);
        SetDocumentVariables(document, reader.Variables());
        SetDocumentHeaderParts(document, reader.HeaderParts());
        SetDocumentPageSection(document, reader.PageSection());
    } else {
        cursor.insertText(PlainTextOf(rtf));
    }
    document.setUndoRedoEnabled(undo);
}

void InsertRtf(QTextCursor& cursor, const QByteArray& rtf) {
    if (!IsRtf(rtf)) {
        cursor.insertText(PlainTextOf(rtf));
        return;
    }
    // The edit block makes the whole insertion a single undo step.
    cursor.beginEditBlock();
    RtfReader reader(cursor, false);
    reader.Read(rtf);
    cursor.endEditBlock();
    SetDocumentVariables(*cursor.document(), reader.Variables());
}

QByteArray DocumentRtf(const QTextDocument& document) {
    // The count includes the final paragraph separator, which is not part of the text to write.
    return RtfWriter(document).Write(0, document.characterCount() - 1);
}

QByteArray SelectionRtf(const QTextCursor& cursor) {
    if (!cursor.document()) return {};
    return RtfWriter(*cursor.document()).Write(cursor.selectionStart(), cursor.selectionEnd());
}

QByteArray RtfBytesOfText(const QString& text) {
    const QByteArray encoded = EncodeWindows1252(text);
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encoded[i] == '?' && text[i] != QLatin1Char('?'))
            bytes += "\\u" + QByteArray::number(qint16(text[i].unicode())) + '?';
        else
            bytes += encoded[i];
    }
    return bytes;
}

QString RtfText(const QByteArray& rtf) { return DecodeWindows1252(rtf); }

QList<QByteArray> DocumentHeaderParts(const QTextDocument& document) {
    return document.property(kHeaderPartsProperty).value<QList<QByteArray>>();
}

void SetDocumentHeaderParts(QTextDocument& document, const QList<QByteArray>& parts) {
    // An invalid QVariant removes the dynamic property, and reading it then gives an empty list.
    document.setProperty(kHeaderPartsProperty, parts.isEmpty() ? QVariant() : QVariant::fromValue(parts));
}

bool ShowHiddenText() { return HiddenTextShown(); }

void SetShowHiddenText(bool show) { HiddenTextShown() = show; }

void RemoveHiddenText(QTextDocument& document) {
    // From the end, so that the positions still to visit do not move.
    QTextCursor cursor(&document);
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        // The runs are collected before anything is removed, since editing the block would upset
        // the iterator walking it.
        std::vector<std::pair<int, int>> hidden;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().boolProperty(kHiddenTextProperty))
                hidden.emplace_back(it.fragment().position(), it.fragment().length());
        int hiddenLength = 0;
        for (const auto& run : hidden) hiddenLength += run.second;
        // A line of hidden text alone stays a line as high as that text (a card's spacer), not
        // one of the paragraph's own font.
        if (!hidden.empty() && hiddenLength == block.length() - 1) {
            cursor.setPosition(hidden.front().first + 1);  // the first hidden character's format
            QTextCharFormat lineFormat = cursor.charFormat();
            // The format stays on the emptied line, which must no longer count as hidden.
            lineFormat.clearProperty(kHiddenTextProperty);
            cursor.setBlockCharFormat(lineFormat);
        }
        // Last run first: with runs at 3 and 8, removing the one at 8 leaves the position 3 valid.
        for (auto run = hidden.rbegin(); run != hidden.rend(); ++run) {
            cursor.setPosition(run->first);
            cursor.setPosition(run->first + run->second, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
}

}  // namespace qor
