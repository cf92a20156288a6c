// The XML template filler on fixture templates, with a fixture form whose persistent fields
// stand for the host's case form.
#include "controls/Qornodeedit.h"
#include "data/Datapaths.h"
#include "controls/Qorokcancel.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorini.h"
#include "maintenance/QorXml.h"
#include "platform/component/TBitBtn.h"
#include "platform/component/TForm.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDateField.h"
#include "platform/db/TStringField.h"
#include "platform/xml/EXMLDocError.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "controls/BusyButton.h"
#include <QRegularExpression>
#include <QScrollArea>
#include "platform/xml/IXMLNodeList.h"
#include <gtest/gtest.h>

namespace {

using qor::test::Script;

// Drives XmlMake and its pruning helpers from template to output. The fixture builds an install
// tree, a one-row Funeral table and a form whose field components carry the names used as texts in
// the templates. A test writes a template, scripts the dialogs with ExpectRun, and then calls
// XmlMake, which opens those dialogs, fills in field values and prunes what is empty. Results are
// read back from disk and compared in compact form. The XmlPruning tests at the end call the
// helpers directly on small documents, without form or database.
const char kFilingTemplate[] = R"(<?xml version="1.0"?>
<filing>
  <header>
    <agency>State Office</agency>
    <note>Filed by hand</note>
    <code>required:</code>
  </header>
  <decedent>
    <names>
      <last>DeceasedLast</last>
      <first>deceasedfirst</first>
      <middle>MiddleName</middle>
    </names>
    <nick><alias>MiddleName</alias></nick>
    <note>See DeceasedLast</note>
    <death>DeathDate</death>
  </decedent>
  <extra>
    <flag>required:</flag>
    <maybe>MiddleName</maybe>
  </extra>
  <remarks>
    <status>REQUIRED:  pending </status>
    <other>MiddleName</other>
  </remarks>
</filing>
)";

// The document on one line, without the white space between elements.
QString Compact(const QString& xml)
{
    // White space is dropped between tags but kept inside an element's text, so a value that the
    // filler failed to trim still shows up as a difference.
    QString text = xml;
    text.remove(QRegularExpression(QStringLiteral("<\\?xml[^>]*>")));
    return text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).trimmed();
}

QString CompactFile(const QString& path)
{
    return Compact(qor::test::InstallTree::Read(path));
}

class XmlFillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QorLocal points at Local, which is why LocalDocs is Local/Docs. The ini has to be in
        // place before a run looks for its folders.
        tree.WriteAdsIni("[Databases]\r\nQorLocal=" + tree.File("Local") + ";A\r\n");
        QDir().mkpath(LocalDocs());
        QDir().mkpath(tree.File("Temp"));
        QDir().mkpath(tree.File("Case"));
        qor::db::TableDef funeral;
        funeral.name = "Funeral";
        for (const char* name : {"Last", "First", "Middle"}) {
            qor::db::FieldDef field;
            field.name = name;
            field.type = aftCharacter;
            field.length = 20;
            funeral.fields.push_back(field);
        }
        qor::db::FieldDef death;
        death.name = "DeathDate";
        death.type = aftDate;
        funeral.fields.push_back(death);
        db = qor::db::Database::Open(tree.File("Case"), {funeral});
        // Middle is NULL on purpose: elements that name MiddleName come out empty, which is what
        // sets off the pruning in the filing template.
        db->ExecuteNative("INSERT INTO Funeral (Last, First, Middle, DeathDate) VALUES ('Smith', 'John', NULL, '2007-03-03')");
        OpenCaseForm();
    }

    void OpenCaseForm()
    {
        table = new TAdsTable(&form);
        table->SetName("FuneralTable");
        table->SetDatabase(db);
        table->SetTableName("Funeral");
        AddField<TStringField>("DeceasedLast", "Last");
        AddField<TStringField>("DeceasedFirst", "First");
        AddField<TStringField>("MiddleName", "Middle");
        AddField<TDateField>("DeathDate", "DeathDate");
        // Opened last, once the table has its name, database and field components.
        table->Open();
    }

    // The component name is what a template refers to, and the column is where the value comes
    // from: the text DeceasedLast leads to column Last and so to "Smith". The form owns the field.
    template <class Field>
    void AddField(const QString& name, const QString& column)
    {
        auto* field = new Field(&form);
        field->SetName(name);
        field->SetFieldName(column);
        field->SetDataSet(table);
    }

    QString LocalDocs() const { return tree.File("Local/Docs"); }
    QString Output() const { return tree.File("Temp/out.xml"); }
    QString Template() const { return LocalDocs() + "/filing.xml"; }
    void WriteTemplate(const QString& path, const QString& xml = QString::fromUtf8(kFilingTemplate)) const
    {
        qor::test::InstallTree::Write(path, xml);
    }

    // The options form is answered by the callback, after the template is chosen.
    void ExpectRun(const std::function<void(TQorOkCancelForm&)>& answer)
    {
        // Expectations are queued in the order the dialogs appear, so this must be called before
        // XmlMake. The answer is captured by value because it runs later, when this function has
        // returned.
        Script().ExpectOpenFile(Template(), "XML Template");
        Script().ExpectForm([answer](QDialog& form) { answer(static_cast<TQorOkCancelForm&>(form)); },
                            "Xml Transfer Options");
    }

    // Finds an editor by its whole text, case included; the first match wins, and the result is
    // null when no editor holds the text. Look it up before changing the text, since afterwards
    // the old text finds nothing.
    static QorNodeEdit* Editor(TQorOkCancelForm& form, const QString& text)
    {
        for (auto* edit : form.ScrollBox->widget()->findChildren<QorNodeEdit*>())
            if (edit->text() == text) return edit;
        return nullptr;
    }

    // Declared before temp, whose initializer asks it for a path, and destroyed after the members
    // below, so the folder outlasts the database and the form.
    qor::test::InstallTree tree;
    qor::test::EnvVar temp{"TEMP", tree.File("Temp")};
    // Where variable names are case-sensitive, "temp" is a separate variable, so it is given no
    // value here and cannot compete with TEMP.
    qor::test::EnvVar lowerTemp{"temp", std::nullopt};
    TForm form;
    // Owned by form and freed with it, so the fixture does not delete it.
    TAdsTable* table = nullptr;
    std::shared_ptr<qor::db::Database> db;
};

// What kFilingTemplate becomes with Smith, John, no middle name and the date. "deceasedfirst" is
// matched without regard to case, while "See DeceasedLast" stays because a field name must be the
// whole text. The bare "required:" in header stays as an empty element beside its filled
// neighbours. In extra nothing has content, so the branch goes, and nick goes with its emptied
// alias. "REQUIRED:  pending " loses its marker and outer spaces.
const char kFilledFiling[] =
    "<filing><header><agency>State Office</agency><note>Filed by hand</note><code/></header>"
    "<decedent><names><last>Smith</last><first>John</first></names><note>See DeceasedLast</note>"
    "<death>2007-03-03</death></decedent><remarks><status>pending</status></remarks></filing>";

TEST_F(XmlFillerTest, AFirstRunCopiesTheTemplatesThenFillsAndPrunes)
{
    // Written to the program's Docs only; the file that the scripted dialog picks in LocalDocs
    // exists only if XmlMake copies it there first.
    WriteTemplate(tree.File("Prog/Docs/filing.xml"));
    ExpectRun([](TQorOkCancelForm& options) { options.OkButton->click(); });
    XmlMake("out.xml", nullptr);
    EXPECT_TRUE(QFileInfo::exists(Template()));
    EXPECT_EQ(CompactFile(Output()), kFilledFiling);
    EXPECT_EQ(IniReadString(qor::RoderavAvudIniPath(), "LastXmlOpen", "FileName", ""), Template());
}

TEST_F(XmlFillerTest, EditedFixedTextsGoIntoTheOutputAndTwoElementsOfOneNameBothGetEditors)
{
    WriteTemplate(Template());
    QStringList names;
    ExpectRun([&names](TQorOkCancelForm& options) {
        Editor(options, "State Office")->setText("County Office");
        // Gathered before the click, while the form and its editors are still open.
        for (auto* edit : options.ScrollBox->widget()->findChildren<QorNodeEdit*>()) names << edit->Node.LocalName();
        options.OkButton->click();
    });
    XmlMake("out.xml", nullptr);
    // Sorting makes the check independent of the order in which findChildren returns the editors.
    names.sort();
    // The two notes are "Filed by hand" and "See DeceasedLast". status has an editor because words
    // follow its marker; bare "required:" elements and field names have none.
    EXPECT_EQ(names, QStringList({"agency", "note", "note", "status"}));
    EXPECT_EQ(CompactFile(Output()), QString(kFilledFiling).replace("State Office", "County Office"));
    EXPECT_TRUE(CompactFile(Template()).contains("<agency>State Office</agency>"));  // the template is kept
}

TEST_F(XmlFillerTest, SaveAsSavesTheEditedTemplateAndStillFillsTheOutput)
{
    WriteTemplate(Template());
    const QString copy = LocalDocs() + "/county.xml";
    ExpectRun([](TQorOkCancelForm& options) {
        Editor(options, "State Office")->setText("County Office");
        // OK is never clicked: Save As alone must both write the copy and let the run go on to the
        // output.
        options.SaveAsButton->click();
    });
    Script().ExpectSaveFile(copy, "Save XML Document");
    XmlMake("out.xml", nullptr);
    const QString saved = CompactFile(copy);
    EXPECT_TRUE(saved.contains("<agency>County Office</agency>"));
    EXPECT_TRUE(saved.contains("<last>DeceasedLast</last>"));  // saved before filling
    EXPECT_EQ(CompactFile(Output()), QString(kFilledFiling).replace("State Office", "County Office"));
    // The remembered file moves on to the saved copy, although filing.xml was the one opened.
    EXPECT_EQ(IniReadString(qor::RoderavAvudIniPath(), "LastXmlOpen", "FileName", ""), copy);
}

// In a temporary folder others can write, a link planted under the output's name leads nowhere:
// the output goes into the user's own folder there.
TEST_F(XmlFillerTest, TheOutputInASharedTempFolderFollowsNoPlantedLink)
{
    const QString shared = tree.File("shared");
    qor::test::MakeSharedLikeTmp(shared);
    // Replaces the fixture's TEMP for this test, so the output has to be looked up with InTempDir
    // and not with Output.
    qor::test::EnvVar sharedTemp{"TEMP", shared};
    qor::test::InstallTree::Write(tree.File("victim.txt"), "victim");
    // Asserted, since without the link the check on victim.txt would pass and prove nothing.
    ASSERT_TRUE(QFile::link(tree.File("victim.txt"), shared + "/out.xml"));
    WriteTemplate(Template());
    ExpectRun([](TQorOkCancelForm& options) { options.OkButton->click(); });
    XmlMake("out.xml", nullptr);
    EXPECT_EQ(qor::test::InstallTree::Read(tree.File("victim.txt")), "victim");
    // The link must also still be there: the run neither writes through it nor replaces it with a
    // file.
    EXPECT_TRUE(QFileInfo(shared + "/out.xml").isSymLink());
    EXPECT_EQ(CompactFile(InTempDir("out.xml")), kFilledFiling);
}

TEST_F(XmlFillerTest, CancelLeavesNoOutput)
{
    WriteTemplate(Template());
    ExpectRun([](TQorOkCancelForm& options) { options.CancelButton->click(); });
    XmlMake("out.xml", nullptr);
    EXPECT_FALSE(QFileInfo::exists(Output()));

    // Second way out: cancelling the file dialog ends the run before the options form, so no form
    // is scripted.
    Script().ExpectCancel(qor::DialogKind::OpenFile);
    XmlMake("out.xml", nullptr);
    EXPECT_FALSE(QFileInfo::exists(Output()));
}

TEST_F(XmlFillerTest, FieldsMadeOrFreedSinceAnEarlierRunAreHandled)
{
    WriteTemplate(Template(), "<a><b>LateField</b><c>DeceasedLast</c></a>");
    ExpectRun([](TQorOkCancelForm& options) { options.OkButton->click(); });
    XmlMake("out.xml", nullptr);
    // No field is called LateField yet, so the word counts as fixed text and is kept.
    EXPECT_EQ(CompactFile(Output()), "<a><b>LateField</b><c>Smith</c></a>");

    // A second data set of the form, whose field is freed with it.
    auto* second = new TAdsTable(&form);
    second->SetDatabase(db);
    second->SetTableName("Funeral");
    // Owned by the second table and not by the form, unlike the fields of AddField. The filler
    // must therefore find fields below nested owners, and deleting the table frees this one.
    auto* late = new TStringField(second);
    late->SetName("LateField");
    late->SetFieldName("First");
    late->SetDataSet(second);
    second->Open();
    ExpectRun([](TQorOkCancelForm& options) { options.OkButton->click(); });
    XmlMake("out.xml", nullptr);
    EXPECT_EQ(CompactFile(Output()), "<a><b>John</b><c>Smith</c></a>");

    // A field pointer kept from the second run would now dangle. The third run has to look the
    // names up afresh and treat LateField as plain text again.
    delete second;
    ExpectRun([](TQorOkCancelForm& options) { options.OkButton->click(); });
    XmlMake("out.xml", nullptr);
    EXPECT_EQ(CompactFile(Output()), "<a><b>LateField</b><c>Smith</c></a>");
}

TEST_F(XmlFillerTest, AnEntityBombIsRefusedAndNothingIsWritten)
{
    QString bomb = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x0 \"DeceasedLastDeceasedLast\">";
    // Each level repeats the one before ten times. x0 has 24 characters, x1 has 240, and x8 would
    // expand to 2,400,000,000 from a template of a few hundred characters.
    for (int level = 1; level <= 8; ++level)
        bomb += QString("<!ENTITY x%1 \"%2\">").arg(level).arg(QString("&x%1;").arg(level - 1).repeated(10));
    bomb += "]><a>&x8;</a>";
    WriteTemplate(Template(), bomb);
    // No options form is scripted: the template has to be refused while loading, before the form
    // would open.
    Script().ExpectOpenFile(Template(), "XML Template");
    EXPECT_THROW(XmlMake("out.xml", nullptr), EXMLDocError);
    EXPECT_FALSE(QFileInfo::exists(Output()));
}

TEST_F(XmlFillerTest, ControlCharactersOfAFieldAreLeftOutAndTheLogSaysSo)
{
    // Characters 0, 1, 11 and 27 are not allowed in XML 1.0, not even as references. Last gets
    // three of them and First one, which gives the counts expected in the log.
    db->ExecuteNative("UPDATE Funeral SET Last = 'Sm' || char(0) || 'i' || char(1) || 't' || char(11) || 'h', "
                      "First = 'Jo' || char(27) || 'hn'");
    // The table was opened in SetUp and needs a refresh to show the updated row.
    table->Refresh();
    WriteTemplate(Template(), "<a><b>DeceasedFirst</b><c>DeceasedLast</c></a>");
    ExpectRun([](TQorOkCancelForm& options) { options.OkButton->click(); });
    QORDBRichEdit log;
    XmlMake("out.xml", &log);
    TXMLDocument saved;
    // Loading the output again also proves that it is well-formed XML.
    saved.LoadFromFile(Output());
    EXPECT_EQ(saved.DocumentElement().ChildNodes().First().Text(), "John");
    EXPECT_EQ(saved.DocumentElement().ChildNodes().Get(1).Text(), "Smith");
    EXPECT_TRUE(log.toPlainText().contains("b: 1 character(s) that XML cannot hold left out")) << log.toPlainText().toStdString();
    EXPECT_TRUE(log.toPlainText().contains("c: 3 character(s) that XML cannot hold left out"));
}

TEST(XmlPruning, RequiredElementsStayOnlyInABranchWithContent)
{
    struct Case { const char* name; const char* in; const char* out; };
    // Whether a bare "required:" stays depends on its own parent: n with "x" beside it keeps code,
    // but text one level further down, as in c/d, does not count. Removal climbs: once d is gone,
    // c is empty and goes, then b, while k keeps the root filled.
    const Case cases[] = {
        {"kept beside content", "<r><b><n>x</n><code>required:</code></b></r>", "<r><b><n>x</n><code/></b></r>"},
        {"branch without content goes", "<r><b><code>required:</code></b><k>v</k></r>", "<r><k>v</k></r>"},
        {"words after the marker stay", "<r><b><code>Required:  Hold me </code></b></r>", "<r><b><code>Hold me</code></b></r>"},
        {"a sub-branch is no content", "<r><b><c><d>x</d></c><code>required:</code></b></r>",
         "<r><b><c><d>x</d></c></b></r>"},
        {"empty elements go with their emptied parents", "<r><b><c><d/></c></b><k>v</k></r>", "<r><k>v</k></r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXMLDocument document;
        document.LoadFromXML(c.in);
        PruneBranches(document.DocumentElement(), nullptr, QString());
        EXPECT_EQ(Compact(document.XML()), c.out);
    }
}

TEST(XmlPruning, NodeTestsAndDeleteNode)
{
    TXMLDocument document;
    document.LoadFromXML("<r><a>required:</a><b>REQUIRED: x</b><c>text</c><d><e/></d></r>");
    const IXMLNode a = document.DocumentElement().ChildNodes().First();
    const IXMLNode b = a.NextSibling(), c = b.NextSibling(), d = c.NextSibling();
    // fixedOrField means text other than a bare marker, required means text that starts with the
    // marker, and content means anything left once the marker is taken off.
    struct Case { IXMLNode node; bool fixedOrField, required, content; };
    // "REQUIRED: x" in b is all three at once. d holds an element and no text, so it is none of
    // them, and a null node answers false throughout.
    for (const Case& t : {Case{a, false, true, false}, Case{b, true, true, true}, Case{c, true, false, true},
                          Case{d, false, false, false}, Case{IXMLNode(), false, false, false}}) {
        EXPECT_EQ(IsNonEmptyNonRequiredTextElement(t.node, nullptr, ""), t.fixedOrField);
        EXPECT_EQ(RequiredNode(t.node, nullptr, ""), t.required);
        EXPECT_EQ(HasText(t.node, nullptr, ""), t.content);
    }
    // The return value is where a walk goes on: the next sibling, or the parent when the last
    // child was deleted. Removing c gives d, removing d gives the root, and a null node gives a
    // null node.
    EXPECT_EQ(DeleteNode(c, nullptr, ""), d);
    EXPECT_EQ(DeleteNode(d, nullptr, ""), document.DocumentElement());
    EXPECT_TRUE(DeleteNode(IXMLNode(), nullptr, "").IsNull());
    EXPECT_FALSE(XmlTransmit("out.xml", nullptr));
}

}  // namespace
