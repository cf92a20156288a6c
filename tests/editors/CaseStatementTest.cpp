// The family's statement of a case as large as a funeral home's real ones: a dozen services, a
// dozen merchandise lines, cash advances, two payments and five tax lines of two taxes, the tax
// worked out again after each of several posting runs. Every line of the contract is on the
// statement, readable, none over another; each tax is one line of what it comes to; its totals
// are the sums of its lines; and the contract report shows the same lines and totals.
#include "CaseDocument.h"
#include "CaseForm.h"
#include "CasePrints.h"
#include "data/Datapaths.h"
#include "designer/QORDocument.h"
#include "designer/TDocPage.h"
#include "platform/component/TForm.h"
#include "platform/rtl/Variant.h"
#include "tests/editors/DemoCaseFixture.h"
#include "tests/report/ReportTestHelpers.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

using qor::ReportOp;
using qor::ReportPage;

struct CaseLine {
    const char* code;
    const char* description;
    double amount;
};

// Added to the demo case (professional services, a casket, flowers, death certificates, a
// payment of 1,000.00, TX-01 215.00 and TX-02 50.00, all posted).
const CaseLine kLargeCase[] = {
    {"SS-01", "Transfer of remains", 395.00},       {"SS-01", "Embalming", 795.00},
    {"SS-01", "Dressing and casketing", 250.00},    {"SS-01", "Visitation", 450.00},
    {"SS-01", "Funeral ceremony", 595.00},          {"SS-01", "Graveside service", 495.00},
    {"SS-01", "Hearse", 350.00},                    {"SS-01", "Limousine", 275.00},
    {"SS-01", "Service vehicle", 150.00},           {"SS-01", "Memorial printing", 185.50},
    {"SS-01", "Staff for the memorial", 300.00},    {"ME-01", "Outer burial container", 1295.00},
    {"ME-01", "Register book", 65.00},              {"ME-01", "Memorial folders, 100", 120.00},
    {"ME-01", "Prayer cards, 100", 85.00},          {"ME-01", "Thank-you cards", 45.00},
    {"ME-01", "Clothing", 150.00},                  {"ME-01", "Urn for keepsake ashes", 220.00},
    {"ME-01", "Memorial candle", 35.00},            {"ME-01", "Flag case", 95.00},
    {"ME-01", "Casket spray", 275.00},              {"ME-01", "Crucifix", 60.00},
    {"CA-01", "Clergy honorarium", 200.00},         {"CA-01", "Obituary notice", 310.75},
    {"TX-01", "Sales tax", 72.28},                  {"TX-01", "Sales tax", 5.00},
    {"TX-02", "Local tax", 2.00},                   {"PY-01", "Payment", -500.00},
};

class CaseStatementTest : public qor::test::DemoCaseFixture {
protected:
    void SetUp() override
    {
        DemoCaseFixture::SetUp();
        int order = 100;
        for (const CaseLine& line : kLargeCase) {
            const bool payment = QString(line.code).startsWith("PY");
            Exec("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, "
                 "OnContract, Posted, SortOrder) SELECT ID, ContractNo, DeceasedID, SaleDate, ?, ?, ?, ?, 1, ? "
                 "FROM Atneed WHERE ContractNo = ?",
                 {Variant(QString(line.code)), Variant(QString(line.description)), Variant(line.amount),
                  Variant(payment ? 0 : 1), Variant(order++), Variant(caseNo)});
        }
        // The contract's stored totals are its lines', as its totals step stores them.
        Exec("UPDATE Atneed SET OriginalCharge = (SELECT sum(Amount) FROM AnXactions WHERE ContractNo = ?1 "
             "AND OnContract = 1), CurrentBalance = (SELECT sum(Amount) FROM AnXactions WHERE ContractNo = ?1) "
             "WHERE ContractNo = ?1",
             {Variant(caseNo)});
    }

    // What the lines of the contract come to, added up here from its rows: on the contract whose
    // sale code begins with prefix (all charges for an empty one), or the payments.
    qint64 Charges(const QString& prefix)
    {
        return Cents("SELECT coalesce(sum(Amount), 0) FROM AnXactions WHERE ContractNo = '" + caseNo +
                     "' AND OnContract = 1 AND SaleCode LIKE '" + prefix + "%'");
    }
    qint64 Paid() { return Cents("SELECT sum(Amount) FROM AnXactions WHERE ContractNo = '" + caseNo + "' AND OnContract = 0"); }

    // "$1,234.56", "-$1,000.00", written here, not by the system's formatting.
    static QString Money(qint64 cents)
    {
        QString whole = QString::number(std::llabs(cents) / 100);
        for (int at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, ',');
        return QString("%1$%2.%3").arg(cents < 0 ? "-" : "", whole).arg(std::llabs(cents) % 100, 2, 10, QChar('0'));
    }

    // The statement, the form's second page, as the case's form document prints it.
    void PrintStatement(qor::test::RecordingCanvas& canvas)
    {
        ASSERT_TRUE(QDir().mkpath(InstalledDocsDir()));
        for (const char* file : {"Demo Case.form", "Demo Case 1.page", "Demo Case 2.page"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QORHOST_DOCS "/") + file, InstalledDocsDir(file))) << file;
        CaseForm caseForm(nullptr);
        ASSERT_TRUE(caseForm.OpenCase(&log, caseNo)) << log.toPlainText().toStdString();
        TForm window(&caseForm);
        QORDocument document(&window);
        document.Load(kDemoCaseFormFile);
        ASSERT_EQ(document.PageCount(), 2);
        document.GetDocPage(1)->Print(&canvas.report, AllStuff);
    }

    // Each text of the page with the amount printed on its line (empty when none), from the top
    // of the page down.
    static std::vector<std::pair<QString, QString>> LinesOf(const ReportPage& page)
    {
        const auto isAmount = [](const QString& text) { return text.startsWith('$') || text.startsWith("-$"); };
        std::vector<std::pair<QString, QString>> lines;
        auto texts = qor::test::TextOps(page);
        std::stable_sort(texts.begin(), texts.end(),
                         [](const ReportOp* a, const ReportOp* b) { return a->rect.top() < b->rect.top(); });
        for (const ReportOp* label : texts) {
            if (isAmount(label->text))
                continue;
            QString amount;
            for (const ReportOp* other : texts)
                if (isAmount(other->text) && std::abs(other->rect.top() - label->rect.top()) < 0.03)
                    amount = other->text;
            lines.emplace_back(label->text, amount);
        }
        return lines;
    }
    static QString AmountOf(const std::vector<std::pair<QString, QString>>& lines, const QString& label)
    {
        int found = 0;
        QString amount;
        for (const auto& [text, value] : lines)
            if (text == label) {
                ++found;
                amount = value;
            }
        EXPECT_EQ(found, 1) << label.toStdString();
        return amount;
    }
};

TEST_F(CaseStatementTest, EveryLineOfALargeCaseIsOnTheStatementReadableAndAddsUp)
{
    qor::test::RecordingCanvas canvas;
    PrintStatement(canvas);
    const ReportPage& page = canvas.Page();
    EXPECT_EQ(qor::test::OverlappingTexts(page).join("; ").toStdString(), "");
    const auto lines = LinesOf(page);
    for (const auto& [text, amount] : lines)
        EXPECT_FALSE(text.contains("not shown")) << "a case of this size fits: " << text.toStdString();

    // Every charge but the taxes is a line of its own, with its amount.
    const auto rows = db->QueryNative("SELECT Description1, Amount FROM AnXactions WHERE ContractNo = '" + caseNo +
                                      "' AND OnContract = 1 AND SaleCode NOT LIKE 'TX%'")
                          .rows;
    ASSERT_EQ(rows.size(), 28u);
    std::multimap<QString, QString> expected;
    for (const auto& row : rows)
        expected.emplace(row.at(0).AsString(), Money(std::llround(row.at(1).AsFloat() * 100)));
    for (const auto& [description, amount] : expected) {
        const auto printed = std::count(lines.begin(), lines.end(), std::make_pair(description, amount));
        EXPECT_EQ(printed, long(expected.count(description))) << description.toStdString() << " " << amount.toStdString();
    }
    // One line per tax, of what its lines come to: 215.00 + 72.28 + 5.00 and 50.00 + 2.00.
    EXPECT_EQ(AmountOf(lines, "Sales tax"), Money(Charges("TX-01")));
    EXPECT_EQ(AmountOf(lines, "Local tax"), Money(Charges("TX-02")));
    EXPECT_EQ(Money(Charges("TX-01")), "$292.28");
    EXPECT_EQ(AmountOf(lines, "03/15/2026  Payment, thank you"), "-$1,000.00");
    EXPECT_EQ(AmountOf(lines, "03/15/2026  Payment"), "-$500.00");

    // Each total is the sum of its section's lines; the balance is what the charges come to less
    // the payments.
    const std::pair<const char*, const char*> sections[] = {
        {"Total: Services", "S"}, {"Total: Merchandise", "ME"}, {"Total: Taxes", "TX"},
        {"Total: Cash advances", "CA"}, {"Total", ""}};
    for (const auto& [label, prefix] : sections)
        EXPECT_EQ(AmountOf(lines, label), Money(Charges(prefix))) << label;
    EXPECT_EQ(AmountOf(lines, "Balance due"), Money(Charges("") + Paid()));

    // The contract report shows the same lines, the same taxes and the same totals.
    ASSERT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
    QStringList report;
    for (const QString& line : qor::test::PdfText(QDir(DataFolder()).filePath("Contract " + caseNo + ".pdf")).split('\n'))
        report << line.simplified();
    const auto reportHas = [&report](const QString& ending) {
        return report.filter(QRegularExpression("(^| )" + QRegularExpression::escape(ending) + "$")).size();
    };
    for (const auto& [description, amount] : expected)
        EXPECT_EQ(reportHas(description + " " + amount), long(expected.count(description))) << description.toStdString();
    // Line for line in the same order: each charge as "<description> <amount>".
    QStringList statementCharges;
    for (const auto& [text, amount] : lines)
        if (expected.count(text) || text == "Sales tax" || text == "Local tax") statementCharges << text + " " + amount;
    QStringList reportCharges;
    const QRegularExpression charge(R"(^\d\d/\d\d/\d{4} [A-Z]{2}-\d\d (.+)$)");
    for (const QString& line : report)
        if (const QRegularExpressionMatch match = charge.match(line); match.hasMatch()) reportCharges << match.captured(1);
    EXPECT_EQ(statementCharges, reportCharges);
    EXPECT_EQ(reportHas("TX-01 Sales tax $292.28"), 1);
    EXPECT_EQ(reportHas("TX-02 Local tax $52.00"), 1);
    for (const auto& [label, prefix] : sections)
        if (QString(label) != "Total") {
            EXPECT_EQ(reportHas(QString(label) + " " + Money(Charges(prefix))), 1) << label;
        }
    EXPECT_EQ(reportHas("Contract total " + AmountOf(lines, "Total")), 1);
    EXPECT_EQ(reportHas("Balance due " + AmountOf(lines, "Balance due")), 1);
}

}  // namespace
