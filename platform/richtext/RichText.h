#pragma once
// Rich text kept as RTF: loading and saving a QTextDocument as RTF. What Qt's formats do not
// carry travels as a character property (hidden text) and as document variables
// (RtfDocumentVariables.h). Reading never fails: damaged or truncated RTF gives the text that
// can be read, and text that is not RTF at all is taken as plain text.
#include <QByteArray>
#include <QList>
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
// Character property, true on a marker: hidden text that a program put there to find again
// ("\qormarker", a word other readers ignore, as RTF readers ignore words they do not know).
constexpr int kMarkerTextProperty = QTextFormat::UserProperty + 0x5750;

// What the document does not model is kept as the RTF it was read from and written back
// unchanged: a run carrying kOpaqueRtfProperty (the bytes) stands for them; adjacent characters
// of one part share its kOpaqueRtfIdProperty, so the bytes are written once. A part with
// nothing to show (a header, a footnote's text) is one object character of kOpaqueObjectType,
// which takes no room; a picture that cannot be drawn keeps its size as an empty image.
constexpr int kOpaqueRtfProperty = QTextFormat::UserProperty + 0x5255;
constexpr int kOpaqueRtfIdProperty = QTextFormat::UserProperty + 0x5256;
constexpr int kOpaqueObjectType = QTextFormat::UserObject + 0x5254;
// The result text of a field carries the field's modifiers and instruction group ("\fldlock
// {\*\fldinst ...}") and the field's number, so that it is written back as the same field.
constexpr int kFieldInstructionProperty = QTextFormat::UserProperty + 0x5257;
constexpr int kFieldIdProperty = QTextFormat::UserProperty + 0x5258;
// A table is shown as tabs: the tab that ends a cell carries kTableCellProperty, and the
// paragraph that ends a row carries the row's definition ("\trowd ... \cellx...").
constexpr int kTableCellProperty = QTextFormat::UserProperty + 0x5259;
constexpr int kTableRowProperty = QTextFormat::UserProperty + 0x525A;

// Groups of the RTF's document area the document does not model (style sheet, information,
// list tables, headers and footers ahead of the text), kept to be written back as they came.
QList<QByteArray> DocumentHeaderParts(const QTextDocument& document);
void SetDocumentHeaderParts(QTextDocument& document, const QList<QByteArray>& parts);

// Hidden text is left out of every view and print unless this debugging switch shows it.
bool ShowHiddenText();
void SetShowHiddenText(bool show);
// Removes the hidden text from the document, for a copy that is to be shown or printed.
void RemoveHiddenText(QTextDocument& document);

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
