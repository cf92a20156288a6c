#include "CasePrints.h"
#include "CaseContract.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/rtl/AtomicFile.h"
#include "printing/Envelopeform.h"
#include "printing/Qorreportgenerator.h"
#include "printing/Qorreportlabels.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include <QCheckBox>
#include <QDir>
#include <memory>

namespace {

// Half an inch all round: inside what any printer can print, and clear of the page's edge.
constexpr float kCaseReportMargin = 0.5f;

void SayCasePrint(QORDBRichEdit* log, const QString& line) { ShowText(log, line, 0); }

// Opens the contracts on the case's own; false, said in the log, when there is none.
bool OpenCaseContract(QORArContractTable& contracts, QORDBRichEdit* log, const QString& caseNumber) {
    if (OpenCaseContractRow(contracts, caseNumber)) return true;
    SayCasePrint(log, caseNumber.isEmpty() ? QStringLiteral("No at-need contract to print")
                                           : QStringLiteral("No at-need contract %1 to print").arg(caseNumber));
    return false;
}

// The people bonded to the contract's deceased by one bond: the bond rows, and the person
// table following them by PersonID.
struct CaseBondedPeople {
    CaseBondedPeople(QORArContractTable& contracts, const QString& bond) {
        bonds.SetTableName(QStringLiteral("PersonEr"));
        bonds.SetFilterText(QStringLiteral("DeceasedID = %1 and Bond = %2")
                                .arg(contracts.FieldByName("DeceasedID")->AsInteger())
                                .arg(qor::db::QuoteSqlText(bond)));
        bonds.SetFiltered(true);
        people.SetMaster(QStringLiteral("PERSONID"), source.get(), QStringLiteral("PersonID"));
    }
    bool Open() { return bonds.Open() && people.Open(); }

    QORTable bonds;
    std::unique_ptr<TDataSource> source{bonds.MakeDataSource()};
    QORPersonTable people;
};

// For as long as it lives, the printer's paper is a Com-10 envelope (4 1/8 x 9 1/2 inches), the
// printer's own when it lists one; the paper chosen before comes back after.
class Com10EnvelopePaper {
public:
    Com10EnvelopePaper() {
        if (!device_.SelectPaperCode(kCom10Code)) device_.SelectCustomPaper(QSizeF(4.125, 9.5));
    }
    ~Com10EnvelopePaper() {
        if (before_.Code == 0 || !device_.SelectPaperCode(before_.Code)) device_.SelectCustomPaper(before_.Size);
    }
    Com10EnvelopePaper(const Com10EnvelopePaper&) = delete;
    Com10EnvelopePaper& operator=(const Com10EnvelopePaper&) = delete;

private:
    static constexpr int kCom10Code = 20;  // the paper code printers give the Com-10 envelope
    TPrinterDevice& device_ = qor::PrinterDevice();
    const TPrinterPaper before_ = device_.Paper();
};

}  // namespace

QString CasePrintFile(const QString& folder, const QString& name) {
    return qor::UnusedFileName(QDir(folder).filePath(name));
}

int RunCasePrintToPdf(QORReportSystem& engine, const QString& file, const std::function<void()>& print) {
    TRvRenderPDF render;
    engine.RenderObject = &render;
    engine.DoNativeOutput = false;
    engine.OutputFileName = file;
    int pages = 0;
    engine.OnPrint = [&engine, &pages, &print](QObject*) {
        print();
        pages = engine.BaseReport()->CurrentPage();
    };
    const bool printed = engine.QORReportSystem::Execute();
    engine.RenderObject = nullptr;
    return printed ? pages : -1;
}

bool SayCasePrinted(QORDBRichEdit* log, const QString& what, const QString& file, int pages) {
    if (pages < 0) {
        SayCasePrint(log, QStringLiteral("The %1 was not printed").arg(what.toLower()));
        return false;
    }
    SayCasePrint(log, QStringLiteral("%1: %2 (%3 page%4)").arg(what, file).arg(pages).arg(pages == 1 ? "" : "s"));
    return true;
}

namespace {

// The contract's transaction lines of one side: what the contract totals (sold and taxed) or
// what settles it (the payments).
struct ContractLines {
    ContractLines(TDataSource* contract, bool onContract) {
        lines.SetContractType(IsAtneed);
        lines.SetMaster(QStringLiteral("ID"), contract, QStringLiteral("ID"));
        lines.SetFilterText(onContract ? QStringLiteral("OnContract <> 0") : QStringLiteral("OnContract = 0"));
        lines.SetFiltered(true);
    }
    QORArXactionTable lines;
};

// Under the report total, in its ruled cells: each payment as what it is, the amount paid
// (stored negative, as it lowers the balance), then the balance due.
void PrintContractSettlement(QORReportGenerator& report, QORArXactionTable& payments, const QORArContractTable& contract) {
    TBaseReport* canvas = report.BaseReport();
    const auto row = [canvas](const QString& label, const QString& amount) {
        canvas->PrintTab(label);
        canvas->PrintTab(QString());
        canvas->PrintTab(QString());
        canvas->PrintTab(amount);
        canvas->NewLine();
    };
    for (payments.First(); !payments.Eof(); payments.Next())
        row(QStringLiteral("Payment %1: %2").arg(payments.FieldByName("Date")->DisplayText(), payments.GetDescription1()->AsString()),
            FormatCurrency(-payments.FieldByName("Amount")->AsCurrency()));
    row(QStringLiteral("Balance due"), FormatCurrency(contract.FieldByName("CurrentBalance")->AsCurrency()));
}

}  // namespace

bool PrintContractReport(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber) {
    QORArContractTable contracts;
    if (!OpenCaseContract(contracts, log, caseNumber)) return false;
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    std::unique_ptr<TDataSource> contractSource(contracts.MakeDataSource());
    ContractLines sold(contractSource.get(), true);
    ContractLines paid(contractSource.get(), false);
    if (!sold.lines.Open() || !paid.lines.Open()) {
        SayCasePrint(log, QStringLiteral("The contract's transactions did not open"));
        return false;
    }
    QORArXactionTable& lines = sold.lines;
    // Wide enough for its title: the codes themselves are five letters.
    lines.FieldByName("SaleCode")->SetDisplayWidth(10);

    QORReportGenerator report;
    report.LoopTable = &lines;
    report.ReportMarginLeft = report.ReportMarginRight = kCaseReportMargin;
    report.ReportMarginTop = report.ReportMarginBottom = kCaseReportMargin;
    report.Title->SetText(QStringLiteral("Contract ") + number);
    report.ReportSubtitle = contracts.FieldByName("DeceasedName")->AsString();
    report.AddColumn(lines.FieldByName("Date"), QStringLiteral("Date"), QString(), false);
    report.AddColumn(lines.FieldByName("SaleCode"), QStringLiteral("Sale Code"), QString(), false);
    report.AddColumn(lines.GetDescription1(), QStringLiteral("Description"), QString(), true);
    report.AddColumn(lines.FieldByName("Amount"), QStringLiteral("Amount"), QString(), false);
    report.ShowReportTotal = true;
    const auto print = [&] {
        report.PrintReport();
        PrintContractSettlement(report, paid.lines, contracts);
    };
    if (!toPdf) {
        report.OnPrint = [&print](QObject*) { print(); };
        return report.Execute();
    }
    const QString file = CasePrintFile(folder, QStringLiteral("Contract %1.pdf").arg(number));
    return SayCasePrinted(log, QStringLiteral("Contract report"), file, RunCasePrintToPdf(report, file, print));
}

bool PrintCaseLabels(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber) {
    QORArContractTable contracts;
    if (!OpenCaseContract(contracts, log, caseNumber)) return false;
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    CaseBondedPeople relatives(contracts, QStringLiteral("Relative"));
    if (!relatives.Open()) {
        SayCasePrint(log, QStringLiteral("The case's people did not open"));
        return false;
    }

    QorReportLabels labels;
    labels.LoopTable = &relatives.bonds;
    labels.AddressTable = &relatives.people;
    // The "3 x 10" sheet: three labels across, ten down.
    labels.LabelsWide = 3;
    labels.LabelsHigh = 10;
    labels.LabelXOffset = 0.5f;
    labels.LabelYOffset = 0.75f;
    labels.LabelXInterval = 2.75f;
    labels.LabelYInterval = 1.0f;
    if (!toPdf) return labels.Execute();
    const QString file = CasePrintFile(folder, QStringLiteral("Labels %1.pdf").arg(number));
    return SayCasePrinted(log, QStringLiteral("Labels"), file,
                          RunCasePrintToPdf(labels, file, [&labels] { labels.PrintReport(nullptr); }));
}

bool PrintCaseEnvelope(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber) {
    QORArContractTable contracts;
    if (!OpenCaseContract(contracts, log, caseNumber)) return false;
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    CaseBondedPeople informants(contracts, QStringLiteral("Informant"));
    QORPlacesTable home;
    home.SetName(QStringLiteral("Places"));
    if (!informants.Open() || !home.Open() || informants.bonds.NoRecords() ||
        !home.Locate(QStringLiteral("Bond"), Variant(QStringLiteral("Funeral Home")))) {
        SayCasePrint(log, QStringLiteral("The case has no informant or the home no address"));
        return false;
    }

    TEnvelopeSetup envelope;
    envelope.AddresseeLoopTable = &informants.bonds;
    envelope.AddresseeTable = &informants.people;
    envelope.ReturnAddressTable = &home;
    envelope.ReturnAddressCheckBox->setChecked(true);
    const Com10EnvelopePaper paper;
    if (!toPdf) return envelope.ShowModal() == mrOk;
    const QString file = CasePrintFile(folder, QStringLiteral("Envelope %1.pdf").arg(number));
    return SayCasePrinted(log, QStringLiteral("Envelope"), file,
                          RunCasePrintToPdf(*envelope.RP, file, [&envelope] { envelope.PrintEnvelope(nullptr); }));
}
