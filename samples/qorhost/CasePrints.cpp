#include "CasePrints.h"
#include "CaseContract.h"
#include "CaseContractSheet.h"
#include "CaseHome.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "data/QORSystemTable.h"
#include "data/QorAdsConnection.h"
#include "data/QorAdsQuery.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorfields.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TStringField.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvRenderPDF.h"
#include "printing/Com10EnvelopePaper.h"
#include "platform/rtl/AtomicFile.h"
#include "printing/Envelopeform.h"
#include "printing/Qorreportgenerator.h"
#include "printing/Qorreportlabels.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/Qorpersontable.h"
#include <QCheckBox>
#include <QDir>
#include <memory>

namespace {

// Half an inch all round: inside what any printer can print, and clear of the page's edge.
constexpr float kCaseReportMargin = 0.5f;

void SayCasePrint(QORDBRichEdit* log, const QString& line) { ShowText(log, line, 0); }

// Opens the contracts on the case's own; false, said in the log, when there is none.
bool OpenCaseContract(QORArContractTable& contracts, QORDBRichEdit* log, const QString& caseNumber) {
    if (OpenCaseContractAlone(contracts, caseNumber)) return true;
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

bool RunCasePrintAtScreen(QORDBRichEdit* log, QORReportSystem& engine, const QString& what, const QString& file,
                          const std::function<bool()>& execute) {
    engine.OutputFileName = file;
    const bool done = execute();
    if (!engine.WrittenFile.isEmpty()) SayCasePrint(log, QStringLiteral("%1: %2").arg(what, engine.WrittenFile));
    return done;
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

// A text field of the line's kind, by its sale code, for the report to subtotal by.
class ContractLineKindField {
public:
    explicit ContractLineKindField(TDataSet& lines) : lines_(lines) {
        kind_->SetName(QStringLiteral("ContractLineKind"));
        kind_->SetFieldName(QStringLiteral("Kind"));
        kind_->SetFieldKind(fkCalculated);
        kind_->SetDataSet(&lines);
        lines.OnCalcFields = [this](TDataSet*) {
            kind_->SetAsString(CaseContractLineKind(lines_.FieldByName("SaleCode")->AsString()));
        };
    }
    TField* Field() const { return kind_.get(); }

private:
    TDataSet& lines_;
    const std::unique_ptr<TStringField> kind_ = std::make_unique<TStringField>();
};

// What the contract charges, as its contract amount counts each line, kind by kind and each kind
// in its sale codes' sort order, whatever order the lines were entered in. Each stored line prints
// once, as it stands, a line given at no charge too. Each tax is one line of what it comes to,
// dated when it was last worked out: a change after a posting run adds the tax's difference as a
// line of its own, and the family reads one line per tax, as the case form prints it.
struct ContractCharges {
    explicit ContractCharges(const QString& contractId) {
        lines.SetAdsConnection(QORTable::TrevalinConnection);
        lines.SQL().Add(QStringLiteral("select max(Date) as Date, SaleCode, min(Description1) as Description1, "
                                       "sum(%5) as Amount, min(SortOrder) as SortOrder from AnXactions "
                                       "where ID = %1 and %2 "
                                       "group by SaleCode, case when %3 then null else rowid end "
                                       "having count(*) = 1 or sum(%5) <> 0 "
                                       "order by %4, SortOrder, Date, min(rowid)")
                            .arg(qor::db::QuoteSqlText(contractId),
                                 QORArXactionTable::AccountPartCondition(QORArXactionTable::SoldPart),
                                 CaseContractTaxLine(QStringLiteral("SaleCode")),
                                 CaseContractLineKindOrder(QStringLiteral("SaleCode")),
                                 QORArXactionTable::SignedAmountExpression(QStringLiteral("SaleCode"),
                                                                           QStringLiteral("Amount"))));
    }
    QorAdsQuery lines;
    // Let go before the lines, which it leaves as it goes.
    const ContractLineKindField kind{lines};
};

// The contract's lines of one part of its account apart from the contract as sold (the charges
// added after it, the payments), dated as the charges above them are ("03/15/2026").
struct ContractAccountLines {
    ContractAccountLines(TDataSource* contract, QORArXactionTable::QORAccountPart part) {
        lines.SetContractType(IsAtneed);
        // In the order the statement lists them, by date and sort order, so that two payments of
        // one day stand in one order on both papers.
        lines.SetMaster(QStringLiteral("IDDATEORDER"), contract, QStringLiteral("ID"));
        lines.SetFilterText(QORArXactionTable::AccountPartCondition(part));
        lines.SetFiltered(true);
    }
    bool Open() {
        if (!lines.Open()) return false;
        DateFieldFmt(&lines, QStringLiteral("mm/dd/yyyy"));
        return true;
    }
    QORArXactionTable lines;
};

}  // namespace

bool PrintContractReport(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber) {
    QORArContractTable contracts;
    if (!OpenCaseContract(contracts, log, caseNumber)) return false;
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    std::unique_ptr<TDataSource> contractSource(contracts.MakeDataSource());
    ContractCharges sold(contracts.FieldByName("ID")->AsString());
    ContractAccountLines added(contractSource.get(), QORArXactionTable::AdditionalPart);
    ContractAccountLines paid(contractSource.get(), QORArXactionTable::PaymentPart);
    sold.lines.Open();
    if (!sold.lines.Active() || !added.Open() || !paid.Open()) {
        SayCasePrint(log, QStringLiteral("The contract's transactions did not open"));
        return false;
    }
    TDataSet& lines = sold.lines;
    // Wide enough for its title: the codes themselves are five letters.
    lines.FieldByName("SaleCode")->SetDisplayWidth(10);
    const CaseContractParties parties = ReadCaseContractParties(contracts);

    QORReportGenerator report;
    report.LoopTable = &lines;
    report.ReportMarginLeft = report.ReportMarginRight = kCaseReportMargin;
    report.ReportMarginTop = report.ReportMarginBottom = kCaseReportMargin;
    report.Title->SetText(QStringLiteral("Contract ") + number);
    report.ReportSubtitle = parties.deceased;
    report.ShowSubtotal1Total = true;
    report.OnTitle = [&report, &parties](QObject*) { PrintCaseContractTitle(report, parties); };
    // A run lasts for one drawing of the columns: the pages are counted on a drawing of their own.
    const auto draw = [&] {
        report.Home();
        report.AddColumn(lines.FieldByName("Date"), QStringLiteral("Date"), QString(), false);
        report.AddColumn(lines.FieldByName("SaleCode"), QStringLiteral("Sale Code"), QString(), false);
        report.AddColumn(lines.FieldByName("Description1"), QStringLiteral("Description"), QString(), true);
        report.AddColumn(lines.FieldByName("Amount"), QStringLiteral("Amount"), QString(), false);
        report.Subtotal1Field = sold.kind.Field();
        report.PrintReport();
        PrintCaseContractSettlement(report, {added.lines, paid.lines}, contracts);
    };
    const auto print = [&] {
        report.PagesInRun = report.CountPages(draw);
        draw();
    };
    const QString file = CasePrintFile(folder, QStringLiteral("Contract %1.pdf").arg(number));
    if (!toPdf) {
        report.OnPrint = [&print](QObject*) { print(); };
        return RunCasePrintAtScreen(log, report, QStringLiteral("Contract report"), file, [&report] { return report.Execute(); });
    }
    report.TakeDialogFontsWithoutShowing();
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
    const QString file = CasePrintFile(folder, QStringLiteral("Labels %1.pdf").arg(number));
    if (!toPdf) return RunCasePrintAtScreen(log, labels, QStringLiteral("Labels"), file, [&labels] { return labels.Execute(); });
    return SayCasePrinted(log, QStringLiteral("Labels"), file,
                          RunCasePrintToPdf(labels, file, [&labels] { labels.PrintReport(nullptr); }));
}

bool PrintCaseEnvelope(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber) {
    QORArContractTable contracts;
    if (!OpenCaseContract(contracts, log, caseNumber)) return false;
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    CaseBondedPeople informants(contracts, QStringLiteral("Informant"));
    // From the home itself, not from the chapel that served the case.
    QORSystemTable home;
    if (!informants.Open() || informants.bonds.NoRecords() || !OpenCaseHome(home)) {
        SayCasePrint(log, QStringLiteral("The case has no informant or the home no address"));
        return false;
    }

    TEnvelopeSetup envelope;
    envelope.AddresseeLoopTable = &informants.bonds;
    envelope.AddresseeTable = &informants.people;
    envelope.ReturnAddressTable = &home;
    envelope.ReturnAddressCheckBox->setChecked(true);
    const Com10EnvelopePaper paper;
    const QString file = CasePrintFile(folder, QStringLiteral("Envelope %1.pdf").arg(number));
    if (!toPdf)
        return RunCasePrintAtScreen(log, *envelope.RP, QStringLiteral("Envelope"), file,
                                    [&envelope] { return envelope.ShowModal() == mrOk; });
    return SayCasePrinted(log, QStringLiteral("Envelope"), file,
                          RunCasePrintToPdf(*envelope.RP, file, [&envelope] { envelope.PrintEnvelope(nullptr); }));
}
