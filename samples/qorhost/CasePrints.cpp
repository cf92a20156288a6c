#include "CasePrints.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TRvRenderPDF.h"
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

void SayCasePrint(QORDBRichEdit* log, const QString& line) { ShowText(log, line, 0); }

// Opens the contracts on the latest one; false, said in the log, when there is none.
bool OpenLatestCaseContract(QORArContractTable& contracts, QORDBRichEdit* log) {
    contracts.SetName(QStringLiteral("Atneed"));
    if (!contracts.Open() || contracts.NoRecords()) {
        SayCasePrint(log, QStringLiteral("No at-need contract to print"));
        return false;
    }
    contracts.Last();
    return true;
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


bool PrintContractReport(QORDBRichEdit* log, const QString& folder, bool toPdf) {
    QORArContractTable contracts;
    if (!OpenLatestCaseContract(contracts, log)) return false;
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    std::unique_ptr<TDataSource> contractSource(contracts.MakeDataSource());
    QORArXactionTable lines;
    lines.SetContractType(IsAtneed);
    lines.SetMaster(QStringLiteral("ID"), contractSource.get(), QStringLiteral("ID"));
    // A payment settles the contract; it is no part of what the contract totals.
    lines.SetFilterText(QStringLiteral("OnContract <> 0"));
    lines.SetFiltered(true);
    if (!lines.Open()) {
        SayCasePrint(log, QStringLiteral("The contract's transactions did not open"));
        return false;
    }

    QORReportGenerator report;
    report.LoopTable = &lines;
    report.Title->SetText(QStringLiteral("Contract ") + number);
    report.ReportSubtitle = contracts.FieldByName("DeceasedName")->AsString();
    report.AddColumn(lines.FieldByName("Date"), QStringLiteral("Date"), QString(), false);
    report.AddColumn(lines.FieldByName("SaleCode"), QStringLiteral("Sale Code"), QString(), false);
    report.AddColumn(lines.GetDescription1(), QStringLiteral("Description"), QString(), true);
    report.AddColumn(lines.FieldByName("Amount"), QStringLiteral("Amount"), QString(), false);
    report.ShowReportTotal = true;
    if (!toPdf) {
        report.OnPrint = [&report](QObject*) { report.PrintReport(); };
        return report.Execute();
    }
    const QString file = QDir(folder).filePath(QStringLiteral("Contract %1.pdf").arg(number));
    return SayCasePrinted(log, QStringLiteral("Contract report"), file,
                          RunCasePrintToPdf(report, file, [&report] { report.PrintReport(); }));
}

bool PrintCaseLabels(QORDBRichEdit* log, const QString& folder, bool toPdf) {
    QORArContractTable contracts;
    if (!OpenLatestCaseContract(contracts, log)) return false;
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
    const QString file = QDir(folder).filePath(QStringLiteral("Labels %1.pdf").arg(number));
    return SayCasePrinted(log, QStringLiteral("Labels"), file,
                          RunCasePrintToPdf(labels, file, [&labels] { labels.PrintReport(nullptr); }));
}

bool PrintCaseEnvelope(QORDBRichEdit* log, const QString& folder, bool toPdf) {
    QORArContractTable contracts;
    if (!OpenLatestCaseContract(contracts, log)) return false;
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
    if (!toPdf) return envelope.ShowModal() == mrOk;
    const QString file = QDir(folder).filePath(QStringLiteral("Envelope %1.pdf").arg(number));
    return SayCasePrinted(log, QStringLiteral("Envelope"), file,
                          RunCasePrintToPdf(*envelope.RP, file, [&envelope] { envelope.PrintEnvelope(nullptr); }));
}
