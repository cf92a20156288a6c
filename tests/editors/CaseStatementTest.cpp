// The family's statement of a case as large as a funeral home's real ones: a dozen services, a
// dozen merchandise lines, cash advances, other charges, two payments and five tax lines of two
// taxes, the tax worked out again after each of several posting runs. Every line of the contract
// is on the statement once, readable, none over another, in the section the contract report puts
// it in; each tax is one line of what it comes to; its totals are the sums of its lines; and the
// contract report shows the same lines and totals.
#include "CaseContractLines.h"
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
#include <numeric>
#include <optional>
#include <span>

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

// A charge and the section of the contract report it belongs to.
struct SectionedLine {
    CaseLine line;
    const char* section;
};

// Charges of the classes without a section of their own and one of no class: the contract's other
// charges, in the large case too.
const SectionedLine kOtherCharges[] = {
    {{"CE-01", "Cemetery marker setting", 325.00}, "Other charges"},
    {{"AD-01", "Mileage beyond the service area", 40.00}, "Other charges"},
    {{"DI-01", "Family discount", -150.00}, "Other charges"},
    {{"ZZ-01", "Dove release", 180.00}, "Other charges"},
};

// Lines whose sale code is of no class, each in one section as on the contract report: a code of
// the services' class that is none of their subclasses is a service, any other one, an empty one
// too, is an other charge. A code typed in lower case is in the section of its capitals.
const SectionedLine kOddCodes[] = {
    {{"SR-01", "Receiving from another home", 225.00}, "Services"},
    {{"ss-02", "Pallbearers", 100.00}, "Services"},
    {{"me-06", "Guest book stand", 120.00}, "Merchandise"},
    {{"ca-02", "Parking permit", 25.00}, "Cash advances"},
    {{"ZZ-01", "Dove release", 180.00}, "Other charges"},
    {{"", "Parking attendant", 60.00}, "Other charges"},
    {{"CE-01", "Cemetery marker setting", 325.00}, "Other charges"},
};

// The sections of the statement and of the contract report, in their order.
const char* const kSections[] = {"Services", "Merchandise", "Cash advances", "Taxes", "Other charges"};

// The demo case's statement and contract report, read back.
class CaseStatementPrints : public qor::test::DemoCaseFixture {
protected:
    void AddLine(const CaseLine& line) { AddLine(line, !QString(line.code).startsWith("PY")); }
    void AddLine(const CaseLine& line, bool onContract) { AddLine(line, onContract, order++); }
    void AddLine(const CaseLine& line, bool onContract, int sortOrder)
    {
        Exec("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, "
             "OnContract, Posted, SortOrder) SELECT ID, ContractNo, DeceasedID, SaleDate, ?, ?, ?, ?, 1, ? "
             "FROM Atneed WHERE ContractNo = ?",
             {Variant(QString(line.code)), Variant(QString(line.description)), Variant(line.amount),
              Variant(onContract ? 1 : 0), Variant(sortOrder), Variant(caseNo)});
    }
    // The contract's stored totals are its lines', as its totals step stores them.
    void StoreTotals()
    {
        Exec("UPDATE Atneed SET OriginalCharge = (SELECT sum(Amount) FROM AnXactions WHERE ContractNo = ?1 "
             "AND OnContract = 1), CurrentBalance = (SELECT sum(Amount) FROM AnXactions WHERE ContractNo = ?1) "
             "WHERE ContractNo = ?1",
             {Variant(caseNo)});
    }

    // What the lines of the contract come to, added up here from its rows: on the contract whose
    // sale code begins with prefix (all charges for an empty one), or the payments.
    qint64 Charges(const QString& prefix) { return ChargesWhere("SaleCode LIKE '" + prefix + "%'"); }
    // The other charges: those of none of the other sections' codes.
    qint64 OtherCharges()
    {
        return ChargesWhere("NOT (SaleCode LIKE 'S%' OR SaleCode LIKE 'ME%' OR SaleCode LIKE 'CA%' OR "
                            "SaleCode LIKE 'TX%')");
    }
    qint64 ChargesWhere(const QString& condition)
    {
        return Cents("SELECT coalesce(sum(Amount), 0) FROM AnXactions WHERE ContractNo = '" + caseNo +
                     "' AND OnContract = 1 AND " + condition);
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
        for (const char* file : {"Demo Case.form", "Demo Case 1.page", "Demo Case 2.page"}) {
            // Printed again after a change, over the copies of the first print.
            QFile::remove(InstalledDocsDir(file));
            ASSERT_TRUE(QFile::copy(QStringLiteral(QORHOST_DOCS "/") + file, InstalledDocsDir(file))) << file;
        }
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

    // Each line of the statement as "<text> <amount>" with the section it is printed under.
    static std::multimap<QString, QString> StatementSections(const std::vector<std::pair<QString, QString>>& lines)
    {
        std::multimap<QString, QString> sections;
        QString section;
        for (const auto& [text, amount] : lines) {
            if (std::find(std::begin(kSections), std::end(kSections), text) != std::end(kSections) ||
                text == "Payments" || text == "Additional charges")
                section = text;
            else
                sections.emplace(text + " " + amount, section);
        }
        return sections;
    }

    // The contract report's text, line by line.
    QStringList ReportLines()
    {
        QStringList report;
        const QString file = QDir(DataFolder()).filePath("Contract " + caseNo + ".pdf");
        for (const QString& line : qor::test::PdfText(file).split('\n')) report << line.simplified();
        return report;
    }
    // Each charge of the contract report as "<description> <amount>", in order, with the section
    // whose total follows it; the payments under the contract total are no charges.
    static std::vector<std::pair<QString, QString>> ReportSections(const QStringList& report)
    {
        std::vector<std::pair<QString, QString>> charges;
        size_t sectioned = 0;
        const QRegularExpression charge(R"(^\d\d/\d\d/\d{4} (?:[A-Za-z]{2}-\d\d )?(.+)$)");
        const QRegularExpression total(R"(^Total: (.+) -?\$[\d,]+\.\d\d$)");
        for (const QString& line : report) {
            if (line.startsWith("Contract total")) break;
            if (const QRegularExpressionMatch match = total.match(line); match.hasMatch()) {
                for (; sectioned < charges.size(); ++sectioned) charges[sectioned].second = match.captured(1);
            } else if (const QRegularExpressionMatch match = charge.match(line); match.hasMatch()) {
                charges.emplace_back(match.captured(1), QString());
            }
        }
        return charges;
    }

    // Each section's total on the statement and on the contract report is what its lines come to,
    // and so is the statement's total, the report's contract total.
    void ExpectSectionTotals(const std::vector<std::pair<QString, QString>>& lines, const QStringList& report)
    {
        for (const char* section : kSections) {
            const QString total = "Total: " + QString(section) + " " + Money(SectionCharges(section));
            EXPECT_EQ(AmountOf(lines, QString("Total: ") + section), Money(SectionCharges(section))) << section;
            EXPECT_EQ(report.count(total), 1) << total.toStdString();
        }
        EXPECT_EQ(AmountOf(lines, "Contract total"), Money(Charges("")));
        EXPECT_EQ(report.count("Contract total " + Money(Charges(""))), 1);
    }
    qint64 SectionCharges(const QString& section)
    {
        const std::pair<const char*, const char*> prefixes[] = {
            {"Services", "S"}, {"Merchandise", "ME"}, {"Cash advances", "CA"}, {"Taxes", "TX"}};
        for (const auto& [name, prefix] : prefixes)
            if (section == name) return Charges(prefix);
        return OtherCharges();
    }

    // Each line is printed once on the statement and once on the contract report, under its
    // section on both; so is every other charge of the report.
    static void ExpectInTheirSections(const std::vector<std::pair<QString, QString>>& lines, const QStringList& report,
                                      std::span<const SectionedLine> placed)
    {
        const auto onStatement = StatementSections(lines);
        const auto onReport = ReportSections(report);
        for (const auto& [charge, section] : onReport) {
            EXPECT_EQ(onStatement.count(charge), 1u) << charge.toStdString();
            if (const auto printed = onStatement.find(charge); printed != onStatement.end()) {
                EXPECT_EQ(printed->second, section) << charge.toStdString();
            }
        }
        for (const SectionedLine& line : placed) {
            const QString charge = QString(line.line.description) + " " + Money(std::llround(line.line.amount * 100));
            SCOPED_TRACE(charge.toStdString());
            EXPECT_EQ(onStatement.count(charge), 1u);
            if (const auto printed = onStatement.find(charge); printed != onStatement.end()) {
                EXPECT_EQ(printed->second, line.section);
            }
            const auto reported = std::count_if(onReport.begin(), onReport.end(),
                                                [&](const auto& entry) { return entry.first == charge; });
            EXPECT_EQ(reported, 1);
            EXPECT_EQ(std::count(onReport.begin(), onReport.end(), std::make_pair(charge, QString(line.section))), 1);
        }
    }

    // A printed amount in cents: "$1,234.56", "-$1,000.00".
    static qint64 CentsOf(const QString& money)
    {
        const QRegularExpressionMatch match = QRegularExpression(R"((-?)\$([\d,]+)\.(\d\d)$)").match(money);
        EXPECT_TRUE(match.hasMatch()) << money.toStdString();
        const qint64 cents = QString(match.captured(2)).remove(',').toLongLong() * 100 + match.captured(3).toLongLong();
        return match.captured(1).isEmpty() ? cents : -cents;
    }

    // What a paper prints under one heading: the amounts of its lines, whether it says that
    // lines are not shown, and its total.
    struct PrintedPart {
        std::vector<qint64> lines;
        QStringList texts;
        bool cut = false;
        std::optional<qint64> total;
    };
    // The parts of a paper by heading, from its lines of text and amount, top down; the figures
    // printed under no heading ("Contract total", "Balance due") by their labels.
    static std::map<QString, PrintedPart> PartsOf(const std::vector<std::pair<QString, QString>>& lines)
    {
        const QStringList headings = {"Services", "Merchandise", "Cash advances", "Taxes", "Other charges",
                                      "Additional charges", "Payments"};
        std::map<QString, PrintedPart> parts;
        QString heading;
        for (const auto& [text, amount] : lines) {
            if (headings.contains(text)) {
                heading = text;
            } else if (text == "Contract total" || text == "Balance due") {
                parts[text].total = CentsOf(amount);
                heading.clear();
            } else if (text == "Owed to the family") {
                // A balance below zero, printed as the amount the family is owed.
                parts["Balance due"].total = -CentsOf(amount);
                heading.clear();
            } else if (heading.isEmpty()) {
                continue;
            } else if (text == "Total: " + heading) {
                parts[heading].total = CentsOf(amount);
                heading.clear();
            } else if (text.contains("not shown here")) {
                parts[heading].cut = true;
            } else if (!amount.isEmpty()) {
                parts[heading].lines.push_back(CentsOf(amount));
                parts[heading].texts << text;
            }
        }
        return parts;
    }
    // The contract report's lines as text and amount, from its PDF text: a charge of the table
    // without its date and sale code, as the statement prints it.
    static std::vector<std::pair<QString, QString>> ReportFigures(const QStringList& report)
    {
        std::vector<std::pair<QString, QString>> lines;
        const QRegularExpression figure(R"(^(.*?) ?(-?\$[\d,]+\.\d\d)$)");
        const QRegularExpression tableLine(R"(^\d\d/\d\d/\d{4} [A-Za-z]{2}-\d\d (.+)$)");
        for (const QString& line : report) {
            const QRegularExpressionMatch match = figure.match(line);
            if (!match.hasMatch()) {
                lines.emplace_back(line, QString());
                continue;
            }
            const QRegularExpressionMatch charge = tableLine.match(match.captured(1));
            lines.emplace_back(charge.hasMatch() ? charge.captured(1) : match.captured(1), match.captured(2));
        }
        return lines;
    }
    // The report's table prints no heading over its sections, only their totals: each section's
    // lines are those above its total.
    static std::map<QString, PrintedPart> ReportPartsOf(const QStringList& report)
    {
        std::vector<std::pair<QString, QString>> figures = ReportFigures(report);
        std::vector<std::pair<QString, QString>> headed;
        std::vector<std::pair<QString, QString>> section;
        bool inTable = true;
        for (const auto& line : figures) {
            if (line.first == "Contract total") inTable = false;
            if (!inTable) {
                headed.push_back(line);
                continue;
            }
            if (line.first.startsWith("Total: ")) {
                headed.emplace_back(line.first.mid(7), QString());
                headed.insert(headed.end(), section.begin(), section.end());
                headed.push_back(line);
                section.clear();
            } else if (!line.second.isEmpty()) {
                section.push_back(line);
            }
        }
        return PartsOf(headed);
    }

    // A paper adds up from what it prints: each part's lines come to its total, unless it says
    // that lines are not shown; the sections of the contract as sold come to the contract total;
    // the contract total, the charges added after it and the payments come to the balance.
    static void ExpectItAddsUp(const std::map<QString, PrintedPart>& parts)
    {
        qint64 sold = 0;
        for (const auto& [heading, part] : parts) {
            SCOPED_TRACE(heading.toStdString());
            if (heading == "Contract total" || heading == "Balance due") continue;
            ASSERT_TRUE(part.total.has_value());
            if (!part.cut) {
                EXPECT_EQ(std::accumulate(part.lines.begin(), part.lines.end(), qint64(0)), *part.total);
            }
            if (heading != "Additional charges" && heading != "Payments") sold += *part.total;
        }
        const auto totalOf = [&parts](const QString& heading) {
            const auto part = parts.find(heading);
            return part == parts.end() || !part->second.total ? qint64(0) : *part->second.total;
        };
        ASSERT_TRUE(parts.count("Contract total") && parts.count("Balance due"));
        EXPECT_EQ(totalOf("Contract total"), sold);
        EXPECT_EQ(totalOf("Contract total") + totalOf("Additional charges") + totalOf("Payments"), totalOf("Balance due"));
    }
    // The contract report, printed afresh, its pages apart.
    QStringList PrintedReportPages()
    {
        const QString file = QDir(DataFolder()).filePath("Contract " + caseNo + ".pdf");
        QFile::remove(file);
        EXPECT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
        QStringList pages = qor::test::PdfText(file).split('\f');
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    static QStringList LinesOfText(const QString& text)
    {
        QStringList lines;
        for (const QString& line : text.split('\n')) lines << line.simplified();
        return lines;
    }

    // The contract's totals stored as the host stores them after its editor: by the contract's
    // own totals step over its stored lines.
    void StoreTotalsByTheContract()
    {
        CaseContractLines contract;
        ASSERT_TRUE(contract.Open(caseNo)) << contract.Problem().toStdString();
        ASSERT_TRUE(contract.Retotal());
    }
    qint64 Stored(const char* field) { return Cents(QStringLiteral("SELECT %1 FROM Atneed WHERE ContractNo = '%2'").arg(field, caseNo)); }
    // Both papers, read back by part.
    std::pair<std::map<QString, PrintedPart>, std::map<QString, PrintedPart>> BothPapers()
    {
        qor::test::RecordingCanvas canvas;
        PrintStatement(canvas);
        EXPECT_EQ(qor::test::OverlappingTexts(canvas.Page()).join("; ").toStdString(), "");
        return {PartsOf(LinesOf(canvas.Page())), ReportPartsOf(LinesOfText(PrintedReportPages().join('\n')))};
    }

    int order = 100;
};

class CaseStatementTest : public CaseStatementPrints {
protected:
    void SetUp() override
    {
        CaseStatementPrints::SetUp();
        for (const CaseLine& line : kLargeCase) AddLine(line);
        for (const SectionedLine& other : kOtherCharges) AddLine(other.line);
        StoreTotals();
    }
};

// The demo case with lines of codes of no class, and one of a class without a section.
class CaseStatementOddCodes : public CaseStatementPrints {
protected:
    void SetUp() override
    {
        CaseStatementPrints::SetUp();
        for (const SectionedLine& odd : kOddCodes) AddLine(odd.line);
        StoreTotals();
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
    ASSERT_EQ(rows.size(), 28u + std::size(kOtherCharges));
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
        {"Total: Cash advances", "CA"}, {"Contract total", ""}};
    for (const auto& [label, prefix] : sections)
        EXPECT_EQ(AmountOf(lines, label), Money(Charges(prefix))) << label;
    EXPECT_EQ(AmountOf(lines, "Balance due"), Money(Charges("") + Paid()));

    // The contract report shows the same lines, the same taxes and the same totals.
    ASSERT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
    const QStringList report = ReportLines();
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
        if (QString(label) != "Contract total") {
            EXPECT_EQ(reportHas(QString(label) + " " + Money(Charges(prefix))), 1) << label;
        }
    ExpectSectionTotals(lines, report);
    ExpectInTheirSections(lines, report, kOtherCharges);
    EXPECT_EQ(reportHas("Contract total " + AmountOf(lines, "Contract total")), 1);
    EXPECT_EQ(reportHas("Balance due " + AmountOf(lines, "Balance due")), 1);
    // The contract runs onto a second page, whole.
    EXPECT_EQ(report.count("Signature of the funeral director Date"), 1);
}

// A line whose sale code is of no class prints once, in the section the contract report puts it
// in, and counts in that section's total and nowhere else.
TEST_F(CaseStatementOddCodes, ALineOfNoClassPrintsOnceInTheSectionOfTheContractReport)
{
    qor::test::RecordingCanvas canvas;
    PrintStatement(canvas);
    EXPECT_EQ(qor::test::OverlappingTexts(canvas.Page()).join("; ").toStdString(), "");
    const auto lines = LinesOf(canvas.Page());
    ASSERT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
    const QStringList report = ReportLines();
    ExpectInTheirSections(lines, report, kOddCodes);
    ExpectSectionTotals(lines, report);
    EXPECT_EQ(AmountOf(lines, "Balance due"), Money(Charges("") + Paid()));
}

}  // namespace

namespace {

// The demo case with a charge the family agreed to after the contract was sold.
class CaseStatementAddedCharge : public CaseStatementPrints {
protected:
    void SetUp() override
    {
        CaseStatementPrints::SetUp();
        AddLine({"CA-01", "Organist (family pays direct)", 90.00}, false);
        StoreTotals();
    }
};

// A charge off the contract is no cash advance of the contract as sold and no payment: both
// papers print it under a heading of its own with its total, show the same contract total, added
// charges, payments and balance, and add up to that balance from what they print.
TEST_F(CaseStatementAddedCharge, BothPapersShowItApartAndAddUpToTheSameBalance)
{
    qor::test::RecordingCanvas canvas;
    PrintStatement(canvas);
    EXPECT_EQ(qor::test::OverlappingTexts(canvas.Page()).join("; ").toStdString(), "");
    const auto statement = PartsOf(LinesOf(canvas.Page()));
    ExpectItAddsUp(statement);
    const QStringList pages = PrintedReportPages();
    const auto report = ReportPartsOf(LinesOfText(pages.join('\n')));
    ExpectItAddsUp(report);

    for (const auto* paper : {&statement, &report}) {
        const auto added = paper->find("Additional charges");
        ASSERT_NE(added, paper->end());
        ASSERT_EQ(added->second.texts.size(), 1);
        EXPECT_TRUE(added->second.texts[0].endsWith("Organist (family pays direct)")) << added->second.texts[0].toStdString();
        EXPECT_EQ(added->second.total, 9000);
        EXPECT_EQ(paper->at("Cash advances").total, Charges("CA"));
        EXPECT_EQ(paper->at("Cash advances").texts.filter("Organist"), QStringList());
        EXPECT_EQ(paper->at("Payments").texts.filter("Organist"), QStringList());
        EXPECT_EQ(paper->at("Contract total").total, Charges(""));
        EXPECT_EQ(paper->at("Balance due").total, Charges("") + 9000 + Cents("SELECT sum(Amount) FROM AnXactions WHERE "
                                                                               "ContractNo = '" + caseNo + "' AND SaleCode LIKE 'PY%'"));
    }
    for (const char* heading : {"Contract total", "Additional charges", "Payments", "Balance due"})
        EXPECT_EQ(statement.at(heading).total, report.at(heading).total) << heading;
}

// Four payments are more than the statement's box shows: it says how many it leaves out, and its
// total counts them all, so the balance still adds up on the page.
TEST_F(CaseStatementPrints, APaymentsBoxCutShortStillPrintsItsTotal)
{
    for (const double amount : {-100.00, -200.00, -300.00}) AddLine({"PY-01", "Payment", amount});
    StoreTotals();
    qor::test::RecordingCanvas canvas;
    PrintStatement(canvas);
    EXPECT_EQ(qor::test::OverlappingTexts(canvas.Page()).join("; ").toStdString(), "");
    const auto statement = PartsOf(LinesOf(canvas.Page()));
    ASSERT_TRUE(statement.count("Payments"));
    EXPECT_TRUE(statement.at("Payments").cut);
    EXPECT_EQ(statement.at("Payments").total, -100000 - 60000);
    ExpectItAddsUp(statement);
    const auto report = ReportPartsOf(LinesOfText(PrintedReportPages().join('\n')));
    EXPECT_EQ(report.at("Payments").lines.size(), 4u);
    ExpectItAddsUp(report);
    EXPECT_EQ(statement.at("Payments").total, report.at("Payments").total);
}

// Whatever part of the contract runs onto the next page, the signature lines alone or the table,
// every page says whose contract it is and which page of how many.
TEST_F(CaseStatementPrints, EveryPageOfTheContractReportSaysWhoseItIsAndWhichPageOfHowMany)
{
    const QString contractId = db->QueryNative("SELECT ID FROM Atneed WHERE ContractNo = '" + caseNo + "'").rows.at(0).at(0).AsString();
    constexpr int kMostLines = 60;
    for (int i = 0; i < kMostLines; ++i) AddLine({"SS-01", "Extra service", 10.00});
    // The first n extra lines belong to the contract, the others to none.
    const auto withLines = [&](int n) {
        Exec("UPDATE AnXactions SET ID = CASE WHEN SortOrder < ? THEN ? ELSE 'none' END, "
             "ContractNo = CASE WHEN SortOrder < ? THEN ? ELSE 'none' END WHERE Description1 = 'Extra service'",
             {Variant(100 + n), Variant(contractId), Variant(100 + n), Variant(caseNo)});
        StoreTotals();
        return PrintedReportPages();
    };
    const QString deceased = LinesOfText(withLines(0).at(0)).filter(QRegularExpression("^Page: 1 of 1")).value(0);
    ASSERT_FALSE(deceased.isEmpty());
    // The fewest lines that take the report onto a second page: its table still ends on the
    // first, and only what follows it moves.
    int fits = 0;
    int over = kMostLines;
    ASSERT_GE(withLines(over).size(), 2);
    while (over - fits > 1) {
        const int middle = (fits + over) / 2;
        (withLines(middle).size() >= 2 ? over : fits) = middle;
    }
    for (const int n : {over, kMostLines}) {
        SCOPED_TRACE(n);
        const QStringList pages = withLines(n);
        ASSERT_GE(pages.size(), 2);
        if (n == over) {
            EXPECT_EQ(LinesOfText(pages.at(1)).filter("Extra service"), QStringList());
        }
        for (int page = 0; page < pages.size(); ++page) {
            const QStringList lines = LinesOfText(pages.at(page));
            const QString header = QString("Page: %1 of %2").arg(page + 1).arg(pages.size());
            EXPECT_EQ(lines.filter("Contract " + caseNo).size(), 1) << pages.at(page).toStdString();
            EXPECT_EQ(lines.filter(QRegularExpression("^" + header + " ")).size(), 1) << pages.at(page).toStdString();
            // The deceased, named on the page line as on the first page's.
            EXPECT_EQ(lines.filter(QRegularExpression("^" + header + " ")).value(0).mid(header.size()),
                      deceased.mid(QString("Page: 1 of 1").size())) << pages.at(page).toStdString();
        }
    }
}

}  // namespace

namespace {

// Preneed funding and a memo line, each on or off the contract, as the sale-code classes route
// them and the contract's totals count them: "PM" lines count nowhere and print in no part; "PN"
// funding counts against the balance, off the contract with the payments and credits, on it
// against the contract total. Figures by hand, from the demo case (contract 4,760.00, paid
// -1,000.00): with "PM-01" -300.00 and "PN-51" 1,000.00 off the contract, contract 4,760.00,
// added charges 0.00, payments -1,000.00 - 1,000.00 = -2,000.00, balance 2,760.00; then with
// "PN-71" 200.00 on the contract, contract 4,760.00 - 200.00 = 4,560.00, balance 2,560.00.
TEST_F(CaseStatementPrints, PreneedFundingAndMemoLinesAddUpOnBothPapersAsStored)
{
    AddLine({"PM-01", "Pre-need trust funds applied", -300.00}, false);
    AddLine({"PN-51", "Insurance policy assigned", 1000.00}, false);
    const struct {
        const char* step;
        std::function<void()> add;
        qint64 contract;
        qint64 payments;
        qint64 balance;
    } steps[] = {
        {"off the contract", [] {}, 476000, -200000, 276000},
        {"and PN-71 on it", [this] { AddLine({"PN-71", "Contract funding applied", 200.00}, true); }, 456000, -200000, 256000},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.add();
        StoreTotalsByTheContract();
        EXPECT_EQ(Stored("OriginalCharge"), step.contract);
        EXPECT_EQ(Stored("CurrentBalance"), step.balance);
        const auto [statement, report] = BothPapers();
        for (const auto* paper : {&statement, &report}) {
            SCOPED_TRACE(paper == &statement ? "statement" : "report");
            ExpectItAddsUp(*paper);
            EXPECT_EQ(paper->at("Contract total").total, step.contract);
            EXPECT_EQ(paper->at("Additional charges").total, 0);
            EXPECT_EQ(paper->at("Payments").total, step.payments);
            EXPECT_EQ(paper->at("Balance due").total, step.balance);
            const PrintedPart& paid = paper->at("Payments");
            const auto assigned = std::find_if(paid.texts.begin(), paid.texts.end(),
                                               [](const QString& text) { return text.endsWith("Insurance policy assigned"); });
            ASSERT_NE(assigned, paid.texts.end());
            EXPECT_EQ(paid.lines.at(size_t(assigned - paid.texts.begin())), -100000);
            for (const auto& [heading, part] : *paper)
                EXPECT_EQ(part.texts.filter("Pre-need trust funds"), QStringList()) << heading.toStdString();
        }
        if (step.contract == 456000) {
            for (const auto* paper : {&statement, &report}) {
                EXPECT_EQ(paper->at("Other charges").texts.filter("Contract funding applied").size(), 1);
                EXPECT_EQ(paper->at("Other charges").total, -20000);
            }
        }
    }
}

// Two payments of one day stand in one order on both papers, the order of their sort order,
// whichever was entered first.
TEST_F(CaseStatementPrints, PaymentsOfOneDayStandInOneOrderOnBothPapers)
{
    // Two payments in place of the case's one, so that the statement's box shows them both.
    Exec("DELETE FROM AnXactions WHERE SaleCode = 'PY-01'");
    Exec("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, OnContract, "
         "Posted, SortOrder) SELECT ID, ContractNo, DeceasedID, SaleDate, 'PY-01', ?, ?, 0, 1, ? FROM Atneed "
         "WHERE ContractNo = ?",
         {Variant(QString("Cheque from the son")), Variant(-200.0), Variant(300), Variant(caseNo)});
    Exec("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, OnContract, "
         "Posted, SortOrder) SELECT ID, ContractNo, DeceasedID, SaleDate, 'PY-02', ?, ?, 0, 1, ? FROM Atneed "
         "WHERE ContractNo = ?",
         {Variant(QString("Cash from the daughter")), Variant(-100.0), Variant(200), Variant(caseNo)});
    StoreTotals();
    const auto [statement, report] = BothPapers();
    const auto order = [](const std::map<QString, PrintedPart>& paper) {
        QStringList names;
        for (const QString& text : paper.at("Payments").texts)
            for (const char* name : {"Cheque from the son", "Cash from the daughter"})
                if (text.endsWith(name)) names << name;
        return names;
    };
    EXPECT_EQ(order(statement), QStringList({"Cash from the daughter", "Cheque from the son"}));
    EXPECT_EQ(order(report), order(statement));
}

// However many lines the contract has, the balance and both signature lines stand on one page:
// neither the purchaser nor the funeral director signs on a page of their own.
TEST_F(CaseStatementPrints, TheBalanceAndBothSignatureLinesStayTogether)
{
    bool movedOn = false;
    for (int extra = 0; extra < 60; ++extra) {
        AddLine({"SS-01", "Extra service", 1.00});
        StoreTotals();
        const QStringList pages = PrintedReportPages();
        const auto signs = [](const QString& page, const char* signer) {
            return LinesOfText(page).filter(QString("Signature of the ") + signer).size() == 1;
        };
        for (int page = 0; page < pages.size(); ++page) {
            if (!signs(pages.at(page), "funeral director")) continue;
            SCOPED_TRACE(testing::Message() << "extra " << extra << "\n" << pages.at(page).toStdString());
            EXPECT_TRUE(signs(pages.at(page), "purchaser"));
            EXPECT_EQ(LinesOfText(pages.at(page)).filter(QRegularExpression("^Balance due \\$")).size(), 1);
            movedOn = movedOn || page > 0;
        }
        if (pages.size() > 1 && LinesOfText(pages.at(1)).filter("Extra service").size() > 0) break;
    }
    EXPECT_TRUE(movedOn) << "the signature lines never moved to the next page";
}

// Paid more than the contract comes to: both papers say what the family is owed, as an amount,
// and still add up to it. By hand: 4,760.00 - 1,000.00 - 5,000.00 = -1,240.00, owed 1,240.00.
TEST_F(CaseStatementPrints, AnOverpaidCaseSaysWhatTheFamilyIsOwed)
{
    AddLine({"PY-01", "Payment, insurance", -5000.00}, false);
    StoreTotalsByTheContract();
    ASSERT_EQ(Stored("CurrentBalance"), -124000);
    qor::test::RecordingCanvas canvas;
    PrintStatement(canvas);
    const auto lines = LinesOf(canvas.Page());
    EXPECT_EQ(AmountOf(lines, "Owed to the family"), "$1,240.00");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& line) { return line.first == "Balance due"; }), 0);
    const QStringList report = LinesOfText(PrintedReportPages().join('\n'));
    EXPECT_EQ(report.count("Owed to the family $1,240.00"), 1) << report.join('\n').toStdString();
    EXPECT_EQ(report.filter("Balance due"), QStringList());
    ExpectItAddsUp(PartsOf(lines));
    ExpectItAddsUp(ReportPartsOf(report));
}

// A case with no charge added after the sale prints the same sections on both papers: the
// heading with a total of nothing, which the statement's fixed layout always shows.
TEST_F(CaseStatementPrints, NoAddedChargesPrintsTheSameEmptySectionOnBothPapers)
{
    const QStringList report = LinesOfText(PrintedReportPages().join('\n'));
    EXPECT_EQ(report.count("Additional charges"), 1) << report.join('\n').toStdString();
    EXPECT_EQ(report.count("Total: Additional charges $0.00"), 1);
    qor::test::RecordingCanvas canvas;
    PrintStatement(canvas);
    EXPECT_EQ(AmountOf(LinesOf(canvas.Page()), "Total: Additional charges"), "$0.00");
}

// Payments that run onto the report's next page take their heading with them, and the total
// goes with at least the last payment: "Total: Payments" never stands alone under a page's title.
TEST_F(CaseStatementPrints, ASectionsTotalNeverStandsAloneOnAPage)
{
    for (int i = 0; i < 6; ++i) AddLine({"PY-01", "Instalment", -10.00}, false);
    bool brokeInPayments = false;
    for (int extra = 0; extra < 60 && !brokeInPayments; ++extra) {
        AddLine({"SS-01", "Extra service", 1.00});
        StoreTotals();
        const QStringList pages = PrintedReportPages();
        for (int page = 1; page < pages.size(); ++page) {
            const QStringList lines = LinesOfText(pages.at(page));
            const int total = lines.indexOf("Total: Payments -$1,060.00");
            if (total < 0) continue;
            const int heading = std::max(lines.indexOf("Payments"), lines.indexOf("Payments (continued)"));
            SCOPED_TRACE(pages.at(page).toStdString());
            ASSERT_GE(heading, 0) << "extra " << extra;
            EXPECT_LT(heading, total);
            EXPECT_TRUE(lines.at(total - 1).endsWith("Instalment -$10.00")) << "extra " << extra;
            brokeInPayments = brokeInPayments || lines.indexOf("Payments (continued)") >= 0 ||
                              lines.indexOf("Payments") >= 0;
        }
    }
    EXPECT_TRUE(brokeInPayments) << "no page break fell near the payments";
}

}  // namespace

namespace {

// Lines as they are stored: two lines entered alike (a wreath, an organist added after the sale,
// each twice on one day with its code's sort order), an item given at no charge,
// and the rows of a data set made before, whose change of a sent vault was stored beside it, and
// a sent line deleted there, stored with its reversal beside it.
class CaseStatementEachRow : public CaseStatementPrints {
protected:
    void SetUp() override
    {
        CaseStatementPrints::SetUp();
        for (int twice = 0; twice < 2; ++twice) {
            AddLine({"CA-01", "Wreath", 75.00}, true, 500);
            AddLine({"CA-01", "Organist", 90.00}, false, 510);
        }
        AddLine({"ME-01", "Register book", 0.00}, true, 530);
        AddLine({"ME-01", "Vault", 1200.00}, true, 540);
        AddLine({"ME-01", "Vault", 50.00}, true, 540);
        AddLine({"ME-01", "Candles", 40.00}, true, 550);
        AddLine({"ME-01", "Candles", -40.00}, true, 550);
        StoreTotals();
    }
    // How often a part prints a line of that text (after its date, where it has one) and amount.
    static long Printed(const PrintedPart& part, const QString& text, qint64 cents)
    {
        long printed = 0;
        for (size_t i = 0; i < part.lines.size(); ++i) {
            const QString label = part.texts[int(i)].simplified();
            if (part.lines[i] == cents && (label == text || label.endsWith(" " + text))) ++printed;
        }
        return printed;
    }
};

// Each stored line prints once on both papers, with its own amount: two lines alike are two
// lines, a line of 0.00 is a line, and the rows of an earlier correction are lines of their own;
// the totals are what the rows come to.
TEST_F(CaseStatementEachRow, EachStoredLinePrintsOnceOnBothPapers)
{
    const auto [statement, report] = BothPapers();
    const struct {
        const char* part;
        const char* text;
        qint64 cents;
        long times;
    } rows[] = {
        {"Cash advances", "Wreath", 7500, 2},        {"Merchandise", "Register book", 0, 1},
        {"Merchandise", "Vault", 120000, 1},         {"Merchandise", "Vault", 5000, 1},
        {"Merchandise", "Candles", 4000, 1},         {"Merchandise", "Candles", -4000, 1},
        {"Additional charges", "Organist", 9000, 2},
    };
    for (const auto& [paper, parts] : {std::pair{"statement", statement}, std::pair{"contract report", report}}) {
        SCOPED_TRACE(paper);
        for (const auto& row : rows) {
            ASSERT_TRUE(parts.count(row.part)) << row.part;
            EXPECT_EQ(Printed(parts.at(row.part), row.text, row.cents), row.times)
                << row.part << " " << row.text << ": " << parts.at(row.part).texts.join("; ").toStdString();
        }
        ExpectItAddsUp(parts);
        EXPECT_EQ(parts.at("Contract total").total, Charges(""));
        EXPECT_EQ(parts.at("Balance due").total, Charges("") + Paid());  // what is off the contract, the organist too
    }
}

}  // namespace
