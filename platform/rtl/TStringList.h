#pragma once
// A list of text lines with the string-list rules the system relies on: sorted lists,
// duplicate handling, objects per line, name=value pairs, comma and delimited text.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum TDuplicates : int { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;

    int Count() const;
    QString operator[](int index) const { return Strings(index); }
    QString Strings(int index) const;
    void SetStrings(int index, const QString& text);
    QObject* Objects(int index) const;
    void SetObjects(int index, QObject* object);

    // Add returns the index of the line; in a sorted list that is its sorted place. With
    // dupIgnore an existing line's index comes back; dupError raises Exception.
    virtual int Add(const QString& text);
    int AddObject(const QString& text, QObject* object);
    void AddStrings(const TStringList& other);
    void Insert(int index, const QString& text);        // raises Exception on a sorted list
    void InsertObject(int index, const QString& text, QObject* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    int IndexOf(const QString& text) const;             // -1 when absent; honours CaseSensitive
    int IndexOfObject(const QObject* object) const;
    bool Find(const QString& text, int& index) const;   // binary search of a sorted list
    void Sort();
    void CustomSort(int (*compare)(const TStringList& list, int a, int b));

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);

    // name=value lines
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);  // empty value deletes the line
    int IndexOfName(const QString& name) const;
    QChar NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(QChar separator) { nameValueSeparator_ = separator; }

    // CommaText and DelimitedText: items split at the delimiter (and at blanks unless
    // StrictDelimiter), items in QuoteChar keep delimiters and blanks, doubled quotes
    // inside quotes stand for one. Writing quotes items that need it.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QChar Delimiter() const { return delimiter_; }
    void SetDelimiter(QChar delimiter) { delimiter_ = delimiter; }
    QChar QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(QChar quote) { quoteChar_ = quote; }
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool strict) { strictDelimiter_ = strict; }

    // Lines joined with CR LF after every line; setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);
    QStringList ToQStringList() const;
    void Assign(const QStringList& lines);

    // Files are read as UTF-8, else Windows-1252 (a byte-order mark is dropped); written as
    // UTF-8 with CR LF, replacing the old file only once the new one is complete.
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path) const;

private:
    struct Item { QString text; QObject* object = nullptr; };
    // Without regard to case unless CaseSensitive; case-sensitive order puts a lower-case
    // letter before its capital, as the Windows comparison does.
    int CompareStrings(const QString& a, const QString& b) const;
    void CheckIndex(int index) const;
    void CheckNotSorted() const;
    void InsertItem(int index, const QString& text, QObject* object);
    void SortIndexes(const std::function<int(int, int)>& compare);
    QString JoinDelimited(QChar delimiter, QChar quote) const;
    void SplitDelimited(const QString& text, QChar delimiter, QChar quote);
    bool NeedsQuotes(const QString& item, QChar delimiter, QChar quote) const;
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    bool strictDelimiter_ = false;
    TDuplicates duplicates_ = dupIgnore;
    QChar delimiter_ = ',';
    QChar quoteChar_ = '"';
    QChar nameValueSeparator_ = '=';
};
