// The list elements on fixture transactions and relatives: the record cap, the total over all
// matching records, the sale-code classes and filter, the checks, and the survivor list.
#include "controls/Qorgroupbox.h"
#include "designer/DocDataDuoListForm.h"
#include "designer/DocDataSurvivorListForm.h"
#include "designer/TDocDataDuoList.h"
#include "designer/TDocDataList.h"
#include "designer/TDocDataSurvivorList.h"
#include "foundation/SupportTelephone.h"
#include "platform/db/TStringField.h"
#include "platform/rtl/TStringList.h"
#include "records/Artotals.h"
#include "records/QORArXactionTable.h"
#include "records/Qorrelativestable.h"
#include "tests/records/ContractFixture.h"
#include "tests/records/ErFixture.h"
#include "tests/report/ReportTestHelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <gtest/gtest.h>
#include <span>

using qor::test::RecordingCanvas;
using qor::test::TextOps;

namespace {

// The sale-code classes a transaction list takes by its Include flags.
const char* const kClasses[] = {"PN", "PM", "PY", "SS", "SA", "SU", "SP", "CA", "CE", "ME", "AD", "DI", "TX"};

void TakeClasses(TDocDataDuoList& list, std::span<const char* const> classes, bool take) {
    for (const char* letters : classes) list.setProperty((QByteArray("Include") + letters).constData(), take);
}

// The at-need transaction lines of one contract, opened with named fields.
class ListElements : public qor::test::ContractFixture {
protected:
    void SetUp() override {
        ContractFixture::SetUp();
        lines = std::make_unique<QORArXactionTable>();
        lines->SetName("Lines");
        lines->SetContractType(IsAtneed);
    }
    void TearDown() override {
        lines.reset();
        ContractFixture::TearDown();
    }
    // Adds lines numbered from first with the sale code and amount, in this order.
    void AddLines(int first, int count, const QString& code, double amount) {
        for (int i = first; i < first + count; ++i)
            Sql(QString("INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Description1, Amount, SortOrder) "
                        "VALUES ('C1', '2025-0007', '2025-03-01', '%1', 'Line %2', %3, %4)")
                    .arg(code)
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(amount)
                    .arg(i));
    }
    void OpenLines() {
        lines->SetIndexName("CONTRACT ORDER");
        lines->Open();
        for (int i = 0; i < lines->Fields().Count(); ++i)
            lines->Fields()[i]->SetName("Lines" + lines->Fields()[i]->FieldName());
    }
    std::unique_ptr<TDocDataDuoList> TransactionList() {
        auto list = std::make_unique<TDocDataDuoList>();
        list->SetBounds(300, 300, 1500, 900);
        list->SetLoopTable(lines.get());
        list->SetField(lines->FieldByName("Description1"));
        list->SetField2(lines->FieldByName("Amount"));
        list->ArList = true;
        list->IncludeList = true;
        TakeClasses(*list, kClasses, true);
        return list;
    }
    // The left-column texts ("Line 07") and every other text, in order.
    static QStringList Printed(TDoc& element, QStringList* others = nullptr) {
        RecordingCanvas canvas;
        element.Print(&canvas.report, DataStuff);
        QStringList left;
        for (const auto* op : TextOps(canvas.Page())) {
            if (op->text.startsWith("Line "))
                left << op->text;
            else if (others)
                *others << op->text;
        }
        return left;
    }

    // Every text of the page, in drawing order.
    static QStringList Texts(const qor::ReportPage& page) {
        QStringList texts;
        for (const auto* op : TextOps(page)) texts << op->text;
        return texts;
    }

    std::unique_ptr<QORArXactionTable> lines;
};

// The box is tall enough for every line: the lines stop at the record cap, and the list says how
// many it left out.
TEST_F(ListElements, LinesStopAtFortyRecordsAndTheTotalCoversThemAll) {
    AddLines(1, 10, "PY-01", 1);       // skipped: class not included, still counted
    AddLines(11, 35, "ME-01", 2.5);
    OpenLines();
    auto list = TransactionList();
    list->SetHeight(2700);
    list->IncludePY = false;
    list->IncludeTotal = true;
    list->TotalLabel = "Total";
    QStringList others;
    const QStringList left = Printed(*list, &others);
    ASSERT_EQ(left.size(), 30);
    EXPECT_EQ(left.front(), "Line 11");
    EXPECT_EQ(left.back(), "Line 40");
    EXPECT_EQ(others.mid(others.size() - 3),
              (QStringList{"5 more lines not shown here: see the contract", "Total", "$87.50"}))
        << "35 lines of 2.50";
}

// A list whose lines outgrow its box prints those that fit and, on its last row, how many more
// there are; no line runs over its total or out of its box, and the total still covers them all.
// A list its box holds prints every line and nothing more.
TEST_F(ListElements, LinesThatOutgrowTheBoxAreCountedNeverOverprinted) {
    AddLines(1, 12, "ME-01", 10);
    Sql("UPDATE AnXactions SET Detail = 'Oak' WHERE Description1 IN ('Line 02', 'Line 05')");
    OpenLines();
    const struct {
        int height;
        bool total;
        bool extras;
        bool fits;
    } cases[] = {{2700, true, true, true}, {400, true, false, false}, {400, false, false, false},
                 {400, true, true, false}, {2700, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.total ? " with total" : "") << (c.extras ? " extras" : ""));
        auto list = TransactionList();
        list->SetHeight(c.height);
        list->IncludeTotal = c.total;
        list->TotalLabel = "Total";
        if (c.extras) list->SetLeftColField2(lines->FieldByName("Detail"));
        RecordingCanvas canvas;
        list->Print(&canvas.report, DataStuff);
        const qor::ReportPage& page = canvas.Page();
        EXPECT_EQ(qor::test::OverlappingTexts(page).join("; ").toStdString(), "");
        QStringList shown;
        int notShown = 0;
        for (const auto* op : TextOps(page)) {
            EXPECT_GE(op->rect.top(), 1.0) << op->text.toStdString();
            EXPECT_LE(op->rect.top(), 1.0 + c.height / 300.0 + 1e-6) << op->text.toStdString() << " below the box";
            if (op->text.startsWith("Line ")) shown << op->text;
            const QRegularExpressionMatch note =
                QRegularExpression(R"(^(\d+) more lines? not shown here: see the contract$)").match(op->text);
            if (note.hasMatch()) notShown = note.captured(1).toInt();
        }
        EXPECT_EQ(notShown == 0, c.fits);
        EXPECT_EQ(shown.size() + notShown, 12);
        for (int i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], QString("Line %1").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (c.total) {
            EXPECT_EQ(Texts(page).mid(Texts(page).size() - 2), (QStringList{"Total", "$120.00"}));
        }
    }
}

// A box that holds its lines exactly, a total's row too when there is one, prints every line
// and no note; a box one row short prints the note in place of two lines.
TEST_F(ListElements, ABoxTheLinesFillExactlyPrintsThemAllWithoutANote) {
    AddLines(1, 12, "ME-01", 10);
    OpenLines();
    double lineHeight = 0;
    {
        auto tall = TransactionList();
        tall->SetHeight(2700);
        RecordingCanvas canvas;
        tall->Print(&canvas.report, DataStuff);
        std::vector<double> tops;
        for (const auto* op : TextOps(canvas.Page()))
            if (op->text.startsWith("Line ")) tops.push_back(op->rect.top());
        ASSERT_GE(tops.size(), 2u);
        lineHeight = tops[1] - tops[0];
        ASSERT_GT(lineHeight, 0);
    }
    const struct {
        int rows;
        bool total;
        int shown;
        const char* note;
    } cases[] = {{12, false, 12, nullptr}, {13, true, 12, nullptr}, {11, false, 10, "2 more lines not shown here: see the contract"},
                 {12, true, 10, "2 more lines not shown here: see the contract"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows" << (c.total ? " with total" : ""));
        auto list = TransactionList();
        // The box in the element's units, three hundred to the inch, just tall enough.
        list->SetHeight(int(std::ceil(c.rows * lineHeight * 300)));
        list->IncludeTotal = c.total;
        list->TotalLabel = "Total";
        QStringList others;
        const QStringList left = Printed(*list, &others);
        EXPECT_EQ(left.size(), c.shown);
        if (!left.isEmpty()) {
            EXPECT_EQ(left.back(), QString("Line %1").arg(c.shown, 2, 10, QLatin1Char('0')));
        }
        EXPECT_EQ(others.filter("not shown"), c.note ? QStringList{c.note} : QStringList{});
        if (c.total) {
            EXPECT_EQ(others.mid(others.size() - 2), (QStringList{"Total", "$120.00"}));
        }
    }
}

// A family reads one line per tax: with one line per sale code, the records of a code make one
// line of what they come to, in the order the codes first come; the total is the same.
TEST_F(ListElements, OneLinePerSaleCodeAddsUpTheRecordsOfEachCode) {
    const struct {
        const char* code;
        const char* description;
        double amount;
    } taxes[] = {{"TX-01", "Sales tax", 215}, {"TX-02", "Local tax", 50}, {"TX-01", "Sales tax", 72.28},
                 {"TX-01", "Sales tax", 5}, {"TX-02", "Local tax", 2}};
    int order = 0;
    for (const auto& tax : taxes)
        Sql(QString("INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Description1, Amount, SortOrder) "
                    "VALUES ('C1', '2025-0007', '2025-03-01', '%1', '%2', %3, %4)")
                .arg(tax.code, tax.description)
                .arg(tax.amount)
                .arg(++order));
    OpenLines();
    for (bool oneLine : {false, true}) {
        auto list = TransactionList();
        list->SetPrintMask2("$#,##0.00;-$#,##0.00");
        list->OneLinePerSaleCode = oneLine;
        list->IncludeTotal = true;
        list->TotalLabel = "Total: Taxes";
        RecordingCanvas canvas;
        list->Print(&canvas.report, DataStuff);
        const QStringList expected =
            oneLine ? QStringList{"Sales tax", "$292.28", "Local tax", "$52.00", "Total: Taxes", "$344.28"}
                    : QStringList{"Sales tax", "$215.00", "Local tax", "$50.00", "Sales tax", "$72.28", "Sales tax",
                                  "$5.00", "Local tax", "$2.00", "Total: Taxes", "$344.28"};
        EXPECT_EQ(Texts(canvas.Page()), expected) << oneLine;
    }
}

// Past the records whose lines print, a list of one line per sale code says what it leaves out
// as it would have printed it: three records of two codes it shows no line of are two lines, and
// a record of a code it shows adds to that code's line.
TEST_F(ListElements, OneLinePerSaleCodeCountsTheLinesItLeavesOutByCode) {
    AddLines(1, 39, "SS-01", 1);
    AddLines(40, 1, "TX-01", 10);
    AddLines(41, 1, "TX-02", 2);
    AddLines(42, 1, "TX-03", 3);
    AddLines(43, 1, "TX-02", 4);
    AddLines(44, 1, "TX-01", 5);
    OpenLines();
    auto list = TransactionList();
    list->SetHeight(2700);
    TakeClasses(*list, kClasses, false);
    list->IncludeTX = true;
    list->OneLinePerSaleCode = true;
    list->IncludeTotal = true;
    list->TotalLabel = "Total: Taxes";
    QStringList others;
    EXPECT_EQ(Printed(*list, &others), QStringList({"Line 40"}));
    EXPECT_EQ(others, (QStringList{"$15.00", "2 more lines not shown here: see the contract", "Total: Taxes", "$24.00"}));
}

// A statement lists the contract as sold, the charges added after it and the payments apart:
// each list of a part takes that part's lines and no other, and so does the transaction table's
// condition for the part, which the contract report reads. The part and the sign of each line are
// those of the contract's stored totals: "PN" funding counts against the balance, on the contract
// too, "PM" memo lines count nowhere, and only a code that begins with P is a payment's, in either
// letter case. By hand: sold 100.00 - 5.00 - 200.00 = -105.00; added 90.00 + 7.00 + 30.00 =
// 127.00; paid -50.00 - 20.00 - 25.00 = -95.00; balance -105.00 + 127.00 - 95.00 = -73.00.
TEST_F(ListElements, EachPartOfTheAccountListsItsOwnLines) {
    AddLines(1, 1, "SS-01", 100);
    AddLines(2, 1, "CA-01", 90);
    AddLines(3, 1, "PY-01", -50);
    AddLines(4, 1, "PY-01", -5);
    AddLines(5, 1, "", 7);
    AddLines(6, 1, "PN-01", 20);
    AddLines(7, 1, "SP-01", 30);   // a charge whose code holds a P after its class
    AddLines(8, 1, "PM-01", -300);
    AddLines(9, 1, "PN-71", 200);
    AddLines(10, 1, "pm-02", -40);
    AddLines(11, 1, "py-02", -25);  // a payment's code typed in lower case, off the contract
    Sql("UPDATE AnXactions SET OnContract = 1 WHERE Description1 IN ('Line 01', 'Line 04', 'Line 09', 'Line 10')");
    OpenLines();
    const struct {
        QORArXactionTable::QORAccountPart part;
        QStringList lines;
        QStringList amounts;
        const char* total;
    } cases[] = {{QORArXactionTable::SoldPart, {"Line 01", "Line 04", "Line 09"}, {"$100.00", "-$5.00", "-$200.00"}, "-$105.00"},
                 {QORArXactionTable::AdditionalPart, {"Line 02", "Line 05", "Line 07"}, {"$90.00", "$7.00", "$30.00"}, "$127.00"},
                 {QORArXactionTable::PaymentPart, {"Line 03", "Line 06", "Line 11"}, {"-$50.00", "-$20.00", "-$25.00"}, "-$95.00"},
                 {QORArXactionTable::MemoPart, {"Line 08", "Line 10"}, {"-$300.00", "-$40.00"}, "-$340.00"},
                 {QORArXactionTable::AnyAccountPart,
                  {"Line 01", "Line 02", "Line 03", "Line 04", "Line 05", "Line 06", "Line 07", "Line 08", "Line 09", "Line 10",
                   "Line 11"},
                  {"$100.00", "$90.00", "-$50.00", "-$5.00", "$7.00", "$20.00", "$30.00", "-$300.00", "$200.00", "-$40.00",
                   "-$25.00"},
                  "$27.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.part));
        auto list = TransactionList();
        list->IncludeOther = true;
        list->IncludeTotal = true;
        list->TotalLabel = "Total";
        list->SetPrintMask2("$#,##0.00;-$#,##0.00");
        list->AccountPart = c.part;
        QStringList others;
        EXPECT_EQ(Printed(*list, &others), c.lines);
        EXPECT_EQ(others, c.amounts + QStringList({"Total", c.total}));

        QORArXactionTable selected;
        selected.SetContractType(IsAtneed);
        selected.SetFilterText(QORArXactionTable::AccountPartCondition(c.part));
        selected.SetFiltered(true);
        ASSERT_TRUE(selected.Open());
        QStringList byCondition;
        for (selected.First(); !selected.Eof(); selected.Next()) {
            byCondition << selected.FieldByName("Description1")->AsString();
            if (c.part != QORArXactionTable::AnyAccountPart) {
                EXPECT_EQ(selected.AccountPart(), c.part);
            }
        }
        byCondition.sort();
        EXPECT_EQ(byCondition, c.lines);
    }
    // The stored totals follow the same rule: the contract amount is the sold part's, the balance
    // what the three parts come to.
    ArTotals totals;
    totals.AddTransactions(lines.get());
    EXPECT_EQ(totals.ContractAmount, Currency(-105.0));
    EXPECT_EQ(totals.Balance, Currency(-73.0));
}

TEST_F(ListElements, TheSaleCodeFilterKeepsOrDropsLines) {
    AddLines(1, 2, "ME-01", 1);
    AddLines(3, 2, "SS-01", 1);
    AddLines(5, 2, "CA-01", 1);
    OpenLines();
    struct {
        const char* filter;
        bool include;
        QStringList expected;
    } const cases[] = {
        {"SS-01", true, {"Line 03", "Line 04"}},
        {"MS", false, {"Line 05", "Line 06"}},
        {"", false, {"Line 01", "Line 02", "Line 03", "Line 04", "Line 05", "Line 06"}},
    };
    for (const auto& c : cases) {
        auto list = TransactionList();
        list->SetSalesCodeFilter(c.filter);
        list->IncludeFilter = c.include;
        EXPECT_EQ(Printed(*list), c.expected) << c.filter;
    }
}

// A code typed in lower case is the code in capitals: the kind of charge, the class flags and the
// filter, kept in upper case, take it where they take its capitals, and the kind's SQL expression,
// which orders the contract report, agrees with the rule line for line.
TEST_F(ListElements, ACodeInLowerCaseGoesWhereItsCapitalsGo) {
    AddLines(1, 1, "SS-01", 1);
    AddLines(2, 1, "ss-02", 2);
    AddLines(3, 1, "Sp-01", 4);
    AddLines(4, 1, "me-06", 8);
    AddLines(5, 1, "ME-01", 16);
    AddLines(6, 1, "ca-01", 32);
    AddLines(7, 1, "tx-01", 64);
    AddLines(8, 1, "ce-01", 128);
    AddLines(9, 1, "zz-01", 256);
    AddLines(10, 1, "", 512);
    OpenLines();
    using Kind = QORArXactionTable::QORLineKind;
    const struct {
        Kind kind;
        QStringList lines;
        const char* total;
    } kinds[] = {
        {QORArXactionTable::ServicesKind, {"Line 01", "Line 02", "Line 03"}, "$7.00"},
        {QORArXactionTable::MerchandiseKind, {"Line 04", "Line 05"}, "$24.00"},
        {QORArXactionTable::CashAdvancesKind, {"Line 06"}, "$32.00"},
        {QORArXactionTable::TaxesKind, {"Line 07"}, "$64.00"},
        {QORArXactionTable::OtherKind, {"Line 08", "Line 09", "Line 10"}, "$896.00"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(QORArXactionTable::LineKindName(k.kind).toStdString());
        auto list = TransactionList();
        list->IncludeOther = true;
        list->IncludeTotal = true;
        list->SetPrintMask2("$#,##0.00;-$#,##0.00");
        list->LineKind = k.kind;
        QStringList others;
        EXPECT_EQ(Printed(*list, &others), k.lines);
        EXPECT_EQ(others.value(others.size() - 1), k.total);
        QStringList bySql;
        for (const auto& row : db->QueryNative(QString("SELECT Description1 FROM AnXactions WHERE %1 = %2 ORDER BY SortOrder")
                                                   .arg(QORArXactionTable::LineKindExpression("SaleCode"))
                                                   .arg(int(k.kind)))
                                   .rows)
            bySql << row.at(0).AsString();
        EXPECT_EQ(bySql, k.lines);
    }
    const struct {
        std::vector<const char*> classes;
        const char* filter;
        bool include;
        bool other;
        QStringList expected;
    } cases[] = {
        {{"SS"}, "", false, false, {"Line 01", "Line 02"}},
        {{"ME", "CA"}, "", false, false, {"Line 04", "Line 05", "Line 06"}},
        {{std::begin(kClasses), std::end(kClasses)}, "S", true, false, {"Line 01", "Line 02", "Line 03"}},
        {{std::begin(kClasses), std::end(kClasses)}, "me-06", true, false, {"Line 04"}},
        {{std::begin(kClasses), std::end(kClasses)}, "SMCT", false, true, {"Line 09", "Line 10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        auto list = TransactionList();
        TakeClasses(*list, kClasses, false);
        TakeClasses(*list, c.classes, true);
        list->IncludeOther = c.other;
        list->SetSalesCodeFilter(c.filter);
        list->IncludeFilter = c.include;
        EXPECT_EQ(Printed(*list), c.expected);
    }
}

// A list that names classes takes their lines, and those of no class only when it names them
// too, so that such a line prints, and counts, in one list of a page and not in each; a list that
// names no class takes nothing else.
TEST_F(ListElements, ALineOfNoClassPrintsOnlyInTheListsThatTakeIt) {
    AddLines(1, 1, "ME-01", 1);
    AddLines(2, 1, "CE-01", 2);
    AddLines(3, 1, "ZZ-01", 4);
    AddLines(4, 1, "", 8);
    OpenLines();
    const struct {
        std::vector<const char*> classes;
        bool other;
        QStringList expected;
        const char* total;
    } cases[] = {
        {{"ME"}, false, {"Line 01"}, "$1.00"},
        {{std::begin(kClasses), std::end(kClasses)}, false, {"Line 01", "Line 02"}, "$3.00"},
        {{"CE"}, true, {"Line 02", "Line 03", "Line 04"}, "$14.00"},
        {{}, false, {"Line 03", "Line 04"}, "$12.00"},
        {{}, true, {"Line 03", "Line 04"}, "$12.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << QStringList(c.classes.begin(), c.classes.end()).join(' ').toStdString()
                                        << (c.other ? " other" : ""));
        auto list = TransactionList();
        TakeClasses(*list, kClasses, false);
        TakeClasses(*list, c.classes, true);
        list->IncludeOther = c.other;
        list->IncludeTotal = true;
        QStringList others;
        EXPECT_EQ(Printed(*list, &others), c.expected);
        EXPECT_EQ(others.value(others.size() - 1).toStdString(), c.total);
    }
}

TEST_F(ListElements, OnlyTheTotalPrintsAtTheBottomWithoutTheList) {
    AddLines(1, 3, "ME-01", 10);
    OpenLines();
    auto list = TransactionList();
    list->IncludeList = false;
    list->IncludeTotal = true;
    list->TotalLabel = "Due";
    for (bool useNA : {false, true}) {
        list->UseNA = useNA;
        RecordingCanvas canvas;
        list->Print(&canvas.report, AllStuff);
        const auto texts = TextOps(canvas.Page());
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, "Due");
        EXPECT_EQ(texts[1]->text, useNA ? "N/A" : "$30.00");
        EXPECT_NEAR(texts[1]->rect.left() + canvas.report.TextWidth(texts[1]->text), 6.0, 1e-6) << "right-aligned at the right edge";
        EXPECT_GT(texts[0]->rect.top(), 3.0 - 0.2) << "at the bottom edge";
    }
}

TEST_F(ListElements, TheChecksReportAndMarkTheList) {
    OpenLines();
    QORTable other;
    other.SetName("Other");
    struct {
        std::function<void(TDocDataDuoList&)> spoil;
        QString message;
    } const cases[] = {
        {[](TDocDataDuoList& l) { l.SetField(nullptr); }, "Invalid DataField in TDocDataDuoList."},
        {[](TDocDataDuoList& l) { l.SetLoopTable(nullptr); }, "Invalid Loop table in TDocDataDuoList []."},
        {[&other](TDocDataDuoList& l) { l.SetLoopTable(&other); }, "Invalid Loop table in TDocDataDuoList [Other]."},
    };
    for (const auto& c : cases) {
        auto list = TransactionList();
        c.spoil(*list);
        qor::test::Script().ExpectMessage(c.message + " Please call technical support at " + qor::SupportTelephone());
        RecordingCanvas canvas;
        list->Print(&canvas.report, AllStuff);
        EXPECT_TRUE(canvas.Page().ops.empty());
        EXPECT_TRUE(list->DocError());
    }
}

TEST_F(ListElements, ThePlainListPrintsEveryRecordWithItsExtraLines) {
    AddLines(1, 45, "ME-01", 1);
    Sql("UPDATE AnXactions SET Detail = 'Oak' WHERE Description1 = 'Line 02'");
    OpenLines();
    TDocDataList list;
    list.SetBounds(300, 300, 1500, 2700);
    list.SetLoopTable(lines.get());
    list.SetField(lines->FieldByName("Description1"));
    list.SetLeftColField2(lines->FieldByName("Detail"));
    QStringList others;
    EXPECT_EQ(Printed(list, &others).size(), 45);
    EXPECT_EQ(others, QStringList{"  Oak"});
}

// Where a click on a printed text lands, in page dots: just above its baseline.
int ClickOn(const qor::ReportOp& text) { return int((text.rect.top() - 0.03) * TDoc::DotsPerInch); }

// A click on a line of a list edits that line's record, whichever record printing left the table
// on; a line of several records and the total edit none.
TEST_F(ListElements, AClickTakesTheRecordOfTheLineClickedOrNone) {
    AddLines(1, 3, "ME-01", 100);
    AddLines(4, 2, "TX-01", 5);
    AddLines(6, 1, "SS-01", 40);
    OpenLines();
    auto list = TransactionList();
    list->OneLinePerSaleCode = true;
    list->IncludeTotal = true;
    list->TotalLabel = "Total";
    list->IncludeME = false;
    RecordingCanvas canvas;
    list->Print(&canvas.report, DataStuff);
    std::map<QString, int> at;
    for (const auto* op : TextOps(canvas.Page())) at[op->text] = ClickOn(*op);
    ASSERT_TRUE(at.count("Line 06") && at.count("Line 04") && at.count("Total")) << Texts(canvas.Page()).join('|').toStdString();
    struct {
        const char* text;
        bool takes;
    } cases[] = {{"Line 06", true}, {"Line 04", false} /* the two taxes' line */, {"Total", false}};
    for (const auto& c : cases) {
        lines->First();
        const QString before = lines->FieldByName("Description1")->AsString();
        EXPECT_EQ(list->TakeRecordAt(at[c.text]), c.takes) << c.text;
        EXPECT_EQ(lines->FieldByName("Description1")->AsString(), c.takes ? QString(c.text) : before) << c.text;
    }
    EXPECT_FALSE(list->TakeRecordAt(list->OffsetY2() + 200)) << "below the list";

    TDocDataList plain;
    plain.SetBounds(300, 300, 1500, 900);
    plain.SetLoopTable(lines.get());
    plain.SetField(lines->FieldByName("Description1"));
    RecordingCanvas plainCanvas;
    plain.Print(&plainCanvas.report, DataStuff);
    for (const auto* op : TextOps(plainCanvas.Page())) {
        lines->Last();
        ASSERT_TRUE(plain.TakeRecordAt(ClickOn(*op))) << op->text.toStdString();
        EXPECT_EQ(lines->FieldByName("Description1")->AsString(), op->text);
    }
}

// A line whose record was deleted after the print edits nothing rather than another record.
TEST_F(ListElements, AClickOnALineWhoseRecordIsGoneTakesNone) {
    AddLines(1, 2, "SS-01", 10);
    OpenLines();
    TDocDataList plain;
    plain.SetBounds(300, 300, 1500, 900);
    plain.SetLoopTable(lines.get());
    plain.SetField(lines->FieldByName("Description1"));
    RecordingCanvas canvas;
    plain.Print(&canvas.report, DataStuff);
    const int second = ClickOn(*TextOps(canvas.Page()).at(1));
    Sql("DELETE FROM AnXactions WHERE Description1 = 'Line 02'");
    lines->Refresh();
    lines->First();
    EXPECT_FALSE(plain.TakeRecordAt(second));
    EXPECT_EQ(lines->FieldByName("Description1")->AsString(), "Line 01");
}

TEST_F(ListElements, ADateColumnGetsTheLongDateMask) {
    OpenLines();
    TDocDataList list;
    list.SetRightColField(lines->FieldByName("Date"));
    EXPECT_EQ(list.DataField2(), lines->FieldByName("Date"));
    EXPECT_EQ(list.RightColField(), nullptr);
    EXPECT_EQ(list.PrintMask2(), "mmmm d, yyyy");
    list.SetLeftColField3(lines->FieldByName("Detail"));
    EXPECT_EQ(list.LeftColMask3(), "");
    list.SetLeftColMask4("yyyy");
    list.SetLeftColField4(lines->FieldByName("Date"));
    EXPECT_EQ(list.LeftColMask4(), "yyyy") << "a mask of its own stays";
}

// The property panel's field list holds the transaction fields while a test runs.
class ListDialogs : public ListElements {
protected:
    void SetUp() override {
        ListElements::SetUp();
        OpenLines();
        for (int i = 0; i < lines->Fields().Count(); ++i) {
            TField* field = lines->Fields()[i];
            panelFields.addItem(field->Name(), QVariant::fromValue<QObject*>(field));
        }
        TDoc::FieldCombo = &panelFields;
    }
    void TearDown() override {
        TDoc::FieldCombo = nullptr;
        ListElements::TearDown();
    }
    TField* LineField(const char* name) { return lines->FieldByName(name); }
    QComboBox panelFields;
};

TEST_F(ListDialogs, TheTwoColumnDialogLoadsTheElementAndStoresItBack) {
    auto list = TransactionList();
    list->SetLeftColField2(LineField("Detail"));
    list->SetPrintMask2("$#,##0.00");
    list->IncludePM = false;
    list->SetSalesCodeFilter("me-01");
    qor::test::Script().ExpectForm(
        [this](QDialog& dialog) {
            auto& form = static_cast<TDocDataDuoListForm&>(dialog);
            EXPECT_EQ(form.TableCombo->GetSelectedObject(), lines.get());
            EXPECT_EQ(form.Field1Combo->GetSelectedObject(), LineField("Description1"));
            EXPECT_EQ(form.Field2Combo->GetSelectedObject(), LineField("Detail"));
            EXPECT_EQ(form.RightColFieldCombo->GetSelectedObject(), LineField("Amount"));
            EXPECT_EQ(form.RightColFormatEdit->text(), "$#,##0.00");
            EXPECT_TRUE(form.ArListCheckBox->isChecked());
            EXPECT_TRUE(form.ArPnBox->isEnabled());
            EXPECT_FALSE(form.PMCheckBox->isChecked());
            EXPECT_TRUE(form.TXCheckBox->isChecked());
            EXPECT_EQ(form.SalesCodeFilterEdit->text(), "ME-01");
            EXPECT_FALSE(form.OneLinePerCodeCheckBox->isChecked());
            form.OneLinePerCodeCheckBox->setChecked(true);
            EXPECT_FALSE(form.OtherCheckBox->isChecked());
            form.OtherCheckBox->setChecked(true);
            form.Field3Combo->SetSelectedObject(LineField("Date"));
            form.Field3Combo->CloseUp(true);
            EXPECT_EQ(form.Format3Edit->text(), "mmmm d, yyyy");
            form.Field2Combo->SetSelectedObject(LineField("Stock"));
            form.Field2Combo->CloseUp(true);
            EXPECT_EQ(form.Format2Edit->text(), "");
            form.UseNACheckBox->setChecked(true);
            form.SalesCodeFilterEdit->setText("ss");
            form.TotalLabelEdit->setText("Balance");
            form.OkButton->click();
        },
        "Two Column List Properties");
    list->RightClick(mbRight, {}, 0, 0);
    EXPECT_EQ(list->LeftColField2(), LineField("Stock"));
    EXPECT_EQ(list->LeftColField3(), LineField("Date"));
    EXPECT_EQ(list->LeftColMask3(), "mmmm d, yyyy");
    EXPECT_EQ(list->DataField2(), LineField("Amount"));
    EXPECT_TRUE(list->UseNA);
    EXPECT_TRUE(list->OneLinePerSaleCode);
    EXPECT_TRUE(list->IncludeOther);
    EXPECT_FALSE(list->IncludePM);
    EXPECT_EQ(list->SalesCodeFilter(), "SS");
    EXPECT_EQ(list->TotalLabel, "Balance");
    EXPECT_EQ(list->LoopTable(), lines.get());
}

TEST_F(ListDialogs, ATransactionTableCanSetTheFields) {
    TDocDataDuoList list;
    qor::test::Script().ExpectForm(
        [this](QDialog& dialog) {
            auto& form = static_cast<TDocDataDuoListForm&>(dialog);
            EXPECT_FALSE(form.TotalCheckBox->isVisible()) << "no transaction table yet";
            form.TableCombo->SetSelectedObject(lines.get());
            EXPECT_EQ(form.Field1Combo->GetSelectedObject(), LineField("Description1"));
            EXPECT_EQ(form.Field4Combo->GetSelectedObject(), LineField("Stock"));
            EXPECT_EQ(form.RightColFieldCombo->GetSelectedObject(), LineField("Amount"));
            EXPECT_TRUE(form.TotalCheckBox->isVisible());
            form.OkButton->click();
        },
        "Two Column List Properties");
    qor::test::Script().ExpectMessage("Set the fields to this table?", IDYES);
    list.RightClick(mbRight, {}, 0, 0);
    EXPECT_EQ(list.DataField(), LineField("Description1"));
    EXPECT_EQ(list.DataField2(), LineField("Amount"));
    EXPECT_EQ(list.LoopTable(), lines.get());
}

TEST_F(ListDialogs, ThePlainListDialogHidesTheTransactionOptions) {
    TStringList tables;
    tables.AddObject("Lines", lines.get());
    TDoc::TableList = &tables;
    TDocDataList list;
    qor::test::Script().ExpectFormResult(mrCancel, "Two Column List Properties");
    list.RightClick(mbRight, {}, 0, 0);
    qor::test::Script().ExpectForm(
        [this](QDialog& dialog) {
            auto& form = static_cast<TDocDataDuoListForm&>(dialog);
            EXPECT_FALSE(form.ArPnBox->isVisible());
            form.TableCombo->SetSelectedObject(lines.get());
            form.Field1Combo->SetSelectedObject(LineField("Description2"));
            form.OkButton->click();
        },
        "Two Column List Properties");
    qor::test::Script().ExpectMessage("Set the fields to this table?", IDNO);
    list.RightClick(mbRight, {}, 0, 0);
    TDoc::TableList = nullptr;
    EXPECT_EQ(list.LoopTable(), lines.get());
    EXPECT_EQ(list.DataField(), LineField("Description2"));
}

class SurvivorListElement : public qor::test::ErFixture {};

TEST_F(SurvivorListElement, SixtyLinesAtMostWithTheOptionApplied) {
    for (int i = 0; i < 75; ++i)
        AddLink({100, "Relative", QString("Bearer %1").arg(i, 2, 10, QLatin1Char('0')), "Friend", false, false, true,
                 false, false, double(i)});
    AddLink({100, "Relative", "Not A Bearer", "Son", true});
    QORRelativesTable relatives;
    relatives.SetIndexName("SEARCHNAME");
    ASSERT_TRUE(relatives.Open());
    TDocDataSurvivorList list;
    list.SetBounds(300, 300, 1500, 900);
    list.SetField(relatives.FieldByName("PersonName"));
    list.RelativesOption = Pallbearers;
    list.IncludeCity = true;
    RecordingCanvas canvas;
    list.Print(&canvas.report, DataStuff);
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 60u);
    for (const auto* op : texts) EXPECT_TRUE(op->text.startsWith("Bearer")) << op->text.toStdString();
    EXPECT_EQ(relatives.RelativesOption, Pallbearers);
    EXPECT_TRUE(relatives.NameIncludesCity);
    EXPECT_FALSE(relatives.NameIncludesRelationship);
    const auto* tenth = texts.at(9);
    relatives.First();
    ASSERT_TRUE(list.TakeRecordAt(int((tenth->rect.top() - 0.03) * TDoc::DotsPerInch)));
    EXPECT_EQ(relatives.FieldByName("PersonName")->DisplayText(), tenth->text) << "the person clicked";
}

TEST_F(SurvivorListElement, TheOptionsDialogShowsAndStoresTheOption) {
    QORRelativesTable relatives;
    TStringField name;
    TDocDataSurvivorList list;
    list.SetField(&name);
    list.RelativesOption = Pallbearers;
    list.IncludeCity = true;
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TDocDataSurvivorListForm&>(dialog);
            EXPECT_TRUE(form.PallbearersButton->isChecked());
            EXPECT_TRUE(form.CityCheckBox->isChecked());
            EXPECT_FALSE(form.RelationshipCheckBox->isChecked());
            form.UshersButton->setChecked(true);
            form.DeceasedCheckBox->setChecked(true);
            form.OkButton->click();
        },
        "Survivor/Pallbearer List Options");
    list.RightClick(mbRight, {}, 0, 0);
    EXPECT_EQ(list.RelativesOption, Ushers);
    EXPECT_TRUE(list.IncludeDeceased);
    list.RelativesOption = Spouse;
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TDocDataSurvivorListForm&>(dialog);
            EXPECT_FALSE(form.CheckedOption().has_value()) << "the spouse has no button";
            form.OkButton->click();
        },
        "Survivor/Pallbearer List Options");
    list.RightClick(mbRight, {}, 0, 0);
    EXPECT_EQ(list.RelativesOption, Spouse);
}

}  // namespace
