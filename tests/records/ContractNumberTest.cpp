// The number a new contract of a case takes after the greatest one in view.
#include "records/Qorcontracttable.h"
#include <gtest/gtest.h>

namespace {

// Runs the numbering function over pairs of the greatest number in view and the number expected
// after it, then checks that the number following a final Z still compares greater than the one it
// follows.
struct NumberCase {
    const char* greatest;
    const char* next;
};

class NextContractNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NextContractNumber, FollowsTheGreatest)
{
    EXPECT_EQ(qor::NextContractNo(QString::fromLatin1(GetParam().greatest)), QString::fromLatin1(GetParam().next));
}

// A final letter counts up, as Y to Z; after Z an A is appended, and an empty number stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, NextContractNumber,
                         ::testing::Values(NumberCase{"2025-0007", "2025-0007A"}, NumberCase{"2025-0007A", "2025-0007B"},
                                           NumberCase{"2025-0007Y", "2025-0007Z"},
                                           NumberCase{"2025-0007Z", "2025-0007ZA"},
                                           NumberCase{"2025-0007ZA", "2025-0007ZB"}, NumberCase{"P2025-0001", "P2025-0001A"},
                                           NumberCase{"", ""}));

TEST(NextContractNumber, CarryStillSortsAfterTheNumberBefore)
{
    const QString greatest = QStringLiteral("2025-0007Z");
    EXPECT_GT(qor::NextContractNo(greatest), greatest);
}

}  // namespace
