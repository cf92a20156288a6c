#pragma once
// The demo case entered on the data folder of a contract fixture, as the sample host's case run
// enters it, for tests that go on with it by hand. Its figures, added up by hand: professional
// services 2,500.00 (both taxes), a casket 1,800.00 (the first tax), flowers 150.00 and death
// certificates 45.00 (cash advances, untaxed), a payment of 1,000.00, and Illinois tax at 5 % and
// 2 %: TX-01 = 5 % of 4,300.00 = 215.00, TX-02 = 2 % of 2,500.00 = 50.00; contract 4,760.00,
// balance 3,760.00. The run posts every line to bookkeeping.
#include "DemoCase.h"
#include "foundation/QORDBRichEdit.h"
#include "tests/editors/ContractEditFixture.h"
#include <cmath>

namespace qor::test {

// What the tax step says when a tax line it would change was posted already.
inline constexpr const char* kPostedTaxMessage = "There is an existed tax entry which has been posted to bookkeeping.";

class DemoCaseFixture : public ContractEditFixture {
protected:
    void SetUp() override
    {
        ContractEditFixture::SetUp();
        ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &caseNo)) << log.toPlainText().toStdString();
    }

    qint64 Cents(const QString& sql)
    {
        return std::llround(db->QueryNative(sql).rows.at(0).at(0).AsFloat() * 100);
    }
    qint64 Sum(const QString& saleCode)
    {
        return Cents("SELECT coalesce(sum(Amount), 0) FROM AnXactions WHERE SaleCode = '" + saleCode + "'");
    }

    QORDBRichEdit log;
    QString caseNo;
};

}  // namespace qor::test
