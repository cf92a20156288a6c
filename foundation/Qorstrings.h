#pragma once
// Cleaning, cutting, joining and reordering of short texts: person names, address parts,
// phone numbers, field lists and file names.
//
// Positions are found case-sensitively unless a function says otherwise; a marker that is
// empty counts as absent. None of these functions keeps state or changes its arguments,
// except strip (a character buffer in place), DeDelimit and the list form of Replace.
#include <QChar>
#include <QString>

class TStringList;

// ---- Cleaning ----------------------------------------------------------------------------
// Removes punctuation and white space (ASCII classes of the C locale), then upper-cases.
QString Scrunch(const QString& text);
QString Despace(const QString& text);
QString Depunctuate(const QString& text);
// Cuts trailing white space of a zero-terminated buffer in place; returns the buffer.
char* strip(char* buffer);
QString Replace(const QString& text, QChar from, QChar to);
// Case-insensitive, and text that a replacement produces is searched again: "ab" by "b" turns
// "aab" into "b". Where that would never end (the replacement holds the text sought, or the
// replacements go on past a bound proportional to the text) the result is that of one
// left-to-right pass instead: each occurrence in the given text replaced once.
QString Replace(const QString& text, const QString& from, const QString& to);
void Replace(TStringList& lines, const QString& from, const QString& to);
// First case-insensitive occurrence removed; unchanged when absent or part is empty.
QString RemoveString(const QString& text, const QString& part);
// RemoveString until nothing changes, so occurrences a removal creates go as well.
QString RemoveAll(const QString& text, const QString& part);
QString Unquote(const QString& text);
QString Parens(const QString& text);
QString BlankDefault(const QString& text, const QString& fallback);

// ---- Cutting at a marker (first occurrence, case-sensitive) -----------------------------
// The "after" family cuts through the marker's first character only, whatever its length.
QString GetBefore(const QString& text, const QString& marker);
QString TruncateFrom(const QString& text, const QString& marker);
QString TruncateAfter(const QString& text, const QString& marker);
QString GetAfter(const QString& text, const QString& marker);
QString RemoveBefore(const QString& text, const QString& marker);
QString ExtractAfter(const QString& text, const QString& marker);  // empty when absent
QString BeforeComma(const QString& text);
// The text after the first comma, without one blank that follows it; empty without a comma.
QString AfterComma(const QString& text);

// ---- Words ---------------------------------------------------------------------------------
// First word = up to and including the first blank.
QString GetFirstWord(const QString& text);
QString RemoveFirstWord(const QString& text);
// Last word = after the last of the word delimiters " .,;:!&+\"/?<>", with any trailing
// delimiters.
QString GetLastWord(const QString& text);
// Everything before the last word, ending with its delimiter; empty when no delimiter
// precedes the last word.
QString RemoveLastWord(const QString& text);

// ---- Names: "Last, First Middle" -----------------------------------------------------------
QString NameLFM(const QString& last, const QString& first, const QString& middle);
QString NameLFM(const QString& last, const QString& suffix, const QString& first,
                const QString& middle);
QString NameFML(const QString& last, const QString& first, const QString& middle);
QString NameFMML(const QString& last, const QString& first, const QString& middle,
                 const QString& maiden);
QString LastName(const QString& fullName);
QString FirstName(const QString& fullName);   // keeps the blank after the word
QString MiddleName(const QString& fullName);

// ---- Splices: trimmed parts, separator only between two non-empty parts ---------------------
QString Splice(const QString& first, const QString& separator, const QString& second);
QString CommaSplice(const QString& first, const QString& second);   // ", "
QString SpaceSplice(const QString& first, const QString& second);   // " "
QString HyphenSplice(const QString& first, const QString& second);  // " - "
// The word once, at the end; never added to a text that is blank without it.
QString Append(const QString& text, const QString& word);

// ---- Other -----------------------------------------------------------------------------------
// Splits at the delimiter's first character with string-list delimited-text rules (quotes keep
// delimiters, blanks also separate) and writes the first six fields; outputs beyond the number
// of fields, and all of them for an empty delimiter, are left as they were.
void DeDelimit(const QString& text, const QString& delimiter, QString& out1, QString& out2,
               QString& out3, QString& out4, QString& out5, QString& out6);
// Empty for 0; "1 day", "2 days", "-2 days".
QString Pluralize(int count, const QString& singular, const QString& plural);
// "(502) 555-1234"; "555-1234" without an area code; empty without exchange and number.
QString ConstructPhone(const QString& areaCode, const QString& exchange, const QString& number);

namespace qor {
// Removes leading and trailing blanks and control characters (everything not above the blank);
// unlike QString::trimmed it leaves other Unicode spaces alone.
QString Trim(const QString& text);
}  // namespace qor
