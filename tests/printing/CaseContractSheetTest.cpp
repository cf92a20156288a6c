// The sample host's contract sheet, checked on the recorded page: what a family signs.
#include "EngineFixture.h"
#include "platform/report/TBaseReport.h"
#include "printing/Qorreportgenerator.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "samples/qorhost/CaseContractSheet.h"
#include "tests/records/ContractFixture.h"
#include <algorithm>

using namespace qor;
using namespace qor::test;

namespace {

const ReportOp* FirstText(const ReportPage& page, const QString& text)
{
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        if (op->text == text)
            return op;
    return nullptr;
}

// The horizontal rule nearest above a caption that begins where the caption begins.
const ReportOp* RuleOver(const ReportPage& page, const ReportOp& caption)
{
    const ReportOp* nearest = nullptr;
    for (const ReportOp* rule : Ops(page, ReportOpKind::Line)) {
        const QRectF line = rule->rect.normalized();
        if (line.height() != 0 || std::abs(line.left() - caption.rect.left()) > 1e-6 ||
            line.top() >= caption.rect.top())
            continue;
        if (!nearest || line.top() > nearest->rect.top())
            nearest = rule;
    }
    return nearest;
}

}  // namespace

class CaseContractSheet : public ContractFixture {};

// Each signer signs on a rule over "Signature of the ..." at the report's left edge and dates on
// a rule of its own over "Date", to the right of the signature rule and clear of it.
TEST_F(CaseContractSheet, EachSignerSignsAndDatesOnRulesOfTheirOwn)
{
    AddContract("C1", "1001");
    QORArContractTable contract;
    contract.SetTableName("Atneed");
    ASSERT_TRUE(contract.Open());
    QORArXactionTable payments;
    ASSERT_TRUE(payments.Open());
    PrinterDeviceScope device;
    QORReportGenerator report;
    report.ReportMarginLeft = 1.0f;
    RecordingRender render;
    report.RenderObject = &render;
    report.DoNativeOutput = false;
    report.OnPrint = [&](QObject*) { PrintCaseContractSettlement(report, payments, contract); };
    ASSERT_TRUE(report.QORReportSystem::Execute());
    const ReportPage& page = render.store.Pages().at(0);

    std::vector<const ReportOp*> dates;
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        if (op->text == "Date")
            dates.push_back(op);
    ASSERT_EQ(dates.size(), 2u);
    const char* signers[] = {"Signature of the purchaser", "Signature of the funeral director"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(signers[i]);
        const ReportOp* signature = FirstText(page, signers[i]);
        ASSERT_TRUE(signature);
        EXPECT_DOUBLE_EQ(signature->rect.top(), dates[i]->rect.top());
        EXPECT_NEAR(signature->rect.left(), 1.0, 1e-6);
        const ReportOp* signatureRule = RuleOver(page, *signature);
        const ReportOp* dateRule = RuleOver(page, *dates[i]);
        ASSERT_TRUE(signatureRule && dateRule);
        EXPECT_DOUBLE_EQ(signatureRule->rect.top(), dateRule->rect.top());
        const QRectF signatureLine = signatureRule->rect.normalized();
        const QRectF dateLine = dateRule->rect.normalized();
        EXPECT_GT(dateLine.left(), signatureLine.right());
        EXPECT_GT(dateLine.width(), 1.0);
        EXPECT_GT(signatureLine.width(), dateLine.width());
    }
}
