/*
 * Checks TXMLDocument and the IXMLNode handles it gives out by parsing XML from strings and files,
 * walking and editing the tree, then reading the result back through Text(), XML() or a second
 * document loaded from a saved file. The XmlDocumentTest cases start from one shared sample; the
 * others build their own input, often written into a temporary folder first. Input that must be
 * turned away is expected to raise EXMLDocError. The later tests repeat loading and saving across
 * a table of encodings and bring entity expansion over its limit by different routes, then cover
 * characters that XML does not allow.
 */
#include "platform/xml/EXMLDocError.h"
#include "platform/xml/IXMLNodeList.h"
#include "platform/xml/TXMLDocument.h"
#include "tests/support/TempFolder.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The tests address children by position, so adding or moving an element here shifts them: under
// case, deceased is 0, the remark 1 and home 2; under deceased, name is 0, note 1, blank 2 and
// empty 3.
const char kXmlCase[] = R"(<?xml version="1.0"?>
<case xmlns:f="urn:funeral">
  <deceased>
    <f:name>LastName</f:name>
    <note><![CDATA[a & b]]> and c</note>
    <blank>   </blank>
    <empty/>
  </deceased>
  <!-- a remark -->
  <home>Main Street</home>
</case>
)";

// GoogleTest builds a new fixture object for each test, so a test may edit or delete nodes without
// the next one seeing it.
class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { document.LoadFromXML(QString::fromUtf8(kXmlCase)); }

    // The index counts what ChildNodes() lists, comments included, which is why home is
    // Child(root, 2) and not 1.
    IXMLNode Child(const IXMLNode& parent, int index) const { return parent.ChildNodes().Get(index); }

    TXMLDocument document;
};

TEST_F(XmlDocumentTest, WalksTheTreeWithoutTheWhiteSpaceBetweenElements)
{
    // An assertion that ends the test, because the lines below it need a tree to walk.
    ASSERT_TRUE(document.Active());
    const IXMLNode root = document.DocumentElement();
    EXPECT_EQ(root.LocalName(), "case");
    EXPECT_EQ(root.ChildNodes().Count(), 3);  // deceased, the comment, home
    const IXMLNode deceased = root.ChildNodes().First();
    EXPECT_EQ(deceased.LocalName(), "deceased");
    // Two steps, since the comment between deceased and home is a sibling like any other.
    EXPECT_EQ(deceased.NextSibling().NextSibling().LocalName(), "home");
    // Walking past the last sibling gives a null node, which is how a loop over siblings can end.
    EXPECT_TRUE(deceased.NextSibling().NextSibling().NextSibling().IsNull());
    // The two handles were reached by different ways, down from the root and back up from a child;
    // they compare equal because they stand for the same node.
    EXPECT_EQ(Child(deceased, 0).ParentNode(), deceased);
    // Above the root element comes the document node, not a null node, so a climb that waits for
    // null takes one step more than the elements suggest.
    EXPECT_TRUE(root.ParentNode().DomNode().isDocument());
}

TEST_F(XmlDocumentTest, TextElementsAndTheirText)
{
    const IXMLNode root = document.DocumentElement();
    const IXMLNode deceased = root.ChildNodes().First();
    // The children column separates an empty text from a present one: blank and empty both give ""
    // and hold no child at all, while name and note hold text nodes.
    struct Case { int index; const char* name; bool textElement; const char* text; bool children; };
    const Case cases[] = {
        {0, "name", true, "LastName", true},   // the namespace prefix is not part of the local name
        {1, "note", true, "a & b and c", true}, // text and CDATA together
        {2, "blank", true, "", false},         // white space alone is no text
        {3, "empty", true, "", false},
    };
    for (const Case& c : cases) {
        const IXMLNode node = Child(deceased, c.index);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(node.LocalName(), c.name);
        EXPECT_EQ(node.IsTextElement(), c.textElement);
        EXPECT_EQ(node.Text(), c.text);
        EXPECT_EQ(node.HasChildNodes(), c.children);
    }
    // Having element children is what rules deceased out, although it has text further down.
    EXPECT_FALSE(deceased.IsTextElement());
    EXPECT_FALSE(Child(root, 1).IsTextElement());  // the comment
    // A null node answers the question with false instead of raising, so callers need not test for
    // null first.
    EXPECT_FALSE(IXMLNode().IsTextElement());
}

TEST_F(XmlDocumentTest, SettingTextReplacesItAndAnEmptyTextLeavesNoChild)
{
    const IXMLNode deceased = document.DocumentElement().ChildNodes().First();
    // The node is a handle into the document's tree: what is set through it shows up in
    // document.XML().
    IXMLNode note = Child(deceased, 1);
    note.SetText("Smith");
    EXPECT_EQ(note.Text(), "Smith");
    // The note began with two children, the CDATA section and the text after it; setting the text
    // puts a single text node in place of both.
    EXPECT_EQ(note.ChildNodes().Count(), 1);
    note.SetText("");
    EXPECT_FALSE(note.HasChildNodes());
    EXPECT_TRUE(note.IsTextElement());
    IXMLNode empty = Child(deceased, 3);
    empty.SetText("x < y");
    // Markup characters are given to SetText as they are and escaped on output, so callers must
    // not escape them beforehand or they would be escaped twice.
    EXPECT_TRUE(document.XML().contains("<empty>x &lt; y</empty>"));
}

TEST_F(XmlDocumentTest, DeletingAChildTakesItOutOfTheTree)
{
    const IXMLNode root = document.DocumentElement();
    // The list follows the tree: after the deletion the same object counts 2 where it would have
    // counted 3.
    IXMLNodeList children = root.ChildNodes();
    const IXMLNode deceased = children.First();
    EXPECT_TRUE(children.Delete(deceased));
    EXPECT_EQ(children.Count(), 2);
    // The word occurs in the sample only as that element's tag, so its absence shows the whole
    // element went.
    EXPECT_FALSE(document.XML().contains("deceased"));
    EXPECT_FALSE(children.Delete(deceased));  // no longer one of them
    // A list that belongs to no node holds nothing to delete and reports false.
    EXPECT_FALSE(IXMLNodeList().Delete(root));
}

TEST_F(XmlDocumentTest, SavesAndLoadsAFileAndGoesInactive)
{
    qor::test::TempFolder folder;
    Child(document.DocumentElement(), 2).SetText("Oak Lane");
    document.SaveToFile(folder.File("out.xml"));
    // A second document, so that the text compared below can only have come from the file.
    TXMLDocument again;
    again.LoadFromFile(folder.File("out.xml"));
    EXPECT_EQ(Child(again.DocumentElement(), 2).Text(), "Oak Lane");
    // Going inactive drops the content: the root becomes a null node and the XML an empty string.
    again.SetActive(false);
    EXPECT_TRUE(again.DocumentElement().IsNull());
    EXPECT_TRUE(again.XML().isEmpty());
}

TEST(XmlDocumentErrors, UnreadableDocumentsRaiseAndLeaveTheDocumentAsItWas)
{
    qor::test::TempFolder folder;
    TXMLDocument document;
    // Three operations fail in turn on this one document: a file that is not there, a tag that is
    // not closed, a folder that does not exist. Its text must still be "one" at the end, so a load
    // may replace the tree only once the new input has parsed.
    document.LoadFromXML("<a>one</a>");
    EXPECT_THROW(document.LoadFromFile(folder.File("missing.xml")), EXMLDocError);
    EXPECT_THROW(document.LoadFromXML("<a><b></a>"), EXMLDocError);
    EXPECT_THROW(document.SaveToFile(folder.File("no/such/folder/x.xml")), EXMLDocError);
    EXPECT_EQ(document.DocumentElement().Text(), "one");
}

TEST(XmlDocumentErrors, AnEntityBombIsRefused)
{
    QString bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lollollollollollollollollollol\">\n";
    // Each level refers ten times to the one below, so lol1 stands for 10 copies of lol, lol2 for
    // 100 and lol9 for 1,000,000,000, from a document of a few kilobytes.
    for (int level = 1; level <= 9; ++level) {
        QString refs;
        // The lowest entity has no number: level 1 refers to &lol; and level 2 to &lol1;.
        for (int i = 0; i < 10; ++i) refs += QString("&lol%1;").arg(level == 1 ? QString() : QString::number(level - 1));
        bomb += QString("<!ENTITY lol%1 \"%2\">\n").arg(level).arg(refs);
    }
    bomb += "]>\n<lolz>&lol9;</lolz>\n";
    TXMLDocument document;
    try {
        document.LoadFromXML(bomb);
        FAIL() << "the document was accepted";
    } catch (const EXMLDocError& e) {
        // The message is compared because a plain syntax error raises the same exception type and
        // would otherwise pass for the limit being met.
        EXPECT_TRUE(e.Message.contains("entities expand")) << e.Message.toStdString();
    }
    EXPECT_FALSE(document.Active());
}

TEST(XmlDocumentErrors, SmallInternalEntitiesAreExpandedAndExternalOnesNeverRead)
{
    qor::test::TempFolder folder;
    // The file exists with known content, so the text's absence below cannot be put down to a
    // missing file.
    folder.Write("secret.txt", "top secret");
    TXMLDocument document;
    document.LoadFromXML("<!DOCTYPE a [<!ENTITY home \"Oak Lane\">]><a>&home;</a>");
    EXPECT_EQ(document.DocumentElement().Text(), "Oak Lane");
    const QString external = QString("<!DOCTYPE a [<!ENTITY s SYSTEM \"file://%1\">]><a>&s;</a>").arg(folder.File("secret.txt"));
    try {
        document.LoadFromXML(external);
        EXPECT_FALSE(document.XML().contains("top secret"));
    } catch (const EXMLDocError&) {
        SUCCEED();  // refusing the reference is as safe as leaving it unresolved
    }
}

}  // namespace

// ---- Encodings and the entity limit ------------------------------------------------------------

namespace encoded {

QByteArray Utf16(const QString& text, bool bigEndian, bool bom)
{
    // The byte order is fixed by name, so the byte order mark appears only when asked for. Qt's
    // encode() returns an object that refers to the encoder; the return statement turns it into
    // bytes while the encoder still lives.
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

struct Encoding {
    const char* label;
    const char* declared;  // the encoding the XML declaration names, or null for none
    std::function<QByteArray(const QString&)> encode;
};

// The rows without a mark or a declared name leave the reader only the bytes themselves to go by.
// The last two lambdas spell out QByteArray as their return type: otherwise they would return Qt's
// unfinished conversion object, which refers to an encoder already destroyed.
const Encoding kEncodings[] = {
    {"UTF-8", nullptr, [](const QString& t) { return t.toUtf8(); }},
    {"UTF-8 with BOM", nullptr, [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
    {"UTF-16 LE with BOM", nullptr, [](const QString& t) { return Utf16(t, false, true); }},
    {"UTF-16 BE with BOM", nullptr, [](const QString& t) { return Utf16(t, true, true); }},
    {"UTF-16 LE", nullptr, [](const QString& t) { return Utf16(t, false, false); }},
    {"UTF-16 BE", nullptr, [](const QString& t) { return Utf16(t, true, false); }},
    {"UTF-16 declared", "UTF-16", [](const QString& t) { return Utf16(t, false, true); }},
    {"ISO-8859-1 declared", "ISO-8859-1", [](const QString& t) { return t.toLatin1(); }},
    {"windows-1252 declared", "windows-1252",
     [](const QString& t) -> QByteArray { return QStringEncoder("windows-1252").encode(t); }},
    {"UTF-7 declared", "UTF-7", [](const QString& t) -> QByteArray { return QStringEncoder("UTF-7").encode(t); }},
};

// Without a declared name the declaration is still written but carries no encoding, so the reader
// must find it from a byte order mark or the byte pattern, or take UTF-8.
QString Declaration(const Encoding& encoding)
{
    return encoding.declared ? QString("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding.declared)
                             : QString("<?xml version=\"1.0\"?>\n");
}

}  // namespace encoded

TEST(XmlDocumentEncodings, EveryEncodingReadsTheSameTextAndMeetsTheSameEntityLimit)
{
    qor::test::TempFolder folder;
    // One reference expands into 1,000 characters, under the limit; a hundred of them are not.
    const QString dtd = QString("<!DOCTYPE a [<!ENTITY home \"Oak Lane \u00e9\"><!ENTITY wide \"%1\">]>")
                            .arg(QString(1000, QLatin1Char('w')));
    for (const encoded::Encoding& encoding : encoded::kEncodings) {
        SCOPED_TRACE(encoding.label);
        const QString path = folder.File("template.xml");
        // The accented letter in the entity shows whether decoding worked: it is one byte in
        // ISO-8859-1, two in UTF-8.
        folder.Write("template.xml", encoding.encode(encoded::Declaration(encoding) + dtd + "<a>&home; &wide;</a>"));
        TXMLDocument document;
        document.LoadFromFile(path);
        EXPECT_EQ(document.DocumentElement().Text(), "Oak Lane \u00e9 " + QString(1000, QLatin1Char('w')));

        // A hundred references to 1,000 characters make 100,000, however many bytes the encoding
        // takes to write them.
        folder.Write("template.xml", encoding.encode(encoded::Declaration(encoding) + dtd + "<a>" + QString("&wide;").repeated(100) + "</a>"));
        TXMLDocument bomb;
        EXPECT_THROW(bomb.LoadFromFile(path), EXMLDocError);
        EXPECT_FALSE(bomb.Active());
    }
}

// A template is written as UTF-8 whatever it was read in, and declares so: it reads back the same.
TEST(XmlDocumentEncodings, ASavedTemplateReadsBackInWhateverEncodingItWasRead)
{
    qor::test::TempFolder folder;
    const QString text = QString::fromUtf8("caf\u00e9 \u00fc 5");  // in every one of the encodings
    for (const encoded::Encoding& encoding : encoded::kEncodings) {
        SCOPED_TRACE(encoding.label);
        // The text sits in b but is compared through the root, whose Text() takes in that of its
        // child element.
        folder.Write("template.xml", encoding.encode(encoded::Declaration(encoding) + "<a><b>" + text + "</b></a>"));
        TXMLDocument document;
        document.LoadFromFile(folder.File("template.xml"));
        document.SaveToFile(folder.File("saved.xml"));
        TXMLDocument again;
        again.LoadFromFile(folder.File("saved.xml"));
        EXPECT_EQ(again.DocumentElement().Text(), text);
    }
}

TEST(XmlDocumentEncodings, AFileInAnEncodingNoOneKnowsOrNotInItsOwnEncodingIsRefused)
{
    qor::test::TempFolder folder;
    // The content is held as bytes because it must reach the file undecoded. In the second row no
    // encoding is declared, so UTF-8 applies, where E9 opens a three-byte sequence that the
    // following "<" breaks off.
    const struct { const char* label; QByteArray bytes; } cases[] = {
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a>b</a>"},
        {"not UTF-8", "<a>caf\xE9</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        folder.Write("bad.xml", c.bytes);
        TXMLDocument document;
        EXPECT_THROW(document.LoadFromFile(folder.File("bad.xml")), EXMLDocError);
    }
}

// Expansions that come from no reference in the element text: default attribute values of the
// document type and references in attribute values. A document type that refers to parameter
// entities is refused whatever they hold: the reader expands them before anything can count them
// (a 300 kB file of them kept it busy for seconds).
TEST(XmlDocumentErrors, EveryWayAnEntityExpandsCountsTowardsTheLimit)
{
    const QString wide = QString("<!ENTITY wide \"%1\">").arg(QString(1000, QLatin1Char('w')));
    const QString hundredB = QString("<b/>").repeated(100);
    // Most rows come to 100,000 characters by different routes: 100 elements with a default of
    // 1,000; 10 references to an entity of 10 such elements; or &e; twice, each holding 50
    // references that exist only once &#38; has become "&". The last row has no b element, so its
    // default must count at the declaration. The self-reference would never end.
    const struct { const char* label; QString xml; } refused[] = {
        {"default attribute", "<!DOCTYPE a [" + wide + "<!ATTLIST b c CDATA \"&wide;\">]><a>" + hundredB + "</a>"},
        {"default attribute in a parameter entity",
         "<!DOCTYPE a [" + wide + "<!ENTITY % p \"<!ATTLIST b c CDATA '&wide;'>\"> %p;]><a>" + hundredB + "</a>"},
        {"element in an entity with a default attribute",
         "<!DOCTYPE a [" + wide + "<!ATTLIST b c CDATA \"&wide;\"><!ENTITY bs \"" + QString("<b/>").repeated(10)
             + "\">]><a>" + QString("&bs;").repeated(10) + "</a>"},
        {"attribute values", "<!DOCTYPE a [" + wide + "]><a>" + QString("<b c=\"&wide;\"/>").repeated(100) + "</a>"},
        {"entity that refers to itself", "<!DOCTYPE a [<!ENTITY s \"x&s;\">]><a>&s;</a>"},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p \"<!-- x -->\"> %p;]><a/>"},
        {"reference made by a character reference",
         "<!DOCTYPE a [" + wide + "<!ENTITY e \"" + QString("&#38;wide;").repeated(50) + "\">]><a>&e;&e;</a>"},
        {"default attribute where it is declared",
         "<!DOCTYPE a [" + wide + "<!ATTLIST b c CDATA \"" + QString("&wide;").repeated(100) + "\">]><a/>"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        TXMLDocument document;
        EXPECT_THROW(document.LoadFromXML(c.xml), EXMLDocError);
    }
    // What reads as a reference only inside a comment, a CDATA section or a processing instruction
    // expands into nothing.
    const QString quiet = QString("&wide;").repeated(100);
    TXMLDocument document;
    // Only the CDATA section and the x add to the element's text; the 100 would-be references in
    // it must come back letter for letter.
    document.LoadFromXML("<!DOCTYPE a [" + wide + "]><a><!--" + quiet + "--><![CDATA[" + quiet + "]]><?p " + quiet + "?>x</a>");
    EXPECT_EQ(document.DocumentElement().Text(), quiet + "x");
}

// The reader lets a NUL through in a processing instruction, and a target that is no name when
// the instruction has no data; such a document would be written as a file that no reader takes.
TEST(XmlDocumentCharacters, ADocumentHoldingACharacterXmlCannotHoldIsRefused)
{
    // The odd characters are joined on as QChar values, since a NUL inside a C string literal
    // would end the string there. DC00 is the second half of a surrogate pair with no first half
    // before it.
    const struct { const char* label; QString xml; } cases[] = {
        {"NUL in a processing instruction", QString("<a><?p") + QChar(0) + "?></a>"},
        {"U+FFFF in a comment", QString("<a><!--") + QChar(0xFFFF) + "--></a>"},
        {"lone surrogate in text", QString("<a>\n") + QChar(0xDC00) + "</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TXMLDocument document;
        try {
            document.LoadFromXML(c.xml);
            ADD_FAILURE() << "the document was read";
        } catch (const EXMLDocError& e) {
            EXPECT_TRUE(e.Message.contains("a character XML cannot hold")) << e.Message.toStdString();
        }
    }
    TXMLDocument document;
    // Here the target "p{" is no name and no data follows it.
    EXPECT_THROW(document.LoadFromXML("<a><?p{?></a>"), EXMLDocError);
    // The counterpart that must load: an instruction before the root, whose target merely begins
    // with "xml", and one with a proper name and no data.
    document.LoadFromXML("<?xml version=\"1.0\"?><?xml-stylesheet href=\"a.css\"?><a><?p?></a>");
    EXPECT_TRUE(document.XML().contains("<?xml-stylesheet href=\"a.css\"?>"));
}

TEST(XmlDocumentCharacters, TextXmlCannotHoldIsLeftOutSoThatTheFileReadsBack)
{
    qor::test::TempFolder folder;
    TXMLDocument document;
    document.LoadFromXML("<a><b/></a>");
    IXMLNode b = document.DocumentElement().ChildNodes().First();
    QString text;
    for (const char16_t c : {u'S', u'\0', u'm', char16_t(0x01), u'i', char16_t(0x0B), u't', char16_t(0x1F), u'h', u'\t',
                             u't', u'a', u'b', char16_t(0xFFFE), char16_t(0xD800)})
        text += QChar(c);
    // Appended straight after the lone D800, this character is itself a surrogate pair, so the
    // filter has to drop the first unit and keep the next two together.
    text += QString::fromUcs4(U"\U0001F600");
    // SetText returns how many characters it left out: 0, 1, 0B, 1F, FFFE and D800 make 6. The tab
    // is a control character too, but XML allows it, so it stays.
    EXPECT_EQ(b.SetText(text), 6);
    document.SaveToFile(folder.File("out.xml"));
    TXMLDocument again;
    again.LoadFromFile(folder.File("out.xml"));
    EXPECT_EQ(again.DocumentElement().Text(), QString::fromUtf16(u"Smith\ttab") + QString::fromUcs4(U"\U0001F600"));
}
