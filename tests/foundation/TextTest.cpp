// Text utilities: splices, names, cutting at markers, words, replacing and cleaning.
#include "foundation/Qorstrings.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

// Pins the text helpers by example, mostly as tables of inputs and expected results. The Splice
// rows run as a parameterised suite, so each row is a test of its own; the other tables run in a
// loop inside one test, and the text streamed after the check names the failing row. Most helpers
// return a new text, but Replace on a list, strip and DeDelimit change what the caller passes in.
// The tests share no state, so their order is free.
struct SpliceCase {
    QString first, separator, second, expected;
};

class SpliceRule : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(SpliceRule, TrimsBothPartsAndSeparatesOnlyNonEmptyOnes) {
    const SpliceCase& c = GetParam();
    EXPECT_EQ(Splice(c.first, c.separator, c.second), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpliceRule, ::testing::Values(
    SpliceCase{"a", "->", "b", "a->b"},
    SpliceCase{"  Smith ", ", ", "", "Smith"},
    SpliceCase{"", ", ", "John", "John"},
    SpliceCase{"   ", ", ", "\t", ""},
    SpliceCase{"\x01" "a\r\n", " ", " b ", "a b"},      // control characters are trimmed too
    SpliceCase{"a", " - ", "b", "a - b"},
    SpliceCase{"a", "", "b", "ab"},
    SpliceCase{" a ", "  ", " b ", "a  b"}));          // the separator itself is not trimmed

TEST(TextSplice, FixedSeparatorMembers) {
    EXPECT_EQ(CommaSplice(" Smith ", " John"), "Smith, John");
    EXPECT_EQ(SpaceSplice("John", "Smith"), "John Smith");
    EXPECT_EQ(HyphenSplice("3/1/2024", "3/5/2024"), "3/1/2024 - 3/5/2024");
    EXPECT_EQ(HyphenSplice("", "x"), "x");
    EXPECT_EQ(CommaSplice("", ""), "");
}

TEST(TextSplice, TrimLeavesNonBreakingSpaceAlone) {
    // QString::trimmed would take the non-breaking space as well, so it cannot stand in for
    // qor::Trim without changing this result.
    EXPECT_EQ(qor::Trim(QString(QChar(0xA0)) + "a "), QString(QChar(0xA0)) + "a");
}

TEST(TextSplice, AppendPutsTheWordOnceAtTheEnd) {
    // A word already in the text, whatever its case, is taken out before it is put at the end, so
    // "Smith John" becomes "John smith". When nothing but blanks remains the word is not put back,
    // so Append cannot start a text.
    EXPECT_EQ(Append("Smith John", "smith"), "John smith");
    EXPECT_EQ(Append("", "Jr."), "");
    EXPECT_EQ(Append("Smith", "Smith"), "");
    EXPECT_EQ(Append("John", "Jr."), "John Jr.");
    EXPECT_EQ(Append(" Jr. ", "Jr."), "  ");  // a blank remainder comes back as it is
}

struct NameCase {
    const char* what;
    std::function<QString()> build;
    QString expected;
};

TEST(TextNames, BuiltFromParts) {
    // The second argument of NameLFM changes its role with the count: a first name among three, a
    // suffix among four. NameFMML puts just the last word of the maiden name in parentheses, so
    // "Ann Jones" gives "(Jones)".
    const NameCase cases[] = {
        {"LFM", [] { return NameLFM("Smith", "John", ""); }, "Smith, John"},
        {"LFM no last", [] { return NameLFM("", "John", "Paul"); }, "John Paul"},
        {"LFM suffix", [] { return NameLFM("Smith", "Jr.", "John", "Paul"); },
         "Smith, Jr., John Paul"},
        {"LFM empty suffix", [] { return NameLFM("Smith", "", "John", "Paul"); },
         "Smith, John Paul"},
        {"FML", [] { return NameFML("Smith", "John", "Paul"); }, "John Paul Smith"},
        {"FMML", [] { return NameFMML("Smith", "Mary", "Ann", "Jones"); },
         "Mary Ann (Jones) Smith"},
        {"FMML no maiden", [] { return NameFMML("Smith", "Mary", "Ann", ""); },
         "Mary Ann Smith"},
        {"FMML full maiden name", [] { return NameFMML("Smith", "Mary", "", "Ann Jones"); },
         "Mary (Jones) Smith"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(c.build(), c.expected) << c.what;
}

TEST(TextNames, TakenApartInBothOrders) {
    struct Case { QString full, last, first, middle; };
    // A comma marks the part before it as the last name; without one the last word is taken. The
    // blank after a word stays with it, so "John Paul Smith" gives "John " and "Paul ", and a
    // single word serves as both first and last name.
    const Case cases[] = {
        {"Smith, John Paul", "Smith", "John ", "Paul"},
        {"John Paul Smith", "Smith", "John ", "Paul "},
        {"Smith, John", "Smith", "John", ""},
        {"John Smith", "Smith", "John ", ""},
        {"Smith", "Smith", "Smith", ""},
        {"", "", "", ""},
        {"Mary Ann Lee Jones", "Jones", "Mary ", "Ann Lee "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastName(c.full), c.last) << c.full.toStdString();
        EXPECT_EQ(FirstName(c.full), c.first) << c.full.toStdString();
        EXPECT_EQ(MiddleName(c.full), c.middle) << c.full.toStdString();
    }
}

TEST(TextWords, FirstWordEndsAtTheFirstBlank) {
    EXPECT_EQ(GetFirstWord(" John"), " ");
    EXPECT_EQ(GetFirstWord("John"), "John");
    EXPECT_EQ(GetFirstWord("John Paul"), "John ");
    EXPECT_EQ(RemoveFirstWord("John"), "");
    EXPECT_EQ(RemoveFirstWord("John Paul Smith"), "Paul Smith");
    EXPECT_EQ(RemoveFirstWord(""), "");
}

TEST(TextWords, LastWordUsesTheDelimiterSet) {
    struct Case { QString text, last, rest; };
    // In each row the rest plus the last word gives the text back. Delimiters at the very end stay
    // with the word, as in "Smith." and "y>", and a text without an earlier delimiter leaves no
    // rest.
    const Case cases[] = {
        {"John Smith.", "Smith.", "John "},
        {"John Smith", "Smith", "John "},
        {"a/b", "b", "a/"},
        {"Smith & Jones", "Jones", "Smith & "},
        {"x<y>", "y>", "x<"},
        {"a-b", "a-b", ""},        // the hyphen is not a delimiter
        {"Smith", "Smith", ""},    // no delimiter before the word
        {"...", "...", ""},        // only delimiters
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLastWord(c.text), c.last) << c.text.toStdString();
        EXPECT_EQ(RemoveLastWord(c.text), c.rest) << c.text.toStdString();
    }
}

TEST(TextMarkers, CutAtTheFirstOccurrence) {
    struct Case {
        const char* what;
        QString (*cut)(const QString&, const QString&);
        QString text, marker, expected;
    };
    // An absent marker leaves the text whole, except with ExtractAfter, which returns nothing; an
    // empty marker counts as absent in both rows that try it. TruncateAfter and GetAfter split one
    // character past the start of the marker, not past its end: "a=>b" with "=>" gives "a=" and
    // ">b".
    const Case cases[] = {
        {"TruncateFrom at start", TruncateFrom, "abc", "a", ""},
        {"TruncateFrom absent", TruncateFrom, "abc", "x", "abc"},
        {"TruncateFrom", TruncateFrom, "abcbc", "bc", "a"},
        {"GetBefore", GetBefore, "key=value=x", "=", "key"},
        {"GetBefore absent", GetBefore, "abc", "x", "abc"},
        {"GetBefore case", GetBefore, "abC", "c", "abC"},
        {"TruncateAfter", TruncateAfter, "a=>b", "=>", "a="},
        {"TruncateAfter absent", TruncateAfter, "ab", "x", "ab"},
        {"GetAfter", GetAfter, "key=value", "=", "value"},
        {"GetAfter long marker", GetAfter, "a=>b", "=>", ">b"},
        {"GetAfter absent", GetAfter, "abc", "x", "abc"},
        {"RemoveBefore absent", RemoveBefore, "abc", "x", "abc"},
        {"RemoveBefore", RemoveBefore, "a:b:c", ":", "b:c"},
        {"ExtractAfter absent", ExtractAfter, "abc", "x", ""},
        {"ExtractAfter", ExtractAfter, "a:b", ":", "b"},
        {"ExtractAfter empty marker", ExtractAfter, "abc", "", ""},
        {"GetBefore empty marker", GetBefore, "abc", "", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cut(c.text, c.marker), c.expected) << c.what;
}

TEST(TextMarkers, CommaHalves) {
    EXPECT_EQ(BeforeComma("Smith, John"), "Smith");
    EXPECT_EQ(BeforeComma("Smith"), "Smith");
    EXPECT_EQ(AfterComma("Smith, John"), "John");
    EXPECT_EQ(AfterComma("Smith,John"), "John");  // no letter is lost without the blank
    EXPECT_EQ(AfterComma("Springfield,IL"), "IL");
    EXPECT_EQ(AfterComma("Springfield,  IL"), " IL");  // one blank goes, not more
    EXPECT_EQ(AfterComma("Smith"), "");
    EXPECT_EQ(AfterComma("Smith,"), "");
    EXPECT_EQ(AfterComma("Smith, "), "");
}

TEST(TextReplace, TextsCaseInsensitivelyAndWhatAReplacementMakesAgain) {
    struct Case { QString text, from, to, expected; };
    // Where a replacement forms the sought text anew, the search goes on until none is left:
    // "aaab" with "ab" to "ba" passes through "aaba" and "abaa" to "baaa". Repeating would never
    // end if the replacement holds the sought text or keeps breeding it, as "ab" to "bbaa" does,
    // so those rows expect a single pass.
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"Hello WORLD world", "world", "All", "Hello All All"},
        {"aab", "ab", "b", "b"},           // what a replacement makes is searched again
        {"aaab", "AB", "b", "b"},
        {"aaab", "ab", "ba", "baaa"},
        {"abab", "ab", "bba", "bbbbbbaa"},
        {"Ab", "a", "AA", "AAb"},          // the replacement holds the text sought: one pass
        {"x", "x", "xx", "xx"},
        {"aab", "ab", "bbaa", "abbaa"},    // grows without end: one pass
        {"abc", "", "z", "abc"},           // an empty text sought matches nothing
        {"abc", "abc", "", ""},
        {"end.", ".", "!", "end!"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace(c.text, c.from, c.to), c.expected)
        << c.text.toStdString() << " / " << c.from.toStdString() << " / " << c.to.toStdString();
}

TEST(TextReplace, CharactersIncludingTheLastPosition) {
    EXPECT_EQ(Replace("a.b.", QChar('.'), QChar('/')), "a/b/");
    EXPECT_EQ(Replace("", QChar('.'), QChar('/')), "");
}

TEST(TextReplace, EveryLineOfAList) {
    TStringList lines;
    lines.Add("<name> died");
    lines.Add("no token");
    lines.Add("<NAME> and <name>");
    Replace(lines, "<name>", "John <name>");
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Strings(0), "John <name> died");
    EXPECT_EQ(lines.Strings(1), "no token");
    EXPECT_EQ(lines.Strings(2), "John <name> and John <name>");
}

TEST(TextRemove, FirstOccurrenceOrAll) {
    EXPECT_EQ(RemoveString("Smith SMITH", "smith"), " SMITH");
    EXPECT_EQ(RemoveString("abc", "x"), "abc");
    EXPECT_EQ(RemoveString("abc", ""), "abc");
    // Taking out the inner "ab" of "aabb" joins the outer letters into another "ab", which goes
    // too; a single pass would leave it.
    EXPECT_EQ(RemoveAll("aabb", "ab"), "");
    EXPECT_EQ(RemoveAll("a, b, c", ", "), "abc");
    EXPECT_EQ(RemoveAll("abc", ""), "abc");
}

TEST(TextClean, ClassesOfCharacters) {
    // Scrunch keeps letters and digits and raises them to upper case, so two spellings of a number
    // that differ only in punctuation become equal. Despace and Depunctuate leave the case alone.
    EXPECT_EQ(Scrunch("ab-12 c"), "AB12C");
    EXPECT_EQ(Scrunch(" (502) 555-1234\t"), "5025551234");
    EXPECT_EQ(Despace(" a b\tc\r\n"), "abc");
    EXPECT_EQ(Depunctuate("O'Brien, Jr."), "OBrien Jr");
    // Characters above ASCII are kept: letters of names must survive.
    EXPECT_EQ(Scrunch(QString::fromUtf8("Muñoz-Pérez")), QString::fromUtf8("MUÑOZPÉREZ"));
}

TEST(TextClean, StripCutsTrailingWhiteSpaceInPlace) {
    char text[] = "abc \t\r\n";
    // The cut is made in the caller's buffer and the same pointer comes back, so the argument must
    // be a writable array, never a string literal. Leading blanks stay.
    EXPECT_EQ(strip(text), text);
    EXPECT_STREQ(text, "abc");
    char blanks[] = "   ";
    EXPECT_STREQ(strip(blanks), "");
    char empty[] = "";
    EXPECT_STREQ(strip(empty), "");
    char inner[] = " a b";
    EXPECT_STREQ(strip(inner), " a b");
    EXPECT_EQ(strip(nullptr), nullptr);
}

TEST(TextClean, QuotesParensAndDefaults) {
    EXPECT_EQ(Unquote("\"abc\""), "abc");
    EXPECT_EQ(Unquote("\""), "");
    EXPECT_EQ(Unquote(""), "");
    EXPECT_EQ(Unquote("\"abc"), "\"abc");
    EXPECT_EQ(Unquote("'abc'"), "'abc'");
    EXPECT_EQ(Parens(""), "");
    EXPECT_EQ(Parens("Jones"), "(Jones)");
    EXPECT_EQ(BlankDefault("", "none"), "none");
    EXPECT_EQ(BlankDefault(" ", "none"), " ");
}

TEST(TextOther, Pluralize) {
    // Zero gives an empty text, not "0 days", and only exactly 1 takes the singular, so -1 is
    // plural.
    EXPECT_EQ(Pluralize(0, "day", "days"), "");
    EXPECT_EQ(Pluralize(1, "day", "days"), "1 day");
    EXPECT_EQ(Pluralize(2, "day", "days"), "2 days");
    EXPECT_EQ(Pluralize(-1, "day", "days"), "-1 days");
    EXPECT_EQ(Pluralize(-2, "day", "days"), "-2 days");
}

TEST(TextOther, ConstructPhone) {
    // The area code alone yields nothing, and a blank one drops its parentheses. The hyphen needs
    // both other parts: without "555" the result is "(502) 1234".
    EXPECT_EQ(ConstructPhone("502", "555", "1234"), "(502) 555-1234");
    EXPECT_EQ(ConstructPhone("", "555", "1234"), "555-1234");
    EXPECT_EQ(ConstructPhone("  ", "555", "1234"), "555-1234");
    EXPECT_EQ(ConstructPhone("502", "", ""), "");
    EXPECT_EQ(ConstructPhone("502", "", "1234"), "(502) 1234");
    EXPECT_EQ(ConstructPhone(" 502", " 555 ", "1234"), "( 502) 555-1234");  // area code as given
}

TEST(TextOther, DeDelimitFillsOnlyTheFieldsPresent) {
    QString o[6] = {"1", "2", "3", "4", "5", "6"};
    DeDelimit("a,b", ",", o[0], o[1], o[2], o[3], o[4], o[5]);
    EXPECT_EQ(o[0], "a");
    EXPECT_EQ(o[1], "b");
    EXPECT_EQ(o[2], "3");
    EXPECT_EQ(o[5], "6");

    // The second argument is a set of characters, so a tab alone separates although a semicolon
    // follows it in the set. The text holds seven fields for six outputs, and the seventh is
    // dropped.
    DeDelimit("x\t\"y\tz\"\tw\t4\t5\t6\t7", "\t;", o[0], o[1], o[2], o[3], o[4], o[5]);
    EXPECT_EQ(o[0], "x");
    EXPECT_EQ(o[1], "y\tz");  // quotes keep the delimiter
    EXPECT_EQ(o[2], "w");
    EXPECT_EQ(o[5], "6");

    DeDelimit("p q", ",", o[0], o[1], o[2], o[3], o[4], o[5]);  // blanks also separate
    EXPECT_EQ(o[0], "p");
    EXPECT_EQ(o[1], "q");
}

TEST(TextOther, DeDelimitWithoutADelimiterChangesNothing) {
    QString o[6] = {"1", "2", "3", "4", "5", "6"};
    DeDelimit("a,b", "", o[0], o[1], o[2], o[3], o[4], o[5]);
    EXPECT_EQ(o[0], "1");
    EXPECT_EQ(o[1], "2");
}

}  // namespace
