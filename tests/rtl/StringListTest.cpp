/*
 * Pins down TStringList as a line container, as delimited text, as a sorted list, as name=value
 * pairs and as a text file. Much of it is table driven: a case gives the input and the settings, a
 * fresh list is configured first and then filled, and the resulting lines are compared as a
 * QStringList. The settings come first because they govern how text is split and how lines are
 * added. Several tests also check that a call which fails leaves the lines as they were.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "support/TempFolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList Lines(const TStringList& list) { return list.ToQStringList(); }

TStringList ListOf(const QStringList& lines) {
    TStringList list;
    list.Assign(lines);
    return list;
}

struct SplitCase {
    const char* text;
    QChar delimiter;
    bool strict;
    QStringList expected;
};

TEST(StringListDelimited, SplitsByTheQuotingAndBlankRules) {
    // Without strict mode blanks and tabs separate items just as the delimiter does, and those
    // around an item are dropped; strict mode keeps them as content. A delimiter at the end adds
    // an empty last item, so "a," gives two. Empty text gives no items but a pair of quotes gives
    // one empty item. A closing quote ends its item even with no delimiter after it, and an
    // unclosed one runs to the end of the text, commas included.
    const SplitCase cases[] = {
        {"a,b,c", ',', false, {"a", "b", "c"}},
        {"a b,c", ',', false, {"a", "b", "c"}},
        {"a b,c", ',', true, {"a b", "c"}},
        {"  a  ,  b  ", ',', false, {"a", "b"}},
        {"  a  ,  b  ", ',', true, {"  a  ", "  b  "}},
        {"\"a b\",c", ',', false, {"a b", "c"}},
        {"\"a,b\",c", ',', false, {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", ',', false, {"say \"hi\"", "x"}},
        {"\"\"\"\"", ',', false, {"\""}},
        {"a,,b", ',', false, {"a", "", "b"}},
        {"a,\"\",b", ',', false, {"a", "", "b"}},
        {"a,", ',', false, {"a", ""}},
        {",a", ',', false, {"", "a"}},
        {",", ',', false, {"", ""}},
        {"\"\"", ',', false, {""}},
        {"", ',', false, {}},
        {"   ", ',', false, {}},
        {"\"ab\"cd,e", ',', false, {"ab", "cd", "e"}},
        {"\"unterminated,x", ',', false, {"unterminated,x"}},
        {"a\tb", ',', false, {"a", "b"}},
        {"a;b c;\"d;e\"", ';', false, {"a", "b", "c", "d;e"}},
        {"x y;\"p;q\";", ';', true, {"x y", "p;q", ""}},
        {"a,b", ';', false, {"a,b"}},
    };
    for (const SplitCase& c : cases) {
        TStringList list;
        list.SetDelimiter(c.delimiter);
        list.SetStrictDelimiter(c.strict);
        list.SetDelimitedText(QString::fromUtf8(c.text));
        EXPECT_EQ(Lines(list), c.expected) << c.text << " strict " << c.strict;
    }
}

struct JoinCase {
    QStringList lines;
    bool strict;
    const char* expected;
};

TEST(StringListDelimited, QuotesOnlyItemsThatNeedIt) {
    // A single empty line is written as a pair of quotes, because plain empty text already means
    // an empty list. Two empty lines need no quotes, since the delimiter between them shows that
    // they exist. In strict mode a blank needs no quoting, but the delimiter itself still does.
    const JoinCase cases[] = {
        {{"a", "b"}, false, "a,b"},
        {{"a b", "c"}, false, "\"a b\",c"},
        {{"a b", "c"}, true, "a b,c"},
        {{"a,b"}, true, "\"a,b\""},
        {{"say \"hi\""}, false, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, false, "\"tab\there\""},
        {{"a", "", "b"}, false, "a,,b"},
        {{""}, false, "\"\""},
        {{}, false, ""},
        {{"", ""}, false, ","},
    };
    for (const JoinCase& c : cases) {
        TStringList list = ListOf(c.lines);
        list.SetStrictDelimiter(c.strict);
        EXPECT_EQ(list.DelimitedText(), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(StringListDelimited, WhatIsWrittenReadsBackTheSame) {
    // The samples gather the lines that are easily lost: blanks at either end, quotes, a trailing
    // empty line, and a list of one empty line. The semicolon in the last sample is the delimiter
    // used below, so it has to be quoted.
    const QStringList samples[] = {
        {"plain", "two words", " lead", "trail ", "com,ma", "quo\"te", ""},
        {""},
        {"", ""},
        {"a", ""},
        {"semi;colon", "\"\"", "x"},
    };
    for (const bool strict : {false, true}) {
        for (const QStringList& lines : samples) {
            TStringList written = ListOf(lines);
            written.SetStrictDelimiter(strict);
            written.SetDelimiter(';');
            TStringList read;
            read.SetStrictDelimiter(strict);
            read.SetDelimiter(';');
            read.SetDelimitedText(written.DelimitedText());
            EXPECT_EQ(Lines(read), lines) << written.DelimitedText().toStdString();
        }
    }
}

TEST(StringListDelimited, CommaTextUsesCommaAndQuoteWhateverTheDelimiter) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetCommaText("a;b,\"c d\"");
    EXPECT_EQ(Lines(list), (QStringList{"a;b", "c d"}));
    // CommaText quotes with the double quote although QuoteChar is now an apostrophe, and it
    // leaves a;b bare because a semicolon means nothing to it. DelimitedText follows the list's
    // own settings and therefore quotes both items.
    EXPECT_EQ(list.CommaText(), "a;b,\"c d\"");
    EXPECT_EQ(list.Delimiter(), ';');
    EXPECT_EQ(list.QuoteChar(), '\'');
    EXPECT_EQ(list.DelimitedText(), "'a;b';'c d'");
}

struct DuplicatesCase {
    TDuplicates duplicates;
    bool caseSensitive;
    QStringList expected;  // after adding b, a, B, c, a
    bool raises;
};

TEST(StringListSorted, AddsInOrderWithTheDuplicatesRule) {
    // With dupError and case ignored, B collides with b, the loop stops there and c is not added.
    // With case observed, B is a different line and it is the second a that raises. An accepted
    // duplicate goes in ahead of its equal, so B stands before b; in the case-sensitive order the
    // lower-case b comes first.
    const DuplicatesCase cases[] = {
        {dupIgnore, false, {"a", "b", "c"}, false},
        {dupAccept, false, {"a", "a", "B", "b", "c"}, false},
        {dupError, false, {"a", "b"}, true},
        {dupIgnore, true, {"a", "b", "B", "c"}, false},
        {dupError, true, {"a", "b", "B", "c"}, true},
    };
    for (const DuplicatesCase& c : cases) {
        TStringList list;
        // The list is sorted while still empty, because the duplicates rule takes effect only on a
        // sorted list.
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        list.SetCaseSensitive(c.caseSensitive);
        bool raised = false;
        try {
            for (const char* text : {"b", "a", "B", "c", "a"}) list.Add(text);
        } catch (const Exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raises) << int(c.duplicates) << c.caseSensitive;
        EXPECT_EQ(Lines(list), c.expected) << int(c.duplicates) << c.caseSensitive;
    }
}

TEST(StringListSorted, IgnoredDuplicateReturnsTheExistingIndexAndKeepsItsObject) {
    QObject first, second;
    TStringList list;
    list.SetSorted(true);
    list.AddObject("beta", &first);
    list.Add("alpha");
    // The result 1 is where beta already stands, as alpha sorts ahead of it. The second object is
    // dropped along with the ignored line.
    EXPECT_EQ(list.AddObject("BETA", &second), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Objects(1), &first);
}

TEST(StringListSorted, UnsortedListAcceptsEveryDuplicate) {
    TStringList list;
    list.SetDuplicates(dupError);
    list.Add("x");
    list.Add("x");
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringListSorted, FindIgnoresCaseByDefault) {
    TStringList list;
    list.SetSorted(true);
    for (const char* name : {"delta", "Alpha", "charlie", "Bravo"}) list.Add(name);
    EXPECT_EQ(Lines(list), (QStringList{"Alpha", "Bravo", "charlie", "delta"}));

    int index = -1;
    EXPECT_TRUE(list.Find("CHARLIE", index));
    EXPECT_EQ(index, 2);
    // On a miss Find still sets the index to the insertion point: "bz" belongs between Bravo at 1
    // and charlie at 2, so it gives 2. "zulu" belongs after the last line and gives 4, the count.
    EXPECT_FALSE(list.Find("bz", index));
    EXPECT_EQ(index, 2);  // where it would go
    EXPECT_FALSE(list.Find("zulu", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(list.IndexOf("bravo"), 1);
    EXPECT_EQ(list.IndexOf("echo"), -1);

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("bravo"), -1);
    EXPECT_EQ(list.IndexOf("Bravo"), 1);
}

TEST(StringListSorted, SortingKeepsObjectsWithTheirLines) {
    QObject one, two, three;
    TStringList list;
    list.AddObject("gamma", &three);
    list.AddObject("alpha", &one);
    list.AddObject("Beta", &two);
    EXPECT_EQ(list.IndexOf("ALPHA"), 1);  // linear search while unsorted
    // Turning sorting on reorders the lines already present, and their objects must move with
    // them: three goes from index 0 to 2 together with gamma.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (QStringList{"alpha", "Beta", "gamma"}));
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(list.Objects(1), &two);
    EXPECT_EQ(list.IndexOfObject(&three), 2);
}

TEST(StringListSorted, ChangesThatWouldBreakTheOrderRaise) {
    TStringList list = ListOf({"b", "a"});
    // Sorting turns b, a into a, b. From here a caller may not choose positions, so inserting,
    // overwriting and moving all raise and leave the order intact.
    list.SetSorted(true);
    EXPECT_THROW(list.Insert(0, "z"), Exception);
    EXPECT_THROW(list.SetStrings(0, "z"), Exception);
    EXPECT_THROW(list.Move(0, 1), Exception);
    EXPECT_EQ(Lines(list), (QStringList{"a", "b"}));
}

TEST(StringList, IndexOutOfBoundsRaises) {
    TStringList list = ListOf({"a"});
    EXPECT_THROW(list.Strings(1), Exception);
    EXPECT_THROW(list.Strings(-1), Exception);
    EXPECT_THROW(list.Delete(1), Exception);
    EXPECT_THROW(list.Objects(2), Exception);
    // An insert may go one past the last line, which appends, so index 1 is allowed in a list of
    // one while 2 raises.
    EXPECT_THROW(list.Insert(2, "x"), Exception);
    list.Insert(1, "b");
    list.Move(1, 0);
    list.Exchange(0, 1);
    EXPECT_EQ(Lines(list), (QStringList{"a", "b"}));
}

TEST(StringListValues, NamesAndValuesIgnoreCase) {
    TStringList list = ListOf({"Path=C:/data", "no separator", "Empty=", "Formula=a=b", "=nameless"});
    EXPECT_EQ(list.Names(0), "Path");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.ValueFromIndex(1), "");
    // An index of -1 gives an empty value here, whereas Strings(-1) raises. The result of a failed
    // IndexOfName can therefore be passed straight in.
    EXPECT_EQ(list.ValueFromIndex(-1), "");
    EXPECT_EQ(list.Values("PATH"), "C:/data");
    EXPECT_EQ(list.Values("formula"), "a=b");
    EXPECT_EQ(list.Values("Empty"), "");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.IndexOfName("empty"), 2);
    // "=nameless" has a separator and an empty name, so it is found under "". "no separator" also
    // reports an empty name, yet the search passes over it because it is not a pair.
    EXPECT_EQ(list.IndexOfName(""), 4);
    EXPECT_EQ(list.IndexOfName("no separator"), -1);
}

TEST(StringListValues, SetValuesAddsReplacesAndDeletes) {
    TStringList list = ListOf({"a=1", "b=2"});
    // Replacing a value rewrites the whole line with the caller's spelling, so b=2 becomes B=20.
    list.SetValues("B", "20");
    list.SetValues("c", "3");
    EXPECT_EQ(Lines(list), (QStringList{"a=1", "B=20", "c=3"}));
    // Setting an empty value deletes the line, and for a name that is not there it does nothing.
    list.SetValues("A", "");
    list.SetValues("missing", "");
    EXPECT_EQ(Lines(list), (QStringList{"B=20", "c=3"}));

    TStringList sorted = ListOf({"m=1", "x=2"});
    sorted.SetSorted(true);
    // SetStrings raises on a sorted list, but SetValues must still work and place the line by
    // order: a=0 comes in first.
    sorted.SetValues("m", "9");
    sorted.SetValues("a", "0");
    EXPECT_EQ(Lines(sorted), (QStringList{"a=0", "m=9", "x=2"}));

    list.SetNameValueSeparator(':');
    list.Add("key:value");
    EXPECT_EQ(list.Values("KEY"), "value");
}

TEST(StringListText, EndsEveryLineWithCrLfAndSplitsAtAnyLineEnd) {
    EXPECT_EQ(ListOf({"a", "b"}).Text(), "a\r\nb\r\n");
    EXPECT_EQ(ListOf({}).Text(), "");
    // CR LF counts as one line end, but LF CR counts as two and gives two empty lines. A line end
    // closes its line without opening another, so "a\r\n" is one line and it takes a second CR LF
    // to add an empty one.
    const std::pair<const char*, QStringList> cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n\r", {"", ""}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        TStringList list;
        list.SetText(text);
        EXPECT_EQ(Lines(list), expected) << QString(text).toUtf8().toHex().toStdString();
    }
}

TEST(StringListFiles, ReadsUtf8OrWindows1252AndWritesUtf8WithCrLf) {
    const qor::test::TempFolder folder;
    // The leading EF BB BF is the UTF-8 byte order mark and must not show up in the first line.
    // The literal is split after it because the C of "Caf" is a hex digit and would extend the
    // escape.
    folder.Write("utf8.txt", "\xEF\xBB\xBF" "Caf\xC3\xA9\nNa\xC3\xAFve");
    folder.Write("ansi.txt", "Caf\xE9\r\n\x80 5\r\n");

    TStringList list;
    ASSERT_TRUE(list.LoadFromFile(folder.File("utf8.txt")));
    EXPECT_EQ(Lines(list), (QStringList{QString::fromUtf8("Café"), QString::fromUtf8("Naïve")}));
    ASSERT_TRUE(list.LoadFromFile(folder.File("ansi.txt")));
    EXPECT_EQ(Lines(list), (QStringList{QString::fromUtf8("Café"), QString::fromUtf8("€ 5")}));

    ASSERT_TRUE(list.SaveToFile(folder.File("out.txt")));
    EXPECT_EQ(folder.Read("out.txt"), QByteArray("Caf\xC3\xA9\r\n\xE2\x82\xAC 5\r\n"));
    // A load that fails reports false and keeps the two lines loaded before.
    EXPECT_FALSE(list.LoadFromFile(folder.File("missing.txt")));
    EXPECT_EQ(list.Count(), 2);
}

}  // namespace
