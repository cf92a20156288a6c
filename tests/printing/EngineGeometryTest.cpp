// Geometry, margins, page breaks and running the print engine.
#include "EngineFixture.h"
#include "support/TempFolder.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace qor;
using namespace qor::test;

// Checks the engine's unit conversions, margins, page breaks, orientation and file output, mainly
// by asking it questions while a report is running. Many answers depend on the canvas, which
// exists only during Execute, so those checks sit inside the body given to Run, and checks after
// it show what remains on the engine. The canvas has 600 dots to the inch on an 8.5 by 11 inch
// page with quarter-inch edges. The file tests script the save dialog first and then look at the
// files and the engine's output settings.
TEST(DuplexText, NamesAndParsesTheStoredTexts)
{
    EXPECT_EQ(Duplex2Text(dupSimplex), "Simplex");
    EXPECT_EQ(Duplex2Text(dupVertical), "Vert Duplex");
    EXPECT_EQ(Duplex2Text(dupHorizontal), "Horz Duplex");
    // A value outside the three known ones gives an empty text.
    EXPECT_EQ(Duplex2Text(TDuplex(7)), "");
    // Parsing needs the exact text: other capitals, a trailing blank or an empty string fall back
    // to dupSimplex, so a stored text that is not recognised means printing on one side.
    const std::vector<std::pair<QString, TDuplex>> cases = {
        {"Vert Duplex", dupVertical}, {"Horz Duplex", dupHorizontal}, {"Simplex", dupSimplex},
        {"", dupSimplex}, {"vert duplex", dupSimplex}, {"Vert Duplex ", dupSimplex}};
    for (const auto& [text, duplex] : cases)
        EXPECT_EQ(Text2Duplex(text), duplex) << text.toStdString();
}

TEST_F(EngineFixture, ConversionsTruncateTowardZero)
{
    ASSERT_TRUE(Run([&](TBaseReport&) {
        EXPECT_EQ(engine.TwipsToCanvasX(1440), 600);
        // 1439 * 600 / 1440 is 599.58, which becomes 599 and not 600.
        EXPECT_EQ(engine.TwipsToCanvasX(1439), 599);
        // The negative value goes to -599 as well. Rounding down would give -600, so positions on
        // either side of zero would no longer mirror each other.
        EXPECT_EQ(engine.TwipsToCanvasY(-1439), -599);
        EXPECT_EQ(engine.InchesToCanvasX(0.999f), 599);
        EXPECT_EQ(engine.InchesToCanvasY(-0.999f), -599);
        EXPECT_FLOAT_EQ(engine.CanvasXToInches(300), 0.5f);
        EXPECT_FLOAT_EQ(engine.CanvasYToInches(1200), 2.0f);
    }));
}

TEST_F(EngineFixture, MarginsNeverUndercutTheWasteAndTheClampLasts)
{
    engine.ReportMarginLeft = 0;
    engine.ReportMarginRight = 1.0f;
    engine.ReportMarginTop = 0.1f;
    engine.ReportMarginBottom = 0.5f;
    // The printer's edges are known only once a canvas exists, so the margin reads back as it was
    // set.
    EXPECT_FLOAT_EQ(engine.GetReportMarginLeft(), 0.0f);   // nothing to clamp against yet
    ASSERT_TRUE(Run([&](TBaseReport&) {
        // The left and top margins of 0 and 0.1 are raised to the quarter-inch edge, while the
        // right and bottom ones are already wider and stay.
        EXPECT_FLOAT_EQ(engine.GetReportMarginLeft(), 0.25f);
        EXPECT_FLOAT_EQ(engine.GetReportMarginRight(), 1.0f);
        EXPECT_FLOAT_EQ(engine.GetReportMarginTop(), 0.25f);
        EXPECT_FLOAT_EQ(engine.GetReportMarginBottom(), 0.5f);
        // The page less both edges is 8.5 - 0.5 = 8.0, and the engine reports a hundredth of an
        // inch less. The height works the same way: 11 - 0.5 - 0.01 = 10.49.
        EXPECT_FLOAT_EQ(engine.GetPrintableWidth(), 7.99f);
        EXPECT_FLOAT_EQ(engine.GetPrintableHeight(), 10.49f);
        EXPECT_FLOAT_EQ(engine.GetPrintableCenter(), 0.25f + 4.25f);
        EXPECT_FLOAT_EQ(engine.GetPrintableBottom(), 10.75f);
        EXPECT_FLOAT_EQ(engine.GetReportWidth(), 8.5f - 1.0f - 0.25f);
        // Right and bottom are positions measured from the page's left and top: 8.5 - 1 = 7.5 and
        // 11 - 0.5 = 10.5.
        EXPECT_FLOAT_EQ(engine.GetReportRight(), 7.5f);
        EXPECT_FLOAT_EQ(engine.GetReportHeight(), 11.0f - 0.5f - 0.25f);
        EXPECT_FLOAT_EQ(engine.GetReportBottom(), 10.5f);
        EXPECT_FLOAT_EQ(engine.GetReportCenter(), 0.25f + 4.25f);
        // The call has no effect on the width, which is still 8.5 - 1 - 0.25 = 7.25.
        engine.SetReportWidth(2);   // follows from the page and the margins alone
        EXPECT_FLOAT_EQ(engine.GetReportWidth(), 7.25f);
    }));
    // The raised value is written back to the field, so it outlives the run and later calls start
    // from 0.25 instead of 0.
    EXPECT_FLOAT_EQ(engine.ReportMarginLeft, 0.25f);
    EXPECT_FLOAT_EQ(engine.GetReportLeft(), 0.25f);
    EXPECT_FLOAT_EQ(engine.GetReportTop(), 0.25f);
}

TEST_F(EngineFixture, HomeStartsTheLineAtTheReportAreasTopLeft)
{
    engine.ReportMarginLeft = 1.0f;
    engine.ReportMarginTop = 1.5f;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        EXPECT_DOUBLE_EQ(report.XPos(), 1.0);   // the run starts at home
        report.GotoXY(5, 5);
        engine.Home();
        EXPECT_DOUBLE_EQ(report.XPos(), 1.0);
        // The top margin is where the first line's top lies, not its baseline, so the text begins
        // wholly below the margin.
        EXPECT_NEAR(report.LineTop(), 1.5, 1e-9);
        report.SetXPos(4);
        report.NewLine();
        EXPECT_DOUBLE_EQ(report.XPos(), 1.0);   // new lines start at the report's left edge
    }));
}

TEST_F(EngineFixture, AutoPageBreaksOnlyWhenTheLinesDoNotFit)
{
    engine.ReportMarginBottom = 1.0f;   // report bottom at 10 inches
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        engine.NewFontSet(1, "Arial", 10, false);
        engine.NewFontSet(2, "Arial", 30, true);
        // Back to the small font before measuring, because NewFontSet was last called for the big
        // one.
        report.RestoreFont(1);
        const double line = report.GetLineHeight();
        report.SetXPos(3);
        // Leaves exactly two lines above the bottom at 10 inches, so two fit to the limit and a
        // third does not.
        report.SetYPos(10.0 - 2 * line);
        // Font 0 stands for the current font; another number measures with the font saved under
        // it.
        EXPECT_TRUE(engine.RoomForLines(0, 2));
        EXPECT_FALSE(engine.RoomForLines(0, 3));
        EXPECT_FALSE(engine.RoomForLines(2, 1));   // the saved big font's line does not fit
        // Trying the big font must not show in the report, or the caller's next line would land
        // elsewhere or in the wrong size.
        EXPECT_DOUBLE_EQ(report.YPos(), 10.0 - 2 * line);   // position and font are kept
        EXPECT_DOUBLE_EQ(report.XPos(), 3.0);
        EXPECT_DOUBLE_EQ(report.GetLineHeight(), line);
        EXPECT_FALSE(engine.AutoPage(0, 0));
        EXPECT_FALSE(engine.AutoPage(0, 2));
        EXPECT_EQ(report.CurrentPage(), 1);
        // Even with no lines asked for, a position beyond 10 inches starts a new page.
        report.SetYPos(10.01);
        EXPECT_TRUE(engine.AutoPage(0, 0));   // already below the bottom
        EXPECT_EQ(report.CurrentPage(), 2);
        // The new page begins at the top margin, which was left at its default and raised to the
        // quarter-inch edge.
        EXPECT_NEAR(report.LineTop(), 0.25, 1e-9);
        EXPECT_DOUBLE_EQ(report.GetLineHeight(), line);
    }));
    // Without a running report both questions answer false, so a false from RoomForLines does not
    // by itself mean a full page.
    EXPECT_FALSE(engine.AutoPage(0, 1));   // not running
    EXPECT_FALSE(engine.RoomForLines(0, 1));
}

TEST_F(EngineFixture, HeadersRepeatOnEveryPageThatAutoPageStarts)
{
    Script().SetNow(EncodeDate(2026, 3, 13));
    ASSERT_TRUE(Run([&](TBaseReport&) {
        engine.NewFontSet(1, "Arial", 12, false);
        engine.SetEvenTabs(2, pjLeft, blNone);
        // The first page gets its header here, because AutoPage reports only the pages it starts
        // itself.
        engine.PrintHeaderPageDate(blNone, "Stock List", nullptr);
        for (int row = 1; row <= 150; ++row) {
            // Asked before each row, so that a row which no longer fits goes below the header of
            // the next page instead of past the bottom.
            if (engine.AutoPage(1, 1))
                engine.PrintHeaderPageDate(blNone, "Stock List", nullptr);
            engine.PrintTabNewLine(1, QString("Item %1").arg(row), QString::number(row), false);
        }
    }));
    ASSERT_GE(PageCount(), 3);
    int rows = 0;
    for (int page = 1; page <= PageCount(); ++page) {
        const QStringList texts = Texts(Page(page));
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts[0], QString("Page: %1").arg(page));
        EXPECT_EQ(texts[1], "Stock List");
        EXPECT_EQ(texts[2], "Printed: 03/13/2026");
        rows += int(texts.filter(QRegularExpression("^Item ")).size());
        // Text is recorded at its baseline, which must not pass the printable bottom at 11 - 0.25
        // = 10.75.
        for (const ReportOp* op : Ops(Page(page), ReportOpKind::Text))
            EXPECT_LE(op->rect.top(), 10.75) << op->text.toStdString();
    }
    // Counted over all pages, so a row lost at a page break would show.
    EXPECT_EQ(rows, 150);
}

TEST_F(EngineFixture, OrientationReachesTheRunningReport)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        engine.Orientation(poLandscape);
        EXPECT_EQ(report.Orientation(), poLandscape);
        // The page turns at once during the run: its width becomes the long side of 11 inches.
        EXPECT_DOUBLE_EQ(report.PageWidth(), 11.0);
    }));
    // The choice is also kept in SystemPrinter, so it remains after the run and is set back to
    // portrait below.
    EXPECT_EQ(engine.SystemPrinter.Orientation, poLandscape);
    engine.Orientation(poPortrait);
}

class FileOutputTest : public EngineFixture {
protected:
    TempFolder folder;
};

TEST_F(FileOutputTest, CancelledFileDialogWritesNothingAndPutsTheOutputBack)
{
    engine.OutputKind = 2;
    engine.OutputFileName = folder.File("proposed.pdf");
    bool printed = false;
    Script().ExpectCancel(DialogKind::SaveFile);
    engine.OnPrint = [&](QObject*) { printed = true; };
    // An own renderer and native output switched off are set on purpose, to see what a cancelled
    // dialog does to each of them.
    engine.RenderObject = &render;
    engine.DoNativeOutput = false;
    EXPECT_FALSE(engine.Execute());
    EXPECT_FALSE(printed);
    // The caller's renderer is back, but DoNativeOutput ends up true and the proposed file name is
    // cleared, so neither carries over to the next run.
    EXPECT_EQ(engine.RenderObject, &render);
    EXPECT_TRUE(engine.DoNativeOutput);
    EXPECT_TRUE(engine.OutputFileName.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.File("proposed.pdf")));
    EXPECT_EQ(render.store.PageCount(), 0);
}

// A report saved to a file is proposed in the documents folder beside the program folder: under
// the name its caller gave, else under its title; a name with its own folder keeps it.
TEST_F(FileOutputTest, TheSaveDialogStartsInTheDocumentsFolder)
{
    // The program folder is put inside the temporary folder, so the documents folder beside it
    // lies there too and the test does not touch real documents.
    const QString bin = folder.File("Bin");
    QDir().mkpath(bin);
    SetProgramFolder(bin);
    engine.OutputKind = 2;
    engine.SystemPrinter.Title = "Price List";
    const struct {
        QString proposed;
        QString folder;
        QString fileName;
    } cases[] = {
        {"Contract 2026-0002.pdf", folder.File("Documents"), folder.File("Documents/Contract 2026-0002.pdf")},
        {"", folder.File("Documents"), folder.File("Documents/Price List.pdf")},
        {folder.File("Out/mine.pdf"), folder.File("Out"), folder.File("Out/mine.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        // Set anew for each case, because a run clears the name even when it is cancelled. The
        // empty name makes the engine use the title with ".pdf" added.
        engine.OutputFileName = c.proposed;
        Script().ExpectCancel(DialogKind::SaveFile);
        EXPECT_FALSE(engine.Execute());
        // Earlier cases have left their dialogs in the list, so the one just shown is the last.
        const qor::ShownDialog& asked = Script().Shown().back();
        EXPECT_EQ(asked.folder, c.folder);
        EXPECT_EQ(asked.fileName, c.fileName);
    }
    // The test creates only Bin, so Documents must have been made by the engine, even though each
    // dialog was cancelled.
    EXPECT_TRUE(QFileInfo(folder.File("Documents")).isDir()) << "a dialog on a missing folder opens elsewhere";
}

TEST_F(FileOutputTest, ChosenFileTypeDecidesTheRenderer)
{
    engine.OutputKind = 2;
    engine.OnPrint = [&](QObject*) { engine.BaseReport()->PrintLn("Hello from the engine"); };
    // The last argument picks the second file type in the dialog, which is HTML.
    Script().ExpectSaveFile(folder.File("out.html"), {}, 2);
    ASSERT_TRUE(engine.Execute());
    const QString html = QString::fromUtf8(folder.Read("out.html"));
    EXPECT_TRUE(html.contains("Hello from the engine"));
    EXPECT_TRUE(html.contains("<html", Qt::CaseInsensitive));
    EXPECT_TRUE(engine.OutputFileName.isEmpty());
    // The renderer made for the file does not stay on the engine after the run.
    EXPECT_EQ(engine.RenderObject, nullptr);
    EXPECT_TRUE(engine.DoNativeOutput);

    // With no type picked the output is a PDF, which also shows that the HTML choice of the
    // previous run is not remembered.
    Script().ExpectSaveFile(folder.File("out.pdf"));
    ASSERT_TRUE(engine.Execute());
    EXPECT_TRUE(PdfText(folder.File("out.pdf")).contains("Hello from the engine"));

    // The type chosen decides, not the name: HTML chosen for a name typed without an extension.
    Script().ExpectSaveFile(folder.File("typed"), {}, 2);
    ASSERT_TRUE(engine.Execute());
    // The file is found under exactly the typed name, so no extension was added.
    EXPECT_TRUE(QString::fromUtf8(folder.Read("typed")).contains("<html", Qt::CaseInsensitive));
}
