/*
 * Cleans, cuts and joins short texts, and builds or takes apart person names and phone numbers
 * from those steps. Private helpers carry the core work: one filters characters, one finds a
 * marker, one locates the last word, and the public functions turn the resulting position into a
 * cut. Name builders go through Splice, which drops blank parts with their separators, while name
 * readers test for a comma to pick the word order and then use the word functions. No function
 * depends on an earlier call.
 */
#include "foundation/Qorstrings.h"

#include "platform/rtl/TStringList.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Only ASCII is classified, as the C locale does; letters of other scripts and their
// punctuation are kept as they are.
bool IsAsciiPunct(QChar c) {
    // The range test must come first: the cast keeps only the low byte, so U+0421 would be
    // classified as 0x21, the exclamation mark, and be removed.
    return c.unicode() < 128 && std::ispunct(static_cast<unsigned char>(c.unicode()));
}

bool IsAsciiSpace(QChar c) {
    return c.unicode() < 128 && std::isspace(static_cast<unsigned char>(c.unicode()));
}

template <typename Predicate>
QString RemoveWhere(const QString& text, Predicate drop) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!drop(c)) kept.append(c);
    }
    return kept;
}

// 0-based index of the marker, -1 when absent; an empty marker is never found.
qsizetype Find(const QString& text, const QString& marker) {
    // indexOf reports an empty marker at 0, which would make GetBefore return nothing; treated as
    // absent, it leaves the text whole.
    if (marker.isEmpty()) return -1;
    return text.indexOf(marker, 0, Qt::CaseSensitive);
}

bool IsWordDelimiter(QChar c) {
    static const QString delimiters = QStringLiteral(" .,;:!&+\"/?<>");
    return delimiters.contains(c);
}

// 1-based position of the delimiter before the last word, 0 when none precedes it.
qsizetype DelimiterBeforeLastWord(const QString& text) {
    // i is the length of the part not yet scanned, so it doubles as the cut position. For "John
    // Smith" it starts at 10 and stops at 5, just behind the blank: left(5) is "John " and mid(5)
    // is "Smith". Delimiters at the very end are stepped over first, so "John Smith." also gives
    // 5.
    qsizetype i = text.size();
    while (i >= 1 && IsWordDelimiter(text.at(i - 1))) --i;
    while (i >= 1 && !IsWordDelimiter(text.at(i - 1))) --i;
    return i;
}

}  // namespace

namespace qor {

QString Trim(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= ' ') ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ') --end;
    // For a text of blanks only, start has met end and the result is empty.
    return text.mid(start, end - start);
}

}  // namespace qor

// ---- Cleaning ----------------------------------------------------------------------------------

QString Scrunch(const QString& text) {
    // "O'Neil, Pat" becomes "ONEILPAT", so spellings that differ only in case, blanks or ASCII
    // punctuation compare equal.
    return RemoveWhere(text, [](QChar c) { return IsAsciiPunct(c) || IsAsciiSpace(c); }).toUpper();
}

QString Despace(const QString& text) {
    return RemoveWhere(text, IsAsciiSpace);
}

QString Depunctuate(const QString& text) {
    return RemoveWhere(text, IsAsciiPunct);
}

char* strip(char* buffer) {
    if (buffer == nullptr) return buffer;
    size_t length = std::strlen(buffer);
    // isspace is undefined for negative values, which a plain char above 127 can have, hence the
    // cast. The length test stops a buffer of white space only at its start.
    while (length > 0 && std::isspace(static_cast<unsigned char>(buffer[length - 1]))) {
        buffer[--length] = '\0';
    }
    return buffer;
}

QString Replace(const QString& text, QChar from, QChar to) {
    QString result = text;
    // The non-const loop detaches the copy, so the caller's text stays as it was. Unlike the
    // string overloads, this one compares case-sensitively.
    for (QChar& c : result) {
        if (c == from) c = to;
    }
    return result;
}

namespace {

// Searches the given text and never the output, so inserted text cannot match again: "ab" by "b"
// turns "aab" into "ab". The text sought must not be empty, because done would then stop advancing
// and the loop would not end; Replace checks this before calling.
QString ReplaceInOnePass(const QString& text, const QString& from, const QString& to) {
    QString result;
    // Start of the part of the text not yet copied to the result.
    qsizetype done = 0;
    for (qsizetype hit = text.indexOf(from, 0, Qt::CaseInsensitive); hit >= 0;
         hit = text.indexOf(from, done, Qt::CaseInsensitive)) {
        result += QStringView(text).mid(done, hit - done);
        result += to;
        done = hit + from.size();
    }
    result += QStringView(text).mid(done);
    return result;
}

// Replacements a rescan may make per character of the text before it counts as endless.
constexpr qsizetype kRescanReplacementsPerCharacter = 64;

}  // namespace

QString Replace(const QString& text, const QString& from, const QString& to) {
    if (from.isEmpty()) return text;
    // With "a" by "aa" every replacement brings a new hit, so rescanning could not end.
    if (to.contains(from, Qt::CaseInsensitive)) return ReplaceInOnePass(text, from, to);
    const qsizetype limit = kRescanReplacementsPerCharacter * (text.size() + 1);
    QString result = text;
    // With "ab" by "b", the hit at 1 turns "aab" into "ab"; the search resumes at 1 - 2 + 1 = 0
    // and finds the occurrence formed by old and new text, leaving "b".
    qsizetype replacements = 0;
    // Restarting from the first character finds the same hit as going on from the last start
    // that can reach into the new text: everything before it held no occurrence.
    for (qsizetype hit = result.indexOf(from, 0, Qt::CaseInsensitive); hit >= 0;
         hit = result.indexOf(from, std::max<qsizetype>(0, hit - from.size() + 1), Qt::CaseInsensitive)) {
        // A replacement can breed hits without containing the text sought: "ab" by "bbaa" turns
        // "aab" into "abbaa" and then "bbaabaa", which holds "aab" again. The fallback starts from
        // the original text, so the partial result is discarded.
        if (++replacements > limit) return ReplaceInOnePass(text, from, to);
        result.replace(hit, from.size(), to);
    }
    return result;
}

void Replace(TStringList& lines, const QString& from, const QString& to) {
    // Each line is handled alone, so an occurrence that spans two lines is not found.
    for (int i = 0; i < lines.Count(); ++i) {
        lines.SetStrings(i, Replace(lines.Strings(i), from, to));
    }
}

QString RemoveString(const QString& text, const QString& part) {
    if (part.isEmpty()) return text;
    const qsizetype hit = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (hit < 0) return text;
    QString result = text;
    return result.remove(hit, part.size());
}

// Ends because each removal shortens the text, and an empty part changes nothing on the first try.
// "aabb" without "ab" becomes "ab", then empty.
QString RemoveAll(const QString& text, const QString& part) {
    QString current = text;
    for (QString next = RemoveString(current, part); next != current;
         next = RemoveString(current, part)) {
        current = next;
    }
    return current;
}

QString Unquote(const QString& text) {
    // Takes off one pair only. A lone quote passes both tests and gives an empty text, as mid(1,
    // -1) means everything from position 1.
    if (text.startsWith('"') && text.endsWith('"')) return text.mid(1, text.size() - 2);
    return text;
}

QString Parens(const QString& text) {
    return text.isEmpty() ? QString() : "(" + text + ")";
}

QString BlankDefault(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// ---- Cutting at a marker -------------------------------------------------------------------

QString GetBefore(const QString& text, const QString& marker) {
    const qsizetype hit = Find(text, marker);
    return hit < 0 ? text : text.left(hit);
}

QString TruncateFrom(const QString& text, const QString& marker) {
    return GetBefore(text, marker);
}

QString TruncateAfter(const QString& text, const QString& marker) {
    const qsizetype hit = Find(text, marker);
    // The + 1 keeps one character of the marker: cutting "Smith, Pat" at ", " gives "Smith,",
    // while GetAfter gives " Pat" with the marker's blank still in front.
    return hit < 0 ? text : text.left(hit + 1);
}

QString GetAfter(const QString& text, const QString& marker) {
    const qsizetype hit = Find(text, marker);
    return hit < 0 ? text : text.mid(hit + 1);
}

QString RemoveBefore(const QString& text, const QString& marker) {
    return GetAfter(text, marker);
}

QString ExtractAfter(const QString& text, const QString& marker) {
    const qsizetype hit = Find(text, marker);
    return hit < 0 ? QString() : text.mid(hit + 1);
}

QString BeforeComma(const QString& text) {
    return GetBefore(text, QStringLiteral(","));
}

// "Springfield,IL" as well as "Springfield, IL": the blank after the comma is optional.
QString AfterComma(const QString& text) {
    const qsizetype hit = Find(text, QStringLiteral(","));
    if (hit < 0) return QString();
    // The bounds test comes before the character access, since the comma may be the last
    // character. Only one blank is skipped, so a second one stays in the result.
    const qsizetype start = hit + 1 < text.size() && text[hit + 1] == u' ' ? hit + 2 : hit + 1;
    return text.mid(start);
}

// ---- Words ---------------------------------------------------------------------------------

QString GetFirstWord(const QString& text) {
    // A blank is the only separator here, so a text that starts with one has just that blank as
    // its first word.
    const qsizetype blank = text.indexOf(' ');
    return blank < 0 ? text : text.left(blank + 1);
}

QString RemoveFirstWord(const QString& text) {
    // The first word is a prefix of the text, so the search for its first occurrence hits position
    // 0 and cannot remove a later repeat.
    return RemoveString(text, GetFirstWord(text));
}

QString GetLastWord(const QString& text) {
    // Cuts at the same position as RemoveLastWord, so the two results joined give back the whole
    // text.
    const qsizetype delimiter = DelimiterBeforeLastWord(text);
    return delimiter >= 1 ? text.mid(delimiter) : text;
}

QString RemoveLastWord(const QString& text) {
    const qsizetype delimiter = DelimiterBeforeLastWord(text);
    return delimiter >= 1 ? text.left(delimiter) : QString();
}

// ---- Names ---------------------------------------------------------------------------------

QString NameLFM(const QString& last, const QString& first, const QString& middle) {
    // Without first and middle name the comma disappears as well, leaving just the last name.
    return CommaSplice(last, SpaceSplice(first, middle));
}

QString NameLFM(const QString& last, const QString& suffix, const QString& first,
                const QString& middle) {
    // "Smith", "Jr.", "Pat", "Q" gives "Smith, Jr., Pat Q".
    return CommaSplice(CommaSplice(last, suffix), SpaceSplice(first, middle));
}

QString NameFML(const QString& last, const QString& first, const QString& middle) {
    return SpaceSplice(SpaceSplice(first, middle), last);
}

QString NameFMML(const QString& last, const QString& first, const QString& middle,
                 const QString& maiden) {
    // Tested before the parentheses are added; otherwise a missing maiden name would show as "()".
    const QString maidenPart = maiden.isEmpty() ? QString() : "(" + LastName(maiden) + ")";
    return SpaceSplice(SpaceSplice(SpaceSplice(first, middle), maidenPart), last);
}

QString LastName(const QString& fullName) {
    // A comma means the last name stands first. Only the last word before it is returned, so "Van
    // Dyke, Ann" gives "Dyke".
    if (fullName.contains(',')) return GetLastWord(BeforeComma(fullName));
    return GetLastWord(fullName);
}

QString FirstName(const QString& fullName) {
    // Relies on AfterComma dropping the blank: with it, the first word of " Pat Q" would be the
    // blank alone.
    if (fullName.contains(',')) return GetFirstWord(AfterComma(fullName));
    return GetFirstWord(fullName);
}

QString MiddleName(const QString& fullName) {
    if (fullName.contains(',')) return RemoveFirstWord(AfterComma(fullName));
    // "Pat Quinn Smith" is cut to "Pat Quinn " and then to "Quinn ", with the blank kept; "Pat
    // Smith" leaves nothing.
    return RemoveFirstWord(RemoveLastWord(fullName));
}

// ---- Splices -------------------------------------------------------------------------------

QString Splice(const QString& first, const QString& separator, const QString& second) {
    // Trimming comes before the emptiness tests, so a part made of blanks counts as missing and
    // brings no separator. The separator itself is used untrimmed.
    const QString a = qor::Trim(first);
    const QString b = qor::Trim(second);
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + separator + b;
}

QString CommaSplice(const QString& first, const QString& second) {
    return Splice(first, QStringLiteral(", "), second);
}

QString SpaceSplice(const QString& first, const QString& second) {
    return Splice(first, QStringLiteral(" "), second);
}

QString HyphenSplice(const QString& first, const QString& second) {
    return Splice(first, QStringLiteral(" - "), second);
}

QString Append(const QString& text, const QString& word) {
    // Taking the word out first moves it to the end: "red blue" with "Red" becomes " blue" and
    // then "blue Red".
    const QString remainder = RemoveString(text, word);
    if (qor::Trim(remainder).isEmpty()) return remainder;
    return SpaceSplice(remainder, word);
}

// ---- Other ---------------------------------------------------------------------------------

void DeDelimit(const QString& text, const QString& delimiter, QString& out1, QString& out2,
               QString& out3, QString& out4, QString& out5, QString& out6) {
    if (delimiter.isEmpty()) return;
    TStringList fields;
    fields.SetDelimiter(delimiter.at(0));
    fields.SetDelimitedText(text);
    // Pointers to the caller's strings let the loop assign by index and stop at whichever is
    // smaller, six or the number of fields.
    QString* outputs[] = {&out1, &out2, &out3, &out4, &out5, &out6};
    for (int i = 0; i < 6 && i < fields.Count(); ++i) *outputs[i] = fields.Strings(i);
}

QString Pluralize(int count, const QString& singular, const QString& plural) {
    if (count == 0) return QString();
    return QString::number(count) + " " + (count == 1 ? singular : plural);
}

QString ConstructPhone(const QString& areaCode, const QString& exchange, const QString& number) {
    const QString local = Splice(exchange, QStringLiteral("-"), number);
    // The area code is trimmed only for this test and is inserted as given. An area code alone
    // yields an empty text.
    if (qor::Trim(areaCode).isEmpty() || local.isEmpty()) return local;
    return "(" + areaCode + ") " + local;
}
