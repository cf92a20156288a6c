// A report that says on each page how many it has counts them on its own paper.
#include "FakeDevice.h"
#include "platform/db/OneStep.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TRvSystem.h"
#include <gtest/gtest.h>

using qor::test::FakeDeviceScope;

namespace {

constexpr int kLines = 180;

// "Page: i of n" at the top of each page, then the lines, a page broken where the next line
// would cross the bottom margin: how many pages that takes depends on the paper's height.
void PrintNumberedLines(TBaseReport& report, int pagesInRun)
{
    report.LeftMargin = report.TopMargin = report.RightMargin = report.BottomMargin = 1;
    report.Home();
    const auto heading = [&] {
        report.PrintLn(QStringLiteral("Page: %1 of %2").arg(report.CurrentPage()).arg(pagesInRun));
    };
    heading();
    for (int line = 1; line <= kLines; ++line) {
        if (report.LineBottom() > report.PageHeight() - report.BottomMargin) {
            report.NewPage();
            heading();
        }
        report.PrintLn(QStringLiteral("Line %1").arg(line));
    }
}

}  // namespace

// Counted on the paper the run prints on: its size, its orientation whether the print settings
// or the report itself turned it, and the printer's edges. On the default paper, letter upright,
// the lines take four pages; on each of the others the count differs from that.
TEST(ReportSystem, PagesAreCountedOnThePaperTheRunPrintsOn)
{
    const struct {
        const char* paper;
        TOrientation orientation;
        bool turnedByTheReport;   // SetOrientation on the running canvas rather than the settings
    } cases[] = {
        {"Letter", poPortrait, false}, {"Legal", poPortrait, false},  {"Letter", poLandscape, false},
        {"Legal", poLandscape, false}, {"Letter", poLandscape, true}, {"Legal", poLandscape, true},
    };
    int onDefaultPaper = 0;
    for (const auto& c : cases) {
        const bool landscape = c.orientation == poLandscape;
        SCOPED_TRACE(std::string(c.paper) + (landscape ? " landscape" : " portrait") +
                     (c.turnedByTheReport ? ", turned by the report" : ""));
        FakeDeviceScope scope;
        FakePrinterDevice& device = scope.Device();
        ASSERT_TRUE(device.SelectPrinter("Office Laser"));
        ASSERT_TRUE(device.SelectPaper(c.paper));
        TRvSystem system;
        system.DefaultDest = rdPrinter;
        if (!c.turnedByTheReport)
            system.SystemPrinter.Orientation = c.orientation;
        int counted = 0;
        system.OnPrint = [&](QObject*) {
            if (c.turnedByTheReport)
                system.BaseReport()->SetOrientation(c.orientation);
            counted = system.CountPages([&] { PrintNumberedLines(*system.BaseReport(), 0); });
            PrintNumberedLines(*system.BaseReport(), counted);
        };
        ASSERT_TRUE(system.Execute());
        ASSERT_EQ(device.Jobs().size(), 1u);
        const std::vector<QStringList>& pages = device.Jobs()[0].pageTexts;
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(int(pages.size()), counted);
        for (size_t page = 0; page < pages.size(); ++page)
            EXPECT_EQ(pages[page].value(0), QStringLiteral("Page: %1 of %2").arg(page + 1).arg(counted));
        EXPECT_EQ(pages.back().last(), QStringLiteral("Line %1").arg(kLines));
        const bool defaultPaper = QString(c.paper) == "Letter" && !landscape;
        if (defaultPaper && !c.turnedByTheReport)
            onDefaultPaper = counted;
        else
            EXPECT_NE(counted, onDefaultPaper) << "the case does not tell its paper from the default";
    }
}

// A run shows the data as they stand when it starts: its drawing, its page count included, is one
// step of the work, and the step ends with the run.
TEST(ReportSystem, ARunIsOneStepOfTheWork)
{
    FakeDeviceScope scope;
    ASSERT_TRUE(scope.Device().SelectPrinter("Office Laser"));
    TRvSystem system;
    system.DefaultDest = rdPrinter;
    uint64_t drawing = 0;
    uint64_t counting = 0;
    system.OnPrint = [&](QObject*) {
        drawing = qor::db::OneStep::Current();
        system.CountPages([&] { counting = qor::db::OneStep::Current(); });
        system.BaseReport()->PrintLn(QStringLiteral("Line"));
    };
    ASSERT_TRUE(system.Execute());
    EXPECT_NE(drawing, 0u);
    EXPECT_EQ(counting, drawing);
    EXPECT_EQ(qor::db::OneStep::Current(), 0u);
    uint64_t next = 0;
    system.OnPrint = [&](QObject*) { next = qor::db::OneStep::Current(); };
    ASSERT_TRUE(system.Execute());
    EXPECT_NE(next, 0u);
    EXPECT_NE(next, drawing) << "each run asks afresh";
}
