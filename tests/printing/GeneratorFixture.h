/*
 * Runs the report generator over a Sales table and keeps the pages in memory, so that a test can
 * compare printed lines with expected texts. SetUp makes the data folder and the database; a test
 * then adds rows, sets up the generator, calls Run and reads the pages through AllLines or
 * BodyLines. Run and the page readers share one recording render, whose page store each run
 * replaces. PageLines rebuilds lines from the positions of the drawn texts, since a recorded page
 * holds only separate operations.
 */
#pragma once
// The tabular report generator over a small SQLite table of sales, with its pages recorded in
// memory and read back line by line.
#include "EngineFixture.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontstring.h"
#include "data/InstallTree.h"
#include "data/QORTable.h"
#include "platform/db/Database.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/ReportFonts.h"
#include "printing/Qorreportgenerator.h"
#include "support/TableState.h"
#include <QDir>
#include <QFontMetricsF>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace qor::test {

// The generator with the fake printer's unprintable edges on its canvas.
class RecordedGenerator : public QORReportGenerator {
public:
    using QORReportGenerator::QORReportGenerator;

protected:
    // Passes true whatever the caller asked for, and goes straight to the base system's setup.
    void PrepareSetup(TReportSetup& setup, bool) override { QORReportSystem::PrepareSetup(setup, true); }
};

// Everything after the amount may be left out. Numbers left out are stored as 0, while empty texts
// are stored as null.
struct SaleRow {
    SaleRow(QString region, QString city, QString item, double amount, double cost = 0, double base = 0,
            int qty = 0, QString line2 = {}, QString sold = {})
        : region(std::move(region)), city(std::move(city)), item(std::move(item)), amount(amount), cost(cost),
          base(base), qty(qty), line2(std::move(line2)), sold(std::move(sold))
    {
    }
    QString region;
    QString city;
    QString item;
    double amount = 0;
    double cost = 0;
    double base = 0;
    int qty = 0;
    QString line2;
    QString sold;          // yyyy-mm-dd or empty
};

// The texts of a page, one list per printed line, top to bottom and left to right.
inline std::vector<QStringList> PageLines(const ReportPage& page)
{
    // The key is the top edge in thousandths of an inch, rounded, so tiny differences do not split
    // a line: 1.2504 and 1.2496 both give 1250. The map keeps its keys ascending, which puts the
    // lines top to bottom.
    std::map<long, std::vector<const ReportOp*>> byLine;
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        byLine[std::lround(op->rect.top() * 1000)].push_back(op);
    std::vector<QStringList> lines;
    for (auto& [y, ops] : byLine) {
        // Operations are recorded in drawing order, which need not run from left to right.
        std::sort(ops.begin(), ops.end(), [](const ReportOp* a, const ReportOp* b) { return a->rect.left() < b->rect.left(); });
        QStringList texts;
        for (const ReportOp* op : ops)
            texts << op->text;
        lines.push_back(texts);
    }
    return lines;
}

// The width of a text in a font, in inches, as the canvas measures it.
inline double MeasuredWidth(const QFont& font, const QString& text)
{
    // The advance is measured in the measuring device's dots; dividing by its dots per inch gives
    // inches.
    return QFontMetricsF(ReportFont(font), ReportMeasuringDevice()).horizontalAdvance(text) / kReportMeasureDpi;
}

class GeneratorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must exist before the database is opened in it.
        QDir().mkpath(DataFolder());
        tree.WriteAdsIni("[Databases]\r\nQOR=" + DataFolder() + ";A\r\n");
        database = db::Database::Open(DataFolder(), {SalesTable()});
        generator.Title->SetText("Sales Report");
    }

    QString DataFolder() const { return tree.Root() + "/Data"; }

    static db::TableDef SalesTable()
    {
        db::TableDef table;
        table.name = "Sales";
        const std::pair<const char*, TAdsFieldType> fields[] = {
            {"Region", aftCharacter}, {"City", aftCharacter}, {"Item", aftCharacter}, {"Amount", aftMoney},
            {"Cost", aftMoney},       {"Base", aftDouble},    {"Qty", aftInteger},    {"Line2", aftCharacter},
            {"Sold", aftDate}};
        for (const auto& [name, type] : fields) {
            db::FieldDef field;
            field.name = name;
            field.type = type;
            // Only character fields get a length, 12. Money and double fields get two decimals,
            // the others none.
            field.length = type == aftCharacter ? 12 : 0;
            field.decimals = type == aftDouble || type == aftMoney ? 2 : 0;
            table.fields.push_back(field);
        }
        return table;
    }

    void Add(const SaleRow& row)
    {
        // A default Variant stands for null, so an empty text or date reaches the table as null
        // and not as an empty string.
        const auto text = [](const QString& value) { return value.isEmpty() ? Variant() : Variant(value); };
        database->ExecuteNative("INSERT INTO Sales (Region, City, Item, Amount, Cost, Base, Qty, Line2, Sold) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                {text(row.region), text(row.city), text(row.item), Variant(row.amount),
                                 Variant(row.cost), Variant(row.base), Variant(row.qty), text(row.line2),
                                 text(row.sold)});
    }

    // Opens the table on the first call and then returns the same object, wherever its current
    // record stands. A test that closes it must open it again itself.
    QORTable& Sales()
    {
        if (!table) {
            table = std::make_unique<QORTable>();
            table->SetName("SalesTable");
            table->SetTableName("Sales");
            table->Open();
        }
        return *table;
    }
    TField* Field(const char* name) { return Sales().FindField(QString::fromLatin1(name)); }

    // Runs the report without the printer dialog; body draws it (PrintReport by default).
    bool Run(const std::function<void(TBaseReport&)>& body = {})
    {
        // Drops the pages of the run before, so a reference obtained from Page must not be kept
        // across runs.
        render.store = PageStore();
        generator.RenderObject = &render;
        generator.DoNativeOutput = false;
        // The body is copied into the handler, which stays set after Run returns. An empty body
        // falls back to the generator's own report.
        generator.OnPrint = [this, body](QObject*) {
            if (body)
                body(*generator.BaseReport());
            else
                generator.PrintReport();
        };
        // The qualified name calls the base system's Execute directly, without virtual dispatch.
        return generator.QORReportSystem::Execute();
    }
    // Pages count from 1. A number outside the range, 0 included, makes at() throw.
    const ReportPage& Page(int number = 1) const { return render.store.Pages().at(size_t(number - 1)); }
    int PageCount() const { return render.store.PageCount(); }
    // Every printed line of every page, in order.
    std::vector<QStringList> AllLines() const
    {
        std::vector<QStringList> lines;
        for (const ReportPage& page : render.store.Pages())
            for (const QStringList& line : PageLines(page))
                lines.push_back(line);
        return lines;
    }
    // Every printed line but the title header's two lines on each page.
    std::vector<QStringList> BodyLines() const
    {
        // Lines are recognised by their first text alone, so a body line that begins with the
        // title or with "Page: " would be dropped too. PageLines makes no empty line, so first()
        // has a text to return.
        std::vector<QStringList> lines;
        for (const QStringList& line : AllLines())
            if (line.first() != generator.Title->GetText() && !line.first().startsWith("Page: "))
                lines.push_back(line);
        return lines;
    }

    // The order matters at the end of a test: the table is destroyed first, then the database, and
    // the tree that holds their folder last.
    InstallTree tree;
    TableStateGuard tableState;
    PrinterDeviceScope device;
    std::shared_ptr<db::Database> database;
    RecordedGenerator generator;
    RecordingRender render;
    std::unique_ptr<QORTable> table;
};

}  // namespace qor::test
