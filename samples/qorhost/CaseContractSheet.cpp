#include "CaseContractSheet.h"
#include "CaseContract.h"
#include "CaseHome.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "foundation/Qormoney.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/Variant.h"
#include "printing/Qorreportgenerator.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/Qorpersontable.h"
#include <memory>
#include <vector>

namespace {

constexpr double kSignatureLineWidth = 3.5;
// Two lines' space above the line to sign on, the line and its caption.
constexpr int kSignatureBlockLines = 4;
constexpr double kDateLineWidth = 2.0;
constexpr double kDateLineGap = 0.5;

QStringList PurchaserLines(QORArContractTable& contract) {
    QORTable bonds;
    bonds.SetTableName(QStringLiteral("PersonEr"));
    bonds.SetFilterText(QStringLiteral("DeceasedID = %1 and Bond = %2")
                            .arg(contract.FieldByName("DeceasedID")->AsInteger())
                            .arg(qor::db::QuoteSqlText(QStringLiteral("Purchaser"))));
    bonds.SetFiltered(true);
    QORPersonTable people;
    if (!bonds.Open() || bonds.NoRecords() || !people.Open() ||
        !people.Locate(QStringLiteral("PersonID"), Variant(bonds.FieldByName("PersonID")->AsInteger())))
        return {};
    TStringList lines;
    people.AddNameAndAddress(lines, false);
    return lines.ToQStringList();
}

// As the case form and the prayer card name the deceased: "John Henry Doe".
QString DeceasedName(QORArContractTable& contract) {
    QORPersonTable people;
    if (!people.Open() || !people.Locate(QStringLiteral("PersonID"), Variant(contract.FieldByName("DeceasedID")->AsInteger())))
        return contract.FieldByName("DeceasedName")->AsString();
    return people.MakeFMLnoSuffix();
}

void UseTextFont(TBaseReport& canvas, double size, TFontStyles styles) {
    canvas.SetFont(QStringLiteral("Arial"), size);
    canvas.SetFontStyles(styles);
}

// Moves to the next page when the lines do not fit on this one; a page it starts says whose
// contract it is and which page of how many it is, as the pages the table runs onto do.
void KeepOnPage(QORReportGenerator& report, int lines) {
    if (report.AutoPage(0, lines)) report.PrintTitle();
}

// A label on the left and an amount against the table's right edge, on the next page when this
// one is full: a long contract's table can end near the bottom.
void PrintAmountLine(QORReportGenerator& report, const QString& label, Currency amount) {
    KeepOnPage(report, 1);
    TBaseReport& canvas = *report.BaseReport();
    canvas.PrintLeft(label, report.GetReportLeft() + 0.05);
    canvas.PrintRight(FormatCurrency(amount), report.GetReportLeft() + report.TableWidth - 0.05);
    canvas.NewLine();
}

void RuleAcrossTheTable(QORReportGenerator& report) {
    TBaseReport& canvas = *report.BaseReport();
    const double y = canvas.YPos() - canvas.GetLineHeight() * 0.75;
    canvas.MoveTo(report.GetReportLeft(), y);
    canvas.LineTo(report.GetReportLeft() + report.TableWidth, y);
}

// A line as the family reads it: each stored line once, as it stands, a line of 0.00 too.
struct FamilyLine {
    QString label;
    Currency amount;
};

std::vector<FamilyLine> FamilyLines(QORArXactionTable& lines) {
    std::vector<FamilyLine> read;
    for (lines.First(); !lines.Eof(); lines.Next())
        read.push_back({CaseContractPaymentLabel(lines), lines.SignedAmount()});
    return read;
}

// A part of the account apart from the contract as sold: its heading, each line dated with its
// amount as the account counts it, and what they come to, so that the balance adds up from the
// page. A part without lines prints its heading and a total of nothing, as the statement does.
// The heading stays with the first line, and the total with the last line; a page the part runs
// onto says again which part it is.
void PrintAccountPart(QORReportGenerator& report, const QString& heading, QORArXactionTable& lines) {
    TBaseReport& canvas = *report.BaseReport();
    const auto printHeading = [&](const QString& text) {
        UseTextFont(canvas, 10, {fsBold});
        canvas.PrintLeft(text, report.GetReportLeft() + 0.05);
        canvas.NewLine();
        UseTextFont(canvas, 10, {});
    };
    // Heading, first line and total, or heading and total.
    UseTextFont(canvas, 10, {fsBold});
    KeepOnPage(report, 4);
    canvas.NewLine();
    printHeading(heading);
    Currency total;
    const std::vector<FamilyLine> read = FamilyLines(lines);
    for (size_t i = 0; i < read.size(); ++i) {
        // The last line goes over with the total.
        if (report.AutoPage(0, i + 1 == read.size() ? 2 : 1)) {
            report.PrintTitle();
            printHeading(heading + QStringLiteral(" (continued)"));
        }
        PrintAmountLine(report, read[i].label, read[i].amount);
        total += read[i].amount;
    }
    UseTextFont(canvas, 10, {fsBold});
    PrintAmountLine(report, QStringLiteral("Total: ") + heading, total);
}

// A line to sign on and a line to date, each captioned underneath, kept together on one page.
void PrintSignatureLines(QORReportGenerator& report, const QString& signer) {
    KeepOnPage(report, kSignatureBlockLines);
    TBaseReport& canvas = *report.BaseReport();
    const double left = report.GetReportLeft();
    const double dateLeft = left + kSignatureLineWidth + kDateLineGap;
    canvas.NewLine();
    canvas.NewLine();
    const double y = canvas.YPos();
    canvas.MoveTo(left, y);
    canvas.LineTo(left + kSignatureLineWidth, y);
    canvas.MoveTo(dateLeft, y);
    canvas.LineTo(dateLeft + kDateLineWidth, y);
    canvas.NewLine();
    canvas.PrintLeft(QStringLiteral("Signature of the ") + signer, left);
    canvas.PrintLeft(QStringLiteral("Date"), dateLeft);
    canvas.NewLine();
}

}  // namespace

QString CaseBalanceLabel(Currency balance) {
    return balance < Currency() ? QStringLiteral("Owed to the family") : QStringLiteral("Balance due");
}

QString CaseContractLineKind(const QString& saleCode) {
    return QORArXactionTable::LineKindName(QORArXactionTable::LineKindOf(saleCode));
}

QString CaseContractTaxLine(const QString& saleCodeColumn) {
    return QStringLiteral("%1 = %2").arg(QORArXactionTable::LineKindExpression(saleCodeColumn)).arg(int(QORArXactionTable::TaxesKind));
}

QString CaseContractLineKindOrder(const QString& saleCodeColumn) {
    return QORArXactionTable::LineKindExpression(saleCodeColumn);
}

CaseContractParties ReadCaseContractParties(QORArContractTable& contract) {
    return {CaseHomeLines(), PurchaserLines(contract), DeceasedName(contract)};
}

void PrintCaseContractTitle(QORReportGenerator& report, const CaseContractParties& parties) {
    TBaseReport& canvas = *report.BaseReport();
    const double centre = report.GetReportLeft() + report.GetReportWidth() / 2;
    canvas.PushFont();
    canvas.SetYPos(report.GetReportTop());
    for (int i = 0; i < parties.home.size(); ++i) {
        UseTextFont(canvas, i == 0 ? 14 : 10, i == 0 ? TFontStyles{fsBold} : TFontStyles{});
        canvas.NewLine();
        canvas.PrintCenter(parties.home[i], centre);
    }
    canvas.PopFont();
    canvas.NewLine();
    canvas.NewLine();
    const QFont* font = &report.Title->Font()->Font();
    report.PrintHeader(uint8_t(report.Title->BoxLines()), QString(), report.Title->GetText(), QString(), font);
    report.PrintHeaderPageDate(uint8_t(report.Title->BoxLines()), report.ReportSubtitle, font);
    canvas.PushFont();
    UseTextFont(canvas, 10, {});
    canvas.NewLine();
    canvas.PrintLeft(QStringLiteral("Purchaser: ") + parties.purchaser.join(QStringLiteral(", ")), report.GetReportLeft());
    canvas.NewLine();
    canvas.NewLine();
    canvas.PopFont();
}

void PrintCaseContractSettlement(QORReportGenerator& report, const CaseContractAccount& account,
                                 const QORArContractTable& contract) {
    TBaseReport& canvas = *report.BaseReport();
    canvas.PushFont();
    UseTextFont(canvas, 10, {fsBold});
    canvas.NewLine();
    PrintAmountLine(report, QStringLiteral("Contract total"), contract.FieldByName("OriginalCharge")->AsCurrency());
    PrintAccountPart(report, QStringLiteral("Additional charges"), account.additional);
    // A payment lowers what is owed: it is stored, and printed, as a credit.
    PrintAccountPart(report, QStringLiteral("Payments"), account.payments);
    UseTextFont(canvas, 10, {fsBold});
    // The rule stays with the balance it draws the line above, and the balance with the lines
    // the purchaser and the funeral director sign: neither signs on a page of its own. A line
    // with print on it can take more than a plain line's height: a line more to spare.
    KeepOnPage(report, 2 + 2 * kSignatureBlockLines + 1);
    canvas.NewLine();
    RuleAcrossTheTable(report);
    const Currency balance = contract.FieldByName("CurrentBalance")->AsCurrency();
    PrintAmountLine(report, CaseBalanceLabel(balance), balance < Currency() ? -balance : balance);
    UseTextFont(canvas, 10, {});
    PrintSignatureLines(report, QStringLiteral("purchaser"));
    PrintSignatureLines(report, QStringLiteral("funeral director"));
    canvas.PopFont();
}
