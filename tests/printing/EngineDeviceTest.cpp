// Printer, tray and paper selection on the process's printer device, with the messages the
// device operations show, and the printer test page.
#include "EngineFixture.h"
#include "platform/component/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TDateTime.h"
#include "support/TempFolder.h"

using namespace qor;
using namespace qor::test;

namespace {

QStringList Lines(const TStringList& list)
{
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Strings(i) + "=" + QString::number(QORReportSystem::ObjectCode(list.Objects(i)));
    return lines;
}

// A computer without any printer.
class NoPrinters : public FakePrinterDevice {
public:
    // With no names and no default, the engine has nothing to select, which is a different case
    // from asking for an unknown name.
    QStringList AskPrinters() const override { return {}; }
    QString AskDefaultPrinter() const override { return {}; }
};

// A device whose driver fails on every question about papers and bins.
class BrokenDriver : public FakePrinterDevice {
public:
    // Only the paper and bin questions fail. The printer names still come from the base class, so
    // a printer can be found and selected before the driver throws.
    QList<TPrinterPaper> AskPapersOf(const QString&) const override { throw Exception("driver gone"); }
    QList<TPrinterBin> AskBinsOf(const QString&) const override { throw Exception("driver gone"); }
};

}  // namespace

class EngineDeviceTest : public ::testing::Test {
protected:
    // Declared before the engine so that the device is in place when the engine is built and is
    // still there when the engine is destroyed.
    PrinterDeviceScope device;
    QORReportSystem engine;
};

TEST_F(EngineDeviceTest, SelectingAPrinterFillsTheTrayAndPaperLists)
{
    engine.SetPrinterName("Office Laser");
    // Each entry pairs the driver's name with its numeric code, and the code is what reaches the
    // device.
    EXPECT_EQ(Lines(engine.TrayList), QStringList({"Upper=1", "Manual=4"}));
    EXPECT_EQ(Lines(engine.PaperList), QStringList({"Letter=1", "Legal=5"}));
    EXPECT_EQ(engine.GetPrinterName(), "Office Laser");
    EXPECT_EQ(engine.GetTrayName(), "Upper");
    EXPECT_EQ(engine.GetTrayNumber(), 1);
    EXPECT_EQ(engine.GetPaperName(), "Letter");

    // Tray name and number are two views of one selection: the name "Manual" is looked up to give
    // code 4, and code 1 is looked up to give "Upper".
    engine.SetTrayName("Manual");
    EXPECT_EQ(engine.GetTrayNumber(), 4);
    engine.SetTrayNumber(1);
    EXPECT_EQ(engine.GetTrayName(), "Upper");
    engine.SetPaperName("Legal");
    EXPECT_EQ(engine.GetPaperName(), "Legal");
    // The paper name was translated through the list, so the device holds Legal's code 5 and not
    // its position in the list.
    EXPECT_EQ(device.Device().Paper().Code, 5);

    // The device is shared: another engine sees the same selection.
    QORReportSystem other;
    EXPECT_EQ(other.GetTrayNumber(), 1);
}

TEST_F(EngineDeviceTest, NamesMissingFromTheListsGiveTheCodeOrNothing)
{
    engine.SetPrinterName("Office Laser");
    // Selecting on the device directly goes round the engine, whose list then has to be searched
    // for a code it did not set itself.
    device.Device().SelectBinCode(4);
    engine.TrayList.Delete(1);            // no line carries bin 4 any more
    // A tray without a list line is named by its code as text, whereas a paper without one gives
    // an empty name.
    EXPECT_EQ(engine.GetTrayName(), "4");
    engine.PaperList.Clear();
    EXPECT_EQ(engine.GetPaperName(), "");
    EXPECT_TRUE(Script().Shown().empty());
}

TEST_F(EngineDeviceTest, AnUnknownPrinterLeavesTheListsAndSaysSo)
{
    engine.SetPrinterName("Office Laser");
    Script().ExpectMessage("Can't find printer: Basement Plotter");
    engine.SetPrinterName("Basement Plotter");
    // The lists still belong to Office Laser, because a failed selection must not leave them empty
    // or mixed with another printer's entries.
    EXPECT_EQ(engine.TrayList.Count(), 2);
    EXPECT_EQ(engine.PaperList.Count(), 2);
    EXPECT_EQ(engine.GetPrinterName(), "Office Laser");

    // An empty name shows two messages in this order: first the complaint about the empty name,
    // then the failed search with nothing after the colon.
    Script().ExpectMessage("QORReportSystem::SetPrinterName - empty printer name");
    Script().ExpectMessage("Can't find printer: ");
    engine.SetPrinterName("");
}

TEST_F(EngineDeviceTest, ListsAreCopiedAndPrintersAppended)
{
    engine.SetPrinterName("Office Laser");
    TStringList printers;
    engine.GetPrinters(&printers);
    // The second call adds the same two names again, 2 + 2 = 4, so a caller who wants a fresh list
    // has to clear it first.
    engine.GetPrinters(&printers);
    EXPECT_EQ(printers.Count(), 4);   // appended, not cleared
    // Passing null makes the engine create the list, and the caller then owns it, hence the
    // unique_ptr.
    std::unique_ptr<TStringList> made(engine.GetPrinters(nullptr));
    EXPECT_EQ(made->Count(), 2);

    TStringList trays;
    // The leftover line shows that GetTrays replaces the contents of the list, unlike GetPrinters.
    trays.Add("stale");
    engine.GetTrays(&trays);
    EXPECT_EQ(Lines(trays), QStringList({"Upper=1", "Manual=4"}));
    std::unique_ptr<TStringList> papers(engine.GetPapers(nullptr));
    EXPECT_EQ(Lines(*papers), QStringList({"Letter=1", "Legal=5"}));
}

TEST_F(EngineDeviceTest, WasteMarginsAreThePrintersEdges)
{
    // This printer's four edges all differ, so a mix-up of two sides would show.
    engine.SetPrinterName("Label Printer");
    const RectFloat waste = engine.GetWasteMargins();
    EXPECT_FLOAT_EQ(waste.Left, 0.1f);
    EXPECT_FLOAT_EQ(waste.Right, 0.15f);
    EXPECT_FLOAT_EQ(waste.Top, 0.05f);
    EXPECT_FLOAT_EQ(waste.Bottom, 0.2f);
}

// Having no printer is an ordinary state: the device operations answer with their empty
// values and say nothing; only a printer asked for by name is missed.
TEST(EngineWithoutPrinters, TheDeviceOperationsAreQuietAndOnlyANamedPrinterIsMissed)
{
    PrinterDeviceScope device(std::make_unique<NoPrinters>());
    QORReportSystem engine;
    EXPECT_EQ(engine.GetTrayNumber(), -1);
    EXPECT_EQ(engine.GetTrayName(), "");
    EXPECT_EQ(engine.GetPaperName(), "");
    EXPECT_EQ(engine.GetPrinterName(), "");
    engine.SetTrayNumber(2);
    engine.SetPaperName("Letter");
    // The same empty name brings two messages when printers exist, but here it passes silently.
    engine.SetPrinterName("");
    EXPECT_EQ(engine.GetWasteMargins(), RectFloat());
    EXPECT_FALSE(engine.PrinterInstalled());
    // Checked before the last selection, because that one is meant to show a message.
    EXPECT_TRUE(Script().Shown().empty()) << Script().ShownTexts().join(" | ").toStdString();
    Script().ExpectMessage("Can't find printer: Office Laser");
    engine.SetPrinterName("Office Laser");
}

TEST(EngineWithBrokenDriver, FailuresAreShownAndTheEngineGoesOn)
{
    PrinterDeviceScope device(std::make_unique<BrokenDriver>());
    QORReportSystem engine;
    // The exception text follows the name of the operation that caught it, and no exception
    // reaches the caller.
    Script().ExpectMessage("Error during SetPrinterName - driver gone");
    engine.SetPrinterName("Label Printer");
    Script().ExpectMessage("Error during SetPaperName - driver gone");
    engine.SetPaperName("Legal");
    // The printer stays selected although its papers and bins could not be read.
    EXPECT_EQ(engine.GetPrinterName(), "Label Printer");
}

TEST(EngineLifecycle, DefaultsTitlesAndRegistration)
{
    QORReportSystem engine;
    EXPECT_EQ(engine.OutputKind, 0);
    EXPECT_FALSE(engine.ShowMarginsGroup);
    EXPECT_FALSE(engine.ShowFontsGroup);
    EXPECT_EQ(engine.ReportMarginLeft, 0.0f);
    EXPECT_EQ(engine.StatusBar, nullptr);
    EXPECT_EQ(engine.GetOutputFilename("a.pdf"), "a.pdf");
    // One call sets the three titles of the engine and the title of SystemPrinter, but leaves
    // StatusText at its default.
    engine.SetAllTitles("Labels");
    EXPECT_EQ(engine.TitleSetup, "Labels");
    EXPECT_EQ(engine.TitleStatus, "Labels");
    EXPECT_EQ(engine.TitlePreview, "Labels");
    EXPECT_EQ(engine.SystemPrinter.Title, "Labels");
    EXPECT_EQ(engine.SystemPrinter.StatusText, "System Printer's\nStatus Text");
    const RegisteredClass* entry = ClassRegistry::Instance().Find("QORReportSystem");
    // Stops the test here if the class is not registered, since the next line reads through the
    // pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, "QOR");
}

TEST(PrinterTestPage, RendersToPdfWithTheSetupOfThePrinter)
{
    TempFolder folder;
    PrinterDeviceScope device;
    QORReportSystem engine;
    engine.SetPrinterName("Office Laser");
    engine.SetPaperName("Legal");
    // The clock is fixed so that the printed time and date can be compared as exact text.
    Script().SetNow(EncodeDate(2026, 3, 13) + EncodeTime(14, 5, 0, 0));
    engine.OutputKind = 2;
    // The test page is an ordinary report body, so it runs inside Execute with a report to draw
    // on.
    engine.OnPrint = [&](QObject* sender) { engine.PrinterTest(sender); };
    engine.OnPrinterTest3 = [&](QObject*) { engine.BaseReport()->PrintLn("PrinterTest3"); };
    Script().ExpectSaveFile(folder.File("test page.pdf"));
    ASSERT_TRUE(engine.Execute());
    const QString text = PdfText(folder.File("test page.pdf"));
    // The texts cover the setup, BaseReport and RPDev parts of the page. The waste is 0.00 on each
    // side because this page goes to a file and not to the printer's canvas.
    for (const char* expected : {"Printed: 14:05, 03/13/2026", "Computer Name: ", "Screen PixelsPerInch: ",
                                 "Printer Setup Information", "Printer Name: Office Laser", "Tray Name: Upper",
                                 "Paper: Legal", "BaseReport", "printer: Office Laser", "RPDev Direct",
                                 "device: Office Laser", "device index: 0", "waste (LxTxRxB): 0.00x0.00x0.00x0.00",
                                 "PrinterTest3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The handler's text has to come after the engine's own heading.
    EXPECT_LT(text.indexOf("Printed:"), text.indexOf("PrinterTest3"));
}
