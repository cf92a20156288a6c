// The report components: columns bound to table fields, tables of column groups over
// master-detail tables, totals, blocks of text, the root's lists, and page margins.
#include "GeneratorFixture.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontstring.h"
#include "data/InstallTree.h"
#include "data/QORTable.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "printing/Qorpagemargins.h"
#include "printing/Qorreport.h"
#include "printing/Qorreportblock.h"
#include "printing/Qorreportcolumn.h"
#include "printing/Qorreporttable.h"
#include "support/TableState.h"
#include <QBuffer>
#include <QDir>

using namespace qor;
using namespace qor::test;

namespace {

// Matches the whole text exactly, spaces included, and gives the first hit in the page's order, so
// a text printed twice yields its earlier op. No match gives nullptr, which callers have to rule
// out before they read the rect.
const ReportOp* ComponentTextOp(const ReportPage& page, const QString& text)
{
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        if (op->text == text)
            return op;
    return nullptr;
}

// Length matters for character fields and stays 0 for the numeric ones here. Money and double
// fields get two decimals, integer and character fields none.
db::FieldDef ComponentField(const char* name, TAdsFieldType type, int length = 0)
{
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    field.decimals = type == aftMoney || type == aftDouble ? 2 : 0;
    return field;
}

}  // namespace

// Families (masters) and their orders (details), linked by FamilyID.
class ReportComponentTest : public EngineFixture {
protected:
    // Prepares the data before a table is opened: the folder, the ini entry that maps the QOR
    // alias to it, then the database with both table definitions and their rows. The tables
    // themselves open later, on the first call of Families() or Orders(), so a test can still
    // change rows beforehand.
    void SetUp() override
    {
        const QString data = tree.Root() + "/Data";
        QDir().mkpath(data);
        tree.WriteAdsIni("[Databases]\r\nQOR=" + data + ";A\r\n");
        db::TableDef families;
        families.name = "Families";
        families.fields = {ComponentField("FamilyID", aftInteger), ComponentField("Name", aftCharacter, 10)};
        db::TableDef orders;
        orders.name = "Orders";
        orders.fields = {ComponentField("FamilyID", aftInteger), ComponentField("Item", aftCharacter, 10),
                         ComponentField("Amount", aftMoney), ComponentField("Weight", aftDouble)};
        // Orders() selects this index by name and links it to the master's FamilyID, so its name
        // and expression have to match what is set there.
        db::IndexDef byFamily;
        byFamily.name = "FamilyID";
        byFamily.expression = "FamilyID";
        orders.indexes.push_back(byFamily);
        database = db::Database::Open(data, {families, orders});
        database->ExecuteNative("INSERT INTO Families (FamilyID, Name) VALUES (1, 'Lee'), (2, 'Ng')");
        // Family 1 has two orders and family 2 has one. The amounts add up to 131072.37 + 2.5 =
        // 131074.87 for family 1 and, with the 40 of family 2, to 131114.87 for all; the expected
        // totals below rest on these sums.
        database->ExecuteNative("INSERT INTO Orders (FamilyID, Item, Amount, Weight) VALUES "
                                "(1, 'Urn', 131072.37, 1.5), (1, 'Card', 2.5, 0), (2, 'Wreath', 40, 2)");
    }

    // Opened on first use and then shared, so the cursor stays where the last user left it. Tests
    // that depend on the current family move it with First() or Last().
    QORTable& Families()
    {
        if (!families) {
            families = std::make_unique<QORTable>();
            families->SetTableName("Families");
            families->Open();
        }
        return *families;
    }
    // Opens Families first, because the detail is tied to it through the data source. Afterwards
    // Orders shows just the orders of the family on which Families stands.
    QORTable& Orders()
    {
        if (!orders) {
            source.SetDataSet(&Families());
            orders = std::make_unique<QORTable>();
            orders->SetTableName("Orders");
            orders->SetIndexName("FamilyID");
            orders->SetMasterFields("FamilyID");
            orders->SetMasterSource(&source);
            orders->Open();
        }
        return *orders;
    }
    // A column on the engine, owned by the test.
    QORReportColumn& Column(TField* field, QORColumnPrintWhat what = pwData)
    {
        auto* column = new QORReportColumn(&owner);
        column->ReportSystem = &engine;
        // Binding the field also fills in the column's title and width, and Table() later reads
        // that title.
        column->SetDataField(field);
        column->PrintWhat = what;
        return *column;
    }
    // The order of the vector is the order of the cells on the line. Columns need their fields
    // before they come here, since the title text becomes the name of the list entry. The list
    // gets plain pointers; the columns belong to the owner object, as the table does.
    QORReportTable& Table(const std::vector<QORReportColumn*>& columns)
    {
        auto* table = new QORReportTable(&owner);
        table->ReportSystem = &engine;
        table->Title->SetText("Orders by family");
        for (QORReportColumn* column : columns)
            table->ColumnList.AddObject(column->Title->GetText(), column);
        return *table;
    }
    // A cell without text leaves no entry in its line, so later cells move up in the expected
    // lists: a totals line whose third column has no total shows the fourth column's total as its
    // third entry.
    std::vector<QStringList> Lines(int page = 1) const { return PageLines(Page(page)); }

    // Members are destroyed from the bottom up: the owner goes first and takes the report columns
    // and tables with it, then the data tables whose fields they point to, then the data source
    // and the database, and the folder tree last.
    InstallTree tree;
    TableStateGuard tableState;
    std::shared_ptr<db::Database> database;
    TDataSource source;
    std::unique_ptr<QORTable> families;
    std::unique_ptr<QORTable> orders;
    QObject owner;
};

TEST_F(ReportComponentTest, AFieldSetsTheTitleAndAWidthOfTwelveCharactersAnInch)
{
    TField* name = Families().FindField("Name");
    name->SetDisplayLabel("Name of the family member");   // 25 characters
    // Cut to 24 characters so that the width comes out even: 24 / 12 = 2.0 inches. The label
    // decides here, as it is longer than the ten-character field.
    name->SetDisplayLabel(name->DisplayLabel().left(24));
    QORReportColumn& column = Column(name);
    EXPECT_EQ(column.Title->GetText(), "Name of the family membe");
    EXPECT_FLOAT_EQ(column.GetColumnWidth(), 2.0f);

    TField* item = Orders().FindField("Item");
    // Now the display width decides, because the label "Item" has just 4 characters: 30 / 12 = 2.5
    // inches.
    item->SetDisplayWidth(30);
    column.SetDataField(item);
    EXPECT_EQ(column.Title->GetText(), "Item");
    EXPECT_FLOAT_EQ(column.GetColumnWidth(), 2.5f);
    column.SetDataField(nullptr);   // keeps title and width
    EXPECT_EQ(column.DataField(), nullptr);
    EXPECT_EQ(column.Title->GetText(), "Item");
    EXPECT_FLOAT_EQ(column.GetColumnWidth(), 2.5f);
}

TEST_F(ReportComponentTest, FieldsMustComeFromAQorTable)
{
    // Reads the same Families data through the base table class, so the class of the table is the
    // one difference that can cause the refusal.
    TAdsTable plain;
    plain.SetDatabase(database);
    plain.SetTableName("Families");
    plain.Open();
    QORReportColumn& column = Column(Families().FindField("Name"));
    // The message has to be announced before the call that raises it. The refused field then
    // leaves the column's earlier field and table in place.
    Script().ExpectMessage("Fields must come from an QORTable");
    column.SetDataField(plain.FindField("Name"));
    EXPECT_EQ(column.DataField(), Families().FindField("Name"));
    EXPECT_EQ(column.GetTable(), &Families());
}

TEST_F(ReportComponentTest, NestedGroupsPrintEachMastersDetailsBeforeItsOwnLine)
{
    // The first two columns form the group of the master table, the last two that of the detail
    // table. For each family the table goes through the orders, repeating the family's cells on
    // their lines, and then prints the family's own line.
    QORReportColumn& family = Column(Families().FindField("Name"));
    QORReportColumn& id = Column(Families().FindField("FamilyID"));
    QORReportColumn& item = Column(Orders().FindField("Item"));
    QORReportColumn& amount = Column(Orders().FindField("Amount"));
    amount.DataAsCurrency = true;
    // Name is text and FamilyID an integer, so their totals print as 0 instead of being left out.
    // Item does not ask for a total and gets no cell in the last line.
    amount.IncludeTotal = family.IncludeTotal = id.IncludeTotal = true;
    QORReportTable& table = Table({&family, &id, &item, &amount});
    ASSERT_TRUE(Run([&](TBaseReport&) { table.Print(); }));
    const std::vector<QStringList> expected = {
        {"Orders by family"},
        {"Name", "FamilyID", "Item", "Amount"},
        {"Lee", "1", "Urn", "$131,072.37"},
        {"Lee", "1", "Card", "$2.50"},
        // the family's own line leaves its orders' cells empty: they printed lines of their own
        {"Lee", "1"},
        {"Ng", "2", "Wreath", "$40.00"},
        {"Ng", "2"},
        {"0", "0", "$131,114.87"},      // totals of columns that are not float fields are 0
    };
    EXPECT_EQ(Lines(), expected);
}

TEST_F(ReportComponentTest, ColumnsOfOneTablePrintOneLinePerRecord)
{
    QORReportColumn& item = Column(Orders().FindField("Item"));
    QORReportColumn& amount = Column(Orders().FindField("Amount"));
    amount.DataAsCurrency = amount.IncludeTotal = true;
    QORReportTable& table = Table({&item, &amount});
    // With no master column in the table, printing goes through Orders alone and leaves Families
    // where it stands. On the last family that gives one line, Wreath, and a total of $40.00.
    Families().Last();   // the detail follows its master
    ASSERT_TRUE(Run([&](TBaseReport&) { table.Print(); }));
    const std::vector<QStringList> expected = {
        {"Orders by family"}, {"Item", "Amount"}, {"Wreath", "$40.00"}, {"$40.00"}};
    EXPECT_EQ(Lines(), expected);
}

TEST_F(ReportComponentTest, OmittedColumnsTakeNoTabAndPrintNothing)
{
    QORReportColumn& item = Column(Orders().FindField("Item"));
    QORReportColumn& hidden = Column(Orders().FindField("Weight"), pwOmit);
    QORReportColumn& amount = Column(Orders().FindField("Amount"));
    // Bound to the same field as the column before it. A title printed for it would show up as a
    // second "Amount" in the heading line, so the check of that line covers empty columns too.
    QORReportColumn& empty = Column(Orders().FindField("Amount"), pwEmpty);
    amount.IncludeTotal = hidden.IncludeTotal = true;
    int hiddenEvents = 0;
    // Both events get a copy of the same lambda, and the copies share one counter through the
    // reference. One title gives 2; the two data lines and the total add nothing for an omitted
    // column.
    hidden.BeforePrint = hidden.AfterPrint = [&](QObject* sender) {
        EXPECT_EQ(sender, &hidden);
        ++hiddenEvents;
    };
    QORReportTable& table = Table({&item, &hidden, &amount, &empty});
    // A known left margin makes the tab positions predictable: the first text starts at 1.0 plus
    // an inset of 0.05 inches, and the next column starts one column width further on.
    table.Margins->SetLeft(1.0f);
    ASSERT_TRUE(Run([&](TBaseReport&) { table.Print(); }));
    const std::vector<QStringList> lines = Lines();
    EXPECT_EQ(lines.at(1), QStringList({"Item", "Amount"}));
    EXPECT_EQ(lines.at(2), QStringList({"Urn", "$131,072.37"}));
    EXPECT_EQ(lines.back(), QStringList({"131074.87"}));
    EXPECT_EQ(hiddenEvents, 2);   // the title's events still fire
    // The amount's tab starts where the item's ends.
    EXPECT_NEAR(ComponentTextOp(Page(), "Amount")->rect.left(), 1.0 + item.GetColumnWidth() + 0.05, 1e-6);
    EXPECT_NEAR(ComponentTextOp(Page(), "Item")->rect.left(), 1.0 + 0.05, 1e-6);
}

TEST_F(ReportComponentTest, CellsFollowTheColumnsSettings)
{
    // An empty string in the cells stands for a place where nothing may print.
    struct Case {
        const char* name;
        const char* field;
        QORColumnPrintWhat what;
        bool asCurrency;
        const char* format;
        bool includeTotal;
        QStringList cells;    // the two data lines of family 1, then the total
    };
    // Without currency or format, a data cell shows the field's display text, "$131,072.37", but
    // the total is a plain number, "131074.87". A running total adds the current record before it
    // prints: 131072.37, then 131072.37 + 2.5 = 131074.87. For the text field, currency and format
    // change nothing, and its total is 0.
    const Case cases[] = {
        {"display text", "Amount", pwData, false, "", true, {"$131,072.37", "$2.50", "131074.87"}},
        {"money", "Amount", pwData, true, "", true, {"$131,072.37", "$2.50", "$131,074.87"}},
        {"format", "Weight", pwData, false, "0.000", true, {"1.500", "0.000", "1.500"}},
        {"running total as money", "Amount", pwRunningTotal, true, "", false, {"$131,072.37", "$131,074.87", ""}},
        {"running total", "Weight", pwRunningTotal, false, "", true, {"1.5", "1.5", "1.5"}},
        {"not a float", "Item", pwData, true, "0.0", true, {"Urn", "Card", "0"}},
        {"empty", "Amount", pwEmpty, false, "", false, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new column for each case starts with its sums at zero, so no case inherits amounts
        // from the one before.
        QORReportColumn& column = Column(Orders().FindField(c.field), c.what);
        column.DataAsCurrency = c.asCurrency;
        column.DataFormat = c.format;
        column.IncludeTotal = c.includeTotal;
        // Puts the master on family 1, so the loop over Orders meets Urn and Card and not the
        // order of family 2.
        Families().First();
        ASSERT_TRUE(Run([&](TBaseReport& report) {
            column.SetDataTab(1.0f);
            QORTable& orders = Orders();
            for (orders.First(); !orders.Eof(); orders.Next()) {
                // Returns to the first tab; without it the next cell would look for a tab after
                // the one already used.
                report.ResetLineTabs();
                column.PrintData();
                report.NewLine();
            }
            report.ResetLineTabs();
            column.PrintTotal();
        }));
        QStringList cells;
        for (const QStringList& line : Lines())
            cells << line;
        QStringList expected = c.cells;
        // Lines() has no entries for cells that printed nothing, so the empty strings have to go
        // before the two lists can be compared.
        expected.removeAll(QString());
        EXPECT_EQ(cells, expected);
        column.Clear();
        EXPECT_EQ(column.Total, 0);
        EXPECT_EQ(column.Subtotal, 0);
    }
}

TEST_F(ReportComponentTest, LargeAmountsKeepTheirCents)
{
    // Tells double from single precision. Near 262144 a float moves in steps of 1/32, so 262144.01
    // would become 262144.00; near 131072 the step is 1/64, and 131072.37 would become 131072.375.
    // In double the running total is 393216.38 and the cents survive.
    database->ExecuteNative("UPDATE Orders SET Amount = 262144.01 WHERE Item = 'Card'");
    QORReportColumn& column = Column(Orders().FindField("Amount"), pwRunningTotal);
    column.DataFormat = "0.00";
    Families().First();
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        column.SetDataTab(1.0f);
        for (Orders().First(); !Orders().Eof(); Orders().Next()) {
            report.ResetLineTabs();
            column.PrintData();
            report.NewLine();
        }
    }));
    EXPECT_EQ(Lines(), std::vector<QStringList>({{"131072.37"}, {"393216.38"}}));
    EXPECT_DOUBLE_EQ(column.Total, 131072.37 + 262144.01);
}

TEST_F(ReportComponentTest, MarginsKeepClearOfThePrintersEdges)
{
    // A getter returns the larger of the set margin and the printer's unprintable edge, but just
    // during a run. Before and after it, the stored value comes back unchanged.
    QORPageMargins margins;
    margins.SetTop(0.1f);
    margins.SetLeft(1.0f);
    margins.SetRight(0.25f);
    margins.SetBottom(0.0f);
    EXPECT_FLOAT_EQ(margins.GetTop(), 0.1f);   // no engine: as stored
    EXPECT_EQ(margins.GetWidth(), 0.0f);
    margins.ReportSystem = &engine;
    TwwDBSpinEdit edit;
    edit.SetMinValue(0);
    edit.SetValue(2.0);
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        const double waste = report.GetLeftWaste();
        // Makes sure the printer has a real edge, or the comparisons would prove little. A failed
        // ASSERT leaves just this lambda, not the whole test.
        ASSERT_GT(waste, 0.1);
        EXPECT_FLOAT_EQ(margins.GetTop(), float(report.GetTopWaste()));
        EXPECT_FLOAT_EQ(margins.GetLeft(), 1.0f);
        EXPECT_FLOAT_EQ(margins.GetRight(), std::max(0.25f, float(report.GetRightWaste())));
        EXPECT_FLOAT_EQ(margins.GetBottom(), float(report.GetBottomWaste()));
        // Width and height are what remains of the page after the adjusted margins, not after the
        // stored ones.
        EXPECT_FLOAT_EQ(margins.GetWidth(), float(report.PageWidth()) - margins.GetLeft() - margins.GetRight());
        EXPECT_FLOAT_EQ(margins.GetHeight(), float(report.PageHeight()) - margins.GetTop() - margins.GetBottom());
        // An attached edit takes the place of the stored margin: 2.0 wins over 1.0. Its 0 counts
        // as a value as well, so the result is the printer's edge and not the stored 1.0.
        margins.LeftEdit = &edit;
        EXPECT_FLOAT_EQ(margins.GetLeft(), 2.0f);
        edit.SetValue(0);
        EXPECT_FLOAT_EQ(margins.GetLeft(), float(waste));
    }));
    EXPECT_FLOAT_EQ(margins.GetTop(), 0.1f);   // nothing was written back
}

TEST_F(ReportComponentTest, ABlockPrintsItsLinesFromItsTopMargin)
{
    // Lives on the stack although it has a parent. It is destroyed before the owner and takes
    // itself off the owner's list of children, so it is not deleted twice.
    QORReportBlock block(&owner);
    block.ReportSystem = &engine;
    block.AddLine("  first, indented  ");
    block.AddLine("   ");
    block.AddLine("");
    block.AddLine("second");
    // Lines that are empty or hold just spaces are dropped, while the spaces around real text are
    // kept.
    EXPECT_EQ(block.Lines.Count(), 2);
    block.Margins->SetTop(3.0f);
    block.Margins->SetLeft(1.0f);
    QStringList events;
    block.BeforePrint = [&](QObject*) { events << "before"; };
    block.AfterPrint = [&](QObject*) { events << "after"; };
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        report.SetYPos(6.0);   // a block does not print from where the report stands
        block.Print();
    }));
    const ReportOp* first = ComponentTextOp(Page(), "  first, indented  ");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->rect.top(), 3.0, 1e-9);
    EXPECT_NEAR(first->rect.left(), 1.05, 1e-9);
    EXPECT_GT(ComponentTextOp(Page(), "second")->rect.top(), 3.0);
    EXPECT_EQ(Texts(Page()).size(), qsizetype(2));
    // The events enclose the whole block and do not repeat for its two lines.
    EXPECT_EQ(events, QStringList({"before", "after"}));
    block.Clear();
    EXPECT_EQ(block.Lines.Count(), 0);
}

TEST_F(ReportComponentTest, TheRootPrintsListsZeroTwoAndThreeInOrder)
{
    QORReport root(&owner);
    root.ReportSystem = &engine;
    QStringList printed;
    std::vector<std::unique_ptr<QORReportBlock>> blocks;
    for (int list = 0; list < QORReport::ListCount; ++list) {
        // The blocks have no parent and belong to this vector. The root's lists merely point to
        // them, which is why blocks[1] can still be examined after the root has been cleared.
        blocks.push_back(std::make_unique<QORReportBlock>());
        QORReportBlock& block = *blocks.back();
        block.ReportSystem = &engine;
        block.AddLine(QString("list %1").arg(list));
        // The list number is captured by value, since the loop variable is gone by the time the
        // event fires.
        block.BeforePrint = [&printed, list](QObject*) { printed << QString::number(list); };
        root.ComponentLists[size_t(list)].AddObject("block", &block);
    }
    // An entry without an object gives nullptr, as does an index past the end, and printing passes
    // over it.
    root.ComponentLists[3].Add("not a component");
    // Puts block 3 at the front of list 2 while it stays in list 3. The order is then 0 from list
    // 0, 3 and 2 from list 2, and 3 again from list 3; list 1 is not printed.
    root.ComponentLists[2].InsertObject(0, "block again", blocks[3].get());
    EXPECT_EQ(root.ComponentLists[3].GetReportComponent(1), nullptr);
    EXPECT_EQ(root.ComponentLists[3].GetReportComponent(7), nullptr);
    root.Suppress = true;
    ASSERT_TRUE(Run([&](TBaseReport&) { root.Print(); }));
    EXPECT_TRUE(printed.isEmpty());
    root.Suppress = false;
    ASSERT_TRUE(Run([&](TBaseReport&) { root.Print(); }));
    EXPECT_EQ(printed, QStringList({"0", "3", "2", "3"}));
    root.Clear();   // outside a run: the lists only
    for (const QORReportComponentList& list : root.ComponentLists)
        EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(blocks[1]->Lines.Count(), 0);   // cleared although never printed
}

TEST_F(ReportComponentTest, NothingPrintsOutsideARun)
{
    QORReportColumn& item = Column(Orders().FindField("Item"));
    QORReportTable& table = Table({&item});
    QORReportBlock block(&owner);
    block.ReportSystem = &engine;
    block.AddLine("text");
    int events = 0;
    // One counter serves both components, so a zero shows that neither got as far as its first
    // event.
    table.BeforePrint = block.BeforePrint = [&](QObject*) { ++events; };
    table.Print();
    block.Print();
    item.PrintData();
    item.PrintTotal();
    item.SetTitleTab(1.0f);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(item.Total, 0);
    // Has text but no report system, so it stays silent even while the engine is running.
    QORReportBlock unbound(&owner);
    unbound.AddLine("text");
    ASSERT_TRUE(Run([&](TBaseReport&) { unbound.Print(); }));
    for (int page = 1; page <= PageCount(); ++page)
        EXPECT_TRUE(Texts(Page(page)).isEmpty());
}

TEST(ReportComponentRegistration, RootOnQorTheOthersOnQorExtra)
{
    const std::pair<const char*, const char*> classes[] = {{"QORReport", "QOR"},
                                                           {"QORReportBlock", "QOR Extra"},
                                                           {"QORReportColumn", "QOR Extra"},
                                                           {"QORReportTable", "QOR Extra"},
                                                           {"QORPageMargins", ""}};
    for (const auto& [name, page] : classes) {
        const RegisteredClass* entry = ClassRegistry::Instance().Find(name);
        // Stops at the first class that is not registered, because the next line reads through the
        // pointer.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->page, QString::fromLatin1(page)) << name;
    }
}

TEST_F(ReportComponentTest, APublishedTableAndColumnReadBackFromAStream)
{
    // The stream refers to the engine by its object name, so it needs one before the table is
    // written.
    engine.setObjectName("Engine");
    QORReportTable table(&owner);
    table.setObjectName("OrdersTable");
    table.ReportSystem = &engine;
    table.Title->SetText("Orders");
    table.Title->SetJustify(pjCenter);
    table.Margins->SetLeft(1.5f);
    table.TotalsOnly = true;
    QORReportColumn column(&owner);
    column.setObjectName("AmountColumn");
    column.PrintWhat = pwRunningTotal;
    column.DataAsCurrency = true;
    column.SetColumnWidth(1.25f);
    column.DataFont->SetBoxLines(blAll);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ComponentWriter writer(buffer);
    writer.WriteComponent(table);
    writer.WriteComponent(column);
    buffer.seek(0);
    ComponentReader reader(buffer);
    // Components come back in the order they were written, table first. They are read without an
    // owner, so the test has to hold and delete them.
    std::unique_ptr<QObject> readTable(reader.ReadComponent(nullptr));
    std::unique_ptr<QObject> readColumn(reader.ReadComponent(nullptr));
    // References to objects outside the stream are settled here, once both components exist. The
    // callback turns the name into the live engine, and the result lists the names that stayed
    // unresolved.
    EXPECT_TRUE(reader.Finish([&](const QMetaObject&, const QString& name) -> QObject* {
                    return name == "Engine" ? &engine : nullptr;
                }).isEmpty());
    auto* tableCopy = qobject_cast<QORReportTable*>(readTable.get());
    auto* columnCopy = qobject_cast<QORReportColumn*>(readColumn.get());
    ASSERT_NE(tableCopy, nullptr);
    ASSERT_NE(columnCopy, nullptr);
    EXPECT_EQ(tableCopy->ReportSystem, &engine);
    EXPECT_EQ(tableCopy->Title->GetText(), "Orders");
    EXPECT_EQ(tableCopy->Title->Justify(), pjCenter);
    // Outside a run the getter returns the stored margin, so this compares the streamed value
    // itself, untouched by the printer's edge.
    EXPECT_FLOAT_EQ(tableCopy->Margins->GetLeft(), 1.5f);
    EXPECT_TRUE(tableCopy->TotalsOnly);
    EXPECT_EQ(columnCopy->PrintWhat, pwRunningTotal);
    EXPECT_TRUE(columnCopy->DataAsCurrency);
    EXPECT_FLOAT_EQ(columnCopy->GetColumnWidth(), 1.25f);
    EXPECT_EQ(columnCopy->DataFont->BoxLines(), blAll);
}
