/*
 * Keeps lines of text, each with an object pointer, in one vector and offers them as a list, as
 * name=value pairs, as delimited text and as a file. Add applies the sorted and duplicate
 * settings, and bulk input such as AddStrings, SetText, Assign and the delimited setters goes
 * through it line by line. Sort, Find and the name lookup all compare with CompareStrings, so the
 * binary search is right only while items_ is in the order that the current case setting gives.
 * The object pointers are stored and handed back, and nothing here deletes the objects.
 */
#include "platform/rtl/TStringList.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextFile.h"
#include <algorithm>
#include <numeric>

namespace {

// Blanks for the delimited-text rules are all characters up to the space, control characters
// included.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// Brings a result down to -1, 0 or 1, so that CompareStrings can negate it without overflow.
int Sign(int value) { return (value > 0) - (value < 0); }

QString QuotedString(const QString& text, QChar quote) {
    // Doubling comes before the outer quotes are added, which would otherwise be doubled too: a"b
    // becomes "a""b".
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

// Reads a quoted item starting at the opening quote; a doubled quote inside stands for one, and
// an item without its closing quote runs to the end of the text.
QString ExtractQuoted(const QString& text, int& pos, QChar quote) {
    QString item;
    // Skips the opening quote without looking at it; the caller has already seen it at pos.
    ++pos;
    while (pos < text.size()) {
        const int close = text.indexOf(quote, pos);
        if (close < 0) {
            item += QStringView(text).mid(pos);
            pos = text.size();
            break;
        }
        item += QStringView(text).mid(pos, close - pos);
        pos = close + 1;
        // A second quote right behind means the item goes on: from "a""b" the first round takes a
        // and a quote, the second takes b. Otherwise pos is left just behind the closing quote.
        if (pos >= text.size() || text[pos] != quote) break;
        item += quote;
        ++pos;
    }
    return item;
}

}  // namespace

int TStringList::Count() const { return int(items_.size()); }

// Accepts 0 to Count() - 1, so an empty list refuses every index. InsertObject has a check of its
// own because it also takes Count().
void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Guards the methods that put a line at a position the caller picks, which could break the order
// Find searches by.
void TStringList::CheckNotSorted() const {
    if (sorted_) throw Exception(QStringLiteral("Operation not allowed on sorted list"));
}

QString TStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[index].text;
}

void TStringList::SetStrings(int index, const QString& text) {
    CheckNotSorted();
    CheckIndex(index);
    items_[index].text = text;
}

QObject* TStringList::Objects(int index) const {
    CheckIndex(index);
    return items_[index].object;
}

void TStringList::SetObjects(int index, QObject* object) {
    // A sorted list is allowed here, since objects play no part in the order.
    CheckIndex(index);
    items_[index].object = object;
}

int TStringList::CompareStrings(const QString& a, const QString& b) const {
    // Case only decides between lines that are otherwise equal. With case sensitivity on, "a"
    // against "A" gives 0 here, then 1 by character code, negated to -1, so "a" comes first; "B"
    // still follows both.
    const int folded = Sign(QString::compare(a, b, Qt::CaseInsensitive));
    if (!caseSensitive_ || folded != 0) return folded;
    // Same letters, different case: the lower-case letter comes first.
    return -Sign(QString::compare(a, b, Qt::CaseSensitive));
}

void TStringList::InsertItem(int index, const QString& text, QObject* object) {
    // Checks neither range nor order; callers must pass a place from 0 to Count().
    items_.insert(items_.begin() + index, Item{text, object});
}

int TStringList::Add(const QString& text) {
    if (!sorted_) {
        InsertItem(Count(), text, nullptr);
        return Count() - 1;
    }
    int index = 0;
    // Find sets index even when the text is absent, to the place where it belongs. With dupAccept
    // a new line goes in front of its equals: adding b to a, b, b returns 1.
    if (Find(text, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError)
            throw Exception(QStringLiteral("String list does not allow duplicates"));
    }
    InsertItem(index, text, nullptr);
    return index;
}

int TStringList::AddObject(const QString& text, QObject* object) {
    // Add returns an index for a new line and for an ignored duplicate alike, so only the growth
    // of Count tells them apart.
    const int before = Count();
    const int index = Add(text);
    // An ignored duplicate keeps the object it already has.
    if (Count() > before) SetObjects(index, object);
    return index;
}

void TStringList::AddStrings(const TStringList& other) {
    if (&other == this) {
        // Adding to items_ while looping over it would invalidate the loop's iterators, so a copy
        // is read instead.
        const TStringList copy = other;
        AddStrings(copy);
        return;
    }
    for (const Item& item : other.items_) AddObject(item.text, item.object);
}

void TStringList::Insert(int index, const QString& text) { InsertObject(index, text, nullptr); }

void TStringList::InsertObject(int index, const QString& text, QObject* object) {
    CheckNotSorted();
    // An index equal to Count() is valid and appends.
    if (index < 0 || index > Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    InsertItem(index, text, object);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() { items_.clear(); }

void TStringList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[a], items_[b]);
}

void TStringList::Move(int from, int to) {
    if (from == to) return;
    CheckNotSorted();
    CheckIndex(from);
    CheckIndex(to);
    // Copied because Delete destroys the original. The target counts in the finished list: moving
    // 0 to 2 in a, b, c leaves b, c and then gives b, c, a.
    const Item item = items_[from];
    Delete(from);
    InsertItem(to, item.text, item.object);
}

int TStringList::IndexOf(const QString& text) const {
    if (sorted_) {
        int index = 0;
        return Find(text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[i].text, text) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const QObject* object) const {
    // Returns the first line holding this pointer; a null pointer finds the first line without an
    // object.
    for (int i = 0; i < Count(); ++i)
        if (items_[i].object == object) return i;
    return -1;
}

bool TStringList::Find(const QString& text, int& index) const {
    // The first line not before text; with duplicates that is the first of the equal lines.
    int low = 0;
    int high = Count();
    // Lines before low sort before text, and lines from high on do not. Looking for d in a, c, e:
    // middle 1 moves low to 2, middle 2 moves high to 2, so index is 2 and the result is false.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (CompareStrings(items_[middle].text, text) < 0) low = middle + 1;
        else high = middle;
    }
    index = low;
    return low < Count() && CompareStrings(items_[low].text, text) == 0;
}

void TStringList::SortIndexes(const std::function<int(int, int)>& compare) {
    // Sorts positions rather than items, because compare looks lines up in items_, which must stay
    // unchanged until the order is known. For c, a, b the order becomes 1, 2, 0. The stable sort
    // keeps equal lines in their former sequence.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (const int i : order) sorted.push_back(items_[i]);
    items_ = std::move(sorted);
}

void TStringList::Sort() {
    if (sorted_) return;  // already in order
    SortIndexes([this](int a, int b) { return CompareStrings(items_[a].text, items_[b].text); });
}

void TStringList::CustomSort(int (*compare)(const TStringList& list, int a, int b)) {
    // A sorted list stays as it is, because the callback's order could differ from the one Find
    // needs.
    if (sorted_ || !compare) return;
    SortIndexes([this, compare](int a, int b) { return compare(*this, a, b); });
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // Must run before the flag is set, since Sort does nothing on a list marked sorted. Duplicates
    // already present stay; the duplicate rule is applied only in Add.
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    if (sorted_) {
        // The flag is lowered so that Sort does its work: an order made without regard to case may
        // have "A" before "a", which the case-sensitive order reverses.
        sorted_ = false;
        Sort();
        sorted_ = true;
    }
}

QString TStringList::Names(int index) const {
    const QString line = Strings(index);
    // The first separator counts: a=b=c has the name a and the value b=c. A line without one has
    // an empty name and an empty value.
    const int separator = line.indexOf(nameValueSeparator_);
    return separator < 0 ? QString() : line.left(separator);
}

QString TStringList::ValueFromIndex(int index) const {
    // Lets Values pass on the -1 of IndexOfName for an unknown name; an index past the end still
    // raises.
    if (index < 0) return QString();
    const QString line = Strings(index);
    const int separator = line.indexOf(nameValueSeparator_);
    return separator < 0 ? QString() : line.mid(separator + 1);
}

QString TStringList::Values(const QString& name) const { return ValueFromIndex(IndexOfName(name)); }

void TStringList::SetValues(const QString& name, const QString& value) {
    const int index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0) Delete(index);
        return;
    }
    const QString line = name + nameValueSeparator_ + value;
    if (index < 0) {
        Add(line);
    } else if (!sorted_) {
        // Only the text is replaced, so the line keeps its place and its object.
        items_[index].text = line;
    } else {
        // A sorted list cannot change a line in place; the new line goes to its own place.
        QObject* object = items_[index].object;
        // The object had to be fetched before this line removes its item.
        Delete(index);
        AddObject(line, object);
    }
}

int TStringList::IndexOfName(const QString& name) const {
    // Scans from the start even in a sorted list, because the order is that of whole lines, not of
    // names. The first match wins, and a line without a separator never matches.
    for (int i = 0; i < Count(); ++i) {
        const QString& line = items_[i].text;
        const int separator = line.indexOf(nameValueSeparator_);
        if (separator >= 0 && CompareStrings(line.left(separator), name) == 0) return i;
    }
    return -1;
}

bool TStringList::NeedsQuotes(const QString& item, QChar delimiter, QChar quote) const {
    for (const QChar c : item) {
        // A null character forces quotes even with StrictDelimiter, while blanks need them only
        // when SplitDelimited would split there.
        if (c == delimiter || c == quote || c.isNull()) return true;
        if (!strictDelimiter_ && IsBlank(c)) return true;
    }
    return false;
}

QString TStringList::JoinDelimited(QChar delimiter, QChar quote) const {
    // Only a list of one empty line shows it as a quoted empty item; elsewhere an empty item is
    // simply nothing between two delimiters.
    if (Count() == 1 && items_[0].text.isEmpty()) return QString(2, quote);
    QStringList parts;
    parts.reserve(Count());
    for (const Item& item : items_)
        parts << (NeedsQuotes(item.text, delimiter, quote) ? QuotedString(item.text, quote) : item.text);
    return parts.join(delimiter);
}

void TStringList::SplitDelimited(const QString& text, QChar delimiter, QChar quote) {
    Clear();
    const int size = text.size();
    int pos = 0;
    const auto skipBlanks = [&] {
        if (!strictDelimiter_)
            while (pos < size && IsBlank(text[pos])) ++pos;
    };
    skipBlanks();
    // Each round starts on an item's first character or on a delimiter, and moves pos on. In a,,b
    // the second round starts on a comma and adds an empty item.
    while (pos < size) {
        if (text[pos] == quote) {
            Add(ExtractQuoted(text, pos, quote));
        } else {
            const int start = pos;
            while (pos < size && text[pos] != delimiter && (strictDelimiter_ || !IsBlank(text[pos]))) ++pos;
            Add(text.mid(start, pos - start));
        }
        skipBlanks();
        // The delimiter is optional after an item: without StrictDelimiter, a, "b c" d gives a, b
        // c and d.
        if (pos < size && text[pos] == delimiter) {
            if (pos + 1 == size) Add(QString());  // a trailing delimiter ends with an empty item
            ++pos;
            skipBlanks();
        }
    }
}

// Comma and double quote are fixed here whatever Delimiter and QuoteChar say, but StrictDelimiter
// still applies.
QString TStringList::CommaText() const { return JoinDelimited(u',', u'"'); }

void TStringList::SetCommaText(const QString& text) { SplitDelimited(text, u',', u'"'); }

QString TStringList::DelimitedText() const { return JoinDelimited(delimiter_, quoteChar_); }

void TStringList::SetDelimitedText(const QString& text) { SplitDelimited(text, delimiter_, quoteChar_); }

QString TStringList::Text() const {
    QString text;
    for (const Item& item : items_) text += item.text + QStringLiteral("\r\n");
    return text;
}

void TStringList::SetText(const QString& text) {
    Clear();
    const int size = text.size();
    int pos = 0;
    while (pos < size) {
        const int start = pos;
        while (pos < size && text[pos] != u'\r' && text[pos] != u'\n') ++pos;
        // A break at the very end adds no empty line, so the output of Text reads back with the
        // same number of lines.
        Add(text.mid(start, pos - start));
        // Taking a CR and then an LF makes CR LF one break, and either alone one break as well.
        if (pos < size && text[pos] == u'\r') ++pos;
        if (pos < size && text[pos] == u'\n') ++pos;
    }
}

QStringList TStringList::ToQStringList() const {
    QStringList lines;
    lines.reserve(Count());
    for (const Item& item : items_) lines << item.text;
    return lines;
}

void TStringList::Assign(const QStringList& lines) {
    Clear();
    for (const QString& line : lines) Add(line);
}

bool TStringList::LoadFromFile(const QString& path) {
    QString text;
    // A failed read returns before SetText, so the list keeps its lines.
    if (!qor::ReadTextFile(path, text)) return false;
    SetText(text);
    return true;
}

bool TStringList::SaveToFile(const QString& path) const {
    return qor::WriteFileWhole(path, Text().toUtf8());
}
