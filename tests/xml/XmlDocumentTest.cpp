#include "platform/xml/EXMLDocError.h"
#include "platform/xml/IXMLNodeList.h"
#include "platform/xml/TXMLDocument.h"
#include "tests/support/TempFolder.h"
#include <gtest/gtest.h>

namespace {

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

class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { document.LoadFromXML(QString::fromUtf8(kXmlCase)); }

    IXMLNode Child(const IXMLNode& parent, int index) const { return parent.ChildNodes().Get(index); }

    TXMLDocument document;
};

TEST_F(XmlDocumentTest, WalksTheTreeWithoutTheWhiteSpaceBetweenElements)
{
    ASSERT_TRUE(document.Active());
    const IXMLNode root = document.DocumentElement();
    EXPECT_EQ(root.LocalName(), "case");
    EXPECT_EQ(root.ChildNodes().Count(), 3);  // deceased, the comment, home
    const IXMLNode deceased = root.ChildNodes().First();
    EXPECT_EQ(deceased.LocalName(), "deceased");
    EXPECT_EQ(deceased.NextSibling().NextSibling().LocalName(), "home");
    EXPECT_TRUE(deceased.NextSibling().NextSibling().NextSibling().IsNull());
    EXPECT_EQ(Child(deceased, 0).ParentNode(), deceased);
    EXPECT_TRUE(root.ParentNode().DomNode().isDocument());
}

TEST_F(XmlDocumentTest, TextElementsAndTheirText)
{
    const IXMLNode root = document.DocumentElement();
    const IXMLNode deceased = root.ChildNodes().First();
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
    EXPECT_FALSE(deceased.IsTextElement());
    EXPECT_FALSE(Child(root, 1).IsTextElement());  // the comment
    EXPECT_FALSE(IXMLNode().IsTextElement());
}

TEST_F(XmlDocumentTest, SettingTextReplacesItAndAnEmptyTextLeavesNoChild)
{
    const IXMLNode deceased = document.DocumentElement().ChildNodes().First();
    IXMLNode note = Child(deceased, 1);
    note.SetText("Smith");
    EXPECT_EQ(note.Text(), "Smith");
    EXPECT_EQ(note.ChildNodes().Count(), 1);
    note.SetText("");
    EXPECT_FALSE(note.HasChildNodes());
    EXPECT_TRUE(note.IsTextElement());
    IXMLNode empty = Child(deceased, 3);
    empty.SetText("x < y");
    EXPECT_TRUE(document.XML().contains("<empty>x &lt; y</empty>"));
}

TEST_F(XmlDocumentTest, DeletingAChildTakesItOutOfTheTree)
{
    const IXMLNode root = document.DocumentElement();
    IXMLNodeList children = root.ChildNodes();
    const IXMLNode deceased = children.First();
    EXPECT_TRUE(children.Delete(deceased));
    EXPECT_EQ(children.Count(), 2);
    EXPECT_FALSE(document.XML().contains("deceased"));
    EXPECT_FALSE(children.Delete(deceased));  // no longer one of them
    EXPECT_FALSE(IXMLNodeList().Delete(root));
}

TEST_F(XmlDocumentTest, SavesAndLoadsAFileAndGoesInactive)
{
    qor::test::TempFolder folder;
    Child(document.DocumentElement(), 2).SetText("Oak Lane");
    document.SaveToFile(folder.File("out.xml"));
    TXMLDocument again;
    again.LoadFromFile(folder.File("out.xml"));
    EXPECT_EQ(Child(again.DocumentElement(), 2).Text(), "Oak Lane");
    again.SetActive(false);
    EXPECT_TRUE(again.DocumentElement().IsNull());
    EXPECT_TRUE(again.XML().isEmpty());
}

TEST(XmlDocumentErrors, UnreadableDocumentsRaiseAndLeaveTheDocumentAsItWas)
{
    qor::test::TempFolder folder;
    TXMLDocument document;
    document.LoadFromXML("<a>one</a>");
    EXPECT_THROW(document.LoadFromFile(folder.File("missing.xml")), EXMLDocError);
    EXPECT_THROW(document.LoadFromXML("<a><b></a>"), EXMLDocError);
    EXPECT_THROW(document.SaveToFile(folder.File("no/such/folder/x.xml")), EXMLDocError);
    EXPECT_EQ(document.DocumentElement().Text(), "one");
}

TEST(XmlDocumentErrors, AnEntityBombIsRefused)
{
    QString bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lollollollollollollollollollol\">\n";
    for (int level = 1; level <= 9; ++level) {
        QString refs;
        for (int i = 0; i < 10; ++i) refs += QString("&lol%1;").arg(level == 1 ? QString() : QString::number(level - 1));
        bomb += QString("<!ENTITY lol%1 \"%2\">\n").arg(level).arg(refs);
    }
    bomb += "]>\n<lolz>&lol9;</lolz>\n";
    TXMLDocument document;
    try {
        document.LoadFromXML(bomb);
        FAIL() << "the document was accepted";
    } catch (const EXMLDocError& e) {
        EXPECT_TRUE(e.Message.contains("entities expand")) << e.Message.toStdString();
    }
    EXPECT_FALSE(document.Active());
}

TEST(XmlDocumentErrors, SmallInternalEntitiesAreExpandedAndExternalOnesNeverRead)
{
    qor::test::TempFolder folder;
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
