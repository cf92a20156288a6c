// Pages in twips: the raw page count, the selection of a further page, the height of the
// laid-out text, and layout held during an update.
#include "WordProcSupport.h"
#include <gtest/gtest.h>

namespace qor::test {
namespace {

// Every line 240 twips high (at least, and a 12-point line is lower), so that page heights
// in whole lines are exact.
std::unique_ptr<WPRichText> EvenLines(int pageHeightTwips, const QString& text) {
    auto control = MakeWordProc(7200, pageHeightTwips);
    control->CurrAttr.SetSize(10);
    control->CurrAttr.SetSpaceBetween(240);
    control->InputString(text);
    return control;
}

struct PageCase {
    const char* name;
    const char* text;
    int pageHeightTwips;
    int pages;
    int secondPageLength;  // length of the selection that selecting page 1 makes
};

class PageCount : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCount, CountsRawPagesAndSelectsTheFurtherPage) {
    const PageCase& c = GetParam();
    auto control = EvenLines(c.pageHeightTwips, QString::fromLatin1(c.text));
    EXPECT_EQ(control->CountPages(), c.pages);
    if (c.pages > 1) {
        control->SelectPage(1);
        EXPECT_EQ(control->SelLength(), c.secondPageLength);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCount,
    ::testing::Values(PageCase{"fits", "one\rtwo\rthree", 730, 1, 0},
                      PageCase{"overflowsByAnEmptyParagraph", "one\rtwo\rthree\r", 730, 2, 0},
                      PageCase{"overflowsByALine", "one\rtwo\rthree\rfour", 730, 2, 4},
                      PageCase{"tallerPage", "one\rtwo\rthree\rfour", 970, 1, 0}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(PageSize, ChangingThePageRelaysTheText) {
    auto control = EvenLines(730, QStringLiteral("one\rtwo\rthree\rfour"));
    EXPECT_EQ(control->CountPages(), 2);
    control->Header().PageHeight = 970;
    EXPECT_EQ(control->CountPages(), 1);

    // A narrower page wraps a paragraph onto more lines.
    auto wide = EvenLines(20000, QStringLiteral("a paragraph long enough to wrap on a narrow page"));
    const int linesOnAWidePage = wide->CountLines();
    wide->Header().PageWidth = 1440;
    EXPECT_GT(wide->CountLines(), linesOnAWidePage);
}

TEST(TextHeight, FollowsSizeAndSpacing) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("In Loving Memory\rForever"));
    const double plain = control->TextHeight();
    EXPECT_GT(plain, 0.0);

    control->SelectAll();
    control->CurrAttr.SetSize(24);
    const double larger = control->TextHeight();
    EXPECT_GT(larger, plain);

    control->SetCPPosition(0);
    control->CurrAttr.SetSpaceBefore(720);  // half an inch
    EXPECT_NEAR(control->TextHeight() - larger, 0.5 * control->GetCurrentYPixelsPerInch(), 0.01);

    control->SelectAll();
    control->CurrAttr.SetSpaceBetween(1440);  // every line at least an inch
    EXPECT_NEAR(control->TextHeight(), 0.5 * control->GetCurrentYPixelsPerInch() +
                                           2 * control->GetCurrentYPixelsPerInch(), 0.01);
}

TEST(Update, HoldsLayoutUntilTheOutermostEnd) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("first"));
    control->ReformatAll();
    QTextDocument& document = control->Document();

    control->BeginUpdate();
    control->BeginUpdate();
    control->InputString(QStringLiteral("\rsecond\rthird"));
    (void)document.documentLayout()->documentSize();
    EXPECT_EQ(document.lastBlock().layout()->lineCount(), 0);
    control->EndUpdate();
    (void)document.documentLayout()->documentSize();
    EXPECT_EQ(document.lastBlock().layout()->lineCount(), 0);
    control->EndUpdate();
    (void)document.documentLayout()->documentSize();
    EXPECT_EQ(document.lastBlock().layout()->lineCount(), 1);
}

TEST(Update, AQuestionAboutLinesLaysOutInsideAnUpdate) {
    auto control = MakeWordProc();
    control->BeginUpdate();
    control->InputString(QStringLiteral("first\rsecond\rthird"));
    EXPECT_EQ(control->CountLines(), 3);
    control->EndUpdate();
}

}  // namespace
}  // namespace qor::test
