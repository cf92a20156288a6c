#pragma once
// Rich text kept as RTF: loading and saving a QTextDocument as RTF. What Qt's formats do not
// carry travels as a character property (hidden text) and as document variables
// (RtfDocumentVariables.h). Reading never fails: damaged or truncated RTF gives the text that
// can be read, and text that is not RTF at all is taken as plain text.
#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;

namespace qor {

// Paragraph, tab and picture lengths of the document are pixels at 96 per inch; RTF counts twips.
constexpr double kTwipsPerPixel = 15.0;
// Character property, true on hidden text ("\v"). The text stays in the document and in its
// RTF; views that should not show it look for the property.
constexpr int kHiddenTextProperty = QTextFormat::UserProperty + 0x5254;

// Whether the bytes begin (after blanks) with an RTF group "{\rtf".
bool IsRtf(const QByteArray& bytes);

// Replaces the document's content and variables with the RTF; the RTF's default font becomes
// the document's default family. The undo history is not kept.
void SetDocumentRtf(QTextDocument& document, const QByteArray& rtf);
// Inserts the RTF at the cursor, leaving the rest of the document; its variables are added to
// the document's.
void InsertRtf(QTextCursor& cursor, const QByteArray& rtf);

// The whole document as RTF: 7-bit text, with "\'hh" escapes for Windows-1252 and "\uN" for
// every other character.
QByteArray DocumentRtf(const QTextDocument& document);
// The cursor's selection as RTF, with the document's variables.
QByteArray SelectionRtf(const QTextCursor& cursor);

// RTF kept as text (a memo field) back as bytes: Windows-1252 characters as they are, any
// other character as a "\uN" escape, so that nothing is lost.
QByteArray RtfBytesOfText(const QString& text);
// RTF bytes as text for a memo field; the writer's 7-bit RTF comes back unchanged.
QString RtfText(const QByteArray& rtf);

}  // namespace qor
