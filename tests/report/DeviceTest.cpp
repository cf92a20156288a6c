#include "platform/ui/CurrentPrinter.h"
#include "FakeDevice.h"
#include "ReportTestHelpers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "platform/report/QtPrinterDevice.h"
#include "platform/report/TRvSystem.h"
#include <gtest/gtest.h>

using qor::test::FakeDeviceScope;

TEST(PrinterDevice, SelectionsFollowWhatThePrinterOffers) {
    FakeDeviceScope scope;
    TPrinterDevice& device = qor::PrinterDevice();
    EXPECT_EQ(&device, &scope.Device());
    EXPECT_FALSE(device.HasPrinter());
    EXPECT_TRUE(device.Papers().isEmpty());
    EXPECT_EQ(device.Waste(poPortrait), QMarginsF());

    EXPECT_FALSE(device.SelectPrinter("Nowhere"));
    EXPECT_FALSE(device.HasPrinter());
    ASSERT_TRUE(device.SelectDefaultPrinter());
    EXPECT_EQ(device.PrinterName(), "Office Laser");
    EXPECT_EQ(device.Bin().Name, "Upper");
    EXPECT_TRUE(device.SelectPaper("Legal"));
    EXPECT_EQ(device.Paper().Code, 5);
    EXPECT_EQ(device.Paper().Size, QSizeF(8.5, 14));
    EXPECT_FALSE(device.SelectPaper("A4"));
    EXPECT_EQ(device.Paper().Name, "Legal");
    EXPECT_TRUE(device.SelectPaperCode(1));
    EXPECT_EQ(device.Paper().Name, "Letter");
    EXPECT_TRUE(device.SelectBinCode(4));
    EXPECT_EQ(device.Bin().Name, "Manual");
    EXPECT_FALSE(device.SelectBin("Envelope feeder"));
    EXPECT_EQ(device.Bin().Name, "Manual");

    // A failed selection keeps the printer and everything chosen on it.
    EXPECT_FALSE(device.SelectPrinter("Nowhere"));
    EXPECT_EQ(device.PrinterName(), "Office Laser");

    // A printer that tells no trays keeps a stored tray name as it is.
    ASSERT_TRUE(device.SelectPrinter("Label Printer"));
    EXPECT_EQ(device.Paper().Name, "Label 4x6");
    EXPECT_TRUE(device.SelectBin("Tray 2"));
    EXPECT_EQ(device.Bin(), (TPrinterBin{"Tray 2", 0}));
    // Edges of a portrait sheet, turned for landscape.
    EXPECT_EQ(device.Waste(poPortrait), QMarginsF(0.1, 0.05, 0.15, 0.2));
    // a quarter turn counter-clockwise: the portrait's left edge comes to the bottom
    EXPECT_EQ(device.Waste(poLandscape), QMarginsF(0.05, 0.15, 0.2, 0.1));
}

// Answers are kept while a hold lasts (the inner of two ends without letting them go) and asked
// afresh after the last: a printer installed meanwhile is then listed.
TEST(PrinterDevice, AnswersAreKeptOnlyWhileHeld) {
    FakePrinterDevice device;
    FakePrinterDevice::Printer photo;
    photo.name = "Photo Printer";
    {
        TPrinterDevice::AnswersHeld held(device);
        EXPECT_FALSE(device.Printers().contains("Photo Printer"));
        {
            TPrinterDevice::AnswersHeld inner(device);
            device.AddPrinter(photo);
        }
        EXPECT_FALSE(device.Printers().contains("Photo Printer")) << "the outer hold keeps the first answer";
    }
    EXPECT_TRUE(device.Printers().contains("Photo Printer"));
}

TEST(PrinterDevice, PaperCodesAreTheWindowsOnes) {
    // The Qt device names papers with QPageSize's Windows codes; the canvas takes the same.
    struct Case { int code; QSizeF inches; };
    for (Case c : {Case{1, {8.5, 11}}, Case{5, {8.5, 14}}, Case{9, {8.27, 11.69}}}) {
        qor::test::RecordingCanvas canvas;
        canvas.report.SetPaperSize(c.code, 0, 0);
        EXPECT_NEAR(canvas.report.PageWidth(), c.inches.width(), 0.01) << c.code;
        EXPECT_NEAR(canvas.report.PageHeight(), c.inches.height(), 0.01) << c.code;
    }
    QtPrinterDevice qt;   // no printer in a test run: nothing listed, nothing selected
    EXPECT_FALSE(qt.SelectPrinter("Office Laser"));
    EXPECT_TRUE(qt.PapersOf("Office Laser").isEmpty());
}

TEST(PrinterDevice, PrinterDestinationPrintsTheRangeWithTheRunsSettings) {
    FakeDeviceScope scope;
    FakePrinterDevice& device = scope.Device();
    ASSERT_TRUE(device.SelectPrinter("Office Laser"));
    ASSERT_TRUE(device.SelectPaper("Legal"));
    TRvSystem system;
    system.DefaultDest = rdPrinter;
    system.SystemPrinter.Title = "Labels";
    system.SystemPrinter.Copies = 2;
    system.SystemPrinter.Duplex = dupVertical;
    system.SystemPrinter.FirstPage = 2;
    system.SystemPrinter.LastPage = 3;
    QMarginsF waste;
    double height = 0;
    system.OnPrint = [&](QObject*) {
        TBaseReport& report = *system.BaseReport();
        waste = QMarginsF(report.GetLeftWaste(), report.GetTopWaste(), report.GetRightWaste(), report.GetBottomWaste());
        height = report.PageHeight();
        for (int page = 1; page <= 4; ++page) {
            if (page > 1)
                report.NewPage();
            report.PrintXY(1, 1, QStringLiteral("Page %1").arg(page));
        }
    };
    ASSERT_TRUE(system.Execute());
    EXPECT_EQ(waste, QMarginsF(0.25, 0.25, 0.25, 0.25));
    EXPECT_EQ(height, 14);
    ASSERT_EQ(device.Jobs().size(), 1u);
    const FakePrinterDevice::Job& job = device.Jobs()[0];
    EXPECT_EQ(job.printer, "Office Laser");
    EXPECT_EQ(job.paper.Name, "Legal");
    EXPECT_EQ(job.title, "Labels");
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.duplex, dupVertical);
    EXPECT_EQ(job.pageNumbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(job.pageTexts[1], QStringList{"Page 3"});

    device.FailNextJob("paper jam");
    qor::test::Script().ExpectMessage("The report was not printed - paper jam");
    EXPECT_FALSE(system.Execute());
}

// The printer chosen in a print dialog is the one reports print on; one the device does not
// list leaves its selection alone.
TEST(PrinterDevice, FollowsThePrinterChosenInThePrintDialog) {
    qor::test::FakeDeviceScope scope;
    qor::SetCurrentPrinter("Label Printer");
    EXPECT_EQ(scope.Device().PrinterName(), "Label Printer");
    qor::SetCurrentPrinter("Gone Printer");
    EXPECT_EQ(scope.Device().PrinterName(), "Label Printer");
    qor::SetCurrentPrinter(QString());
}

TEST(PrinterDevice, DuplexIsWhatThePrinterCanAndWhatTheLastJobAsked) {
    FakeDeviceScope scope;
    FakePrinterDevice& device = scope.Device();
    EXPECT_FALSE(device.CanDuplex());   // no printer yet
    ASSERT_TRUE(device.SelectPrinter("Office Laser"));
    EXPECT_TRUE(device.CanDuplex());
    ASSERT_TRUE(device.SelectPrinter("Label Printer"));
    EXPECT_FALSE(device.CanDuplex());
    EXPECT_FALSE(QtPrinterDevice().CanDuplexOf("Nowhere"));

    ASSERT_TRUE(device.SelectPrinter("Office Laser"));
    EXPECT_EQ(device.Duplex(), dupSimplex);
    TRvSystem system;
    system.DefaultDest = rdPrinter;
    system.SystemPrinter.Duplex = dupHorizontal;
    system.OnPrint = [&](QObject*) { system.BaseReport()->PrintXY(1, 1, QStringLiteral("x")); };
    ASSERT_TRUE(system.Execute());
    EXPECT_EQ(device.Duplex(), dupHorizontal);
    EXPECT_EQ(device.Jobs().back().duplex, dupHorizontal);
}

TEST(PrinterDevice, MediaTypesAreKeptByNameWhileThePrinterListsThem) {
    FakeDeviceScope scope;
    FakePrinterDevice& device = scope.Device();
    device.SetMediaTypes("Office Laser", {"Plain", "Glossy"});
    device.SetMediaTypes("Label Printer", {"Labels", "Glossy"});
    EXPECT_TRUE(device.MediaTypes().isEmpty());   // no printer yet
    ASSERT_TRUE(device.SelectPrinter("Office Laser"));
    EXPECT_EQ(device.MediaTypes(), QStringList({"Plain", "Glossy"}));
    EXPECT_EQ(device.MediaType(), "");
    EXPECT_TRUE(device.SelectMediaType("Glossy"));
    EXPECT_FALSE(device.SelectMediaType("Labels"));
    EXPECT_EQ(device.MediaType(), "Glossy");

    ASSERT_TRUE(device.SelectPrinter("Label Printer"));   // lists it too
    EXPECT_EQ(device.MediaType(), "Glossy");
    TRvSystem system;
    system.DefaultDest = rdPrinter;
    system.OnPrint = [&](QObject*) { system.BaseReport()->PrintXY(1, 1, QStringLiteral("x")); };
    ASSERT_TRUE(system.Execute());
    EXPECT_EQ(device.Jobs().back().mediaType, "Glossy");

    ASSERT_TRUE(device.SelectPrinter("Office Laser"));
    EXPECT_TRUE(device.SelectMediaType("Plain"));
    device.SetMediaTypes("Label Printer", {"Labels"});
    ASSERT_TRUE(device.SelectPrinter("Label Printer"));   // does not list it
    EXPECT_EQ(device.MediaType(), "");
    EXPECT_TRUE(device.SelectMediaType("Labels"));
    EXPECT_TRUE(device.SelectMediaType(""));
    EXPECT_EQ(device.MediaType(), "");

    // Qt tells no media types: none are listed and none can be chosen.
    QtPrinterDevice qt;
    EXPECT_TRUE(qt.MediaTypesOf("Office Laser").isEmpty());
    EXPECT_FALSE(qt.SelectMediaType("Plain"));
}
