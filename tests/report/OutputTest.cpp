/*
 * Follows reports from the drawing calls to finished output. The ReportSystem tests make whole
 * runs through TRvSystem, where the canvas exists only while Execute() is at work, and read the
 * PDF back with the Pdf helpers or check the failure message. Two ReportOutput tests draw on a
 * RecordingCanvas without any run and look at the recorded page, as an image or operation by
 * operation. The last one prints rich text documents straight to PDF. Messages a failing run will
 * show are announced to the script before Execute(), and a FakeDeviceScope keeps the paper size
 * independent of the computer's own printers.
 */
#include "FakeDevice.h"
#include "ReportTestHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/RichTextPrintJob.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/TRvSystem.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <stdexcept>

using qor::test::PdfFontNames;
using qor::test::PdfInfo;
using qor::test::PdfText;
using qor::test::PdfWordBoxes;
using qor::test::RecordingCanvas;
using qor::test::TempFolder;
using qor::test::TextOps;

namespace {

// A three-page report: a heading and a boxed table of two columns on each page.
void PrintTable(TBaseReport& report)
{
    report.LeftMargin = 1;
    report.TopMargin = 1;
    report.Home();
    for (int page = 1; page <= 3; ++page) {
        // The first page is already open, so a new one is begun only between pages; otherwise the
        // report would have four.
        if (page > 1)
            report.NewPage();
        report.SetFont("Arial", 14);
        // 4.25 is the middle of a letter page 8.5 inches wide, one reason the callers fix the
        // paper.
        report.PrintCenter(QStringLiteral("Stock List page %1").arg(page), 4.25);
        report.NewLine();
        report.SetFont("Courier New", 10);
        // Tabs add up, as the two calls below show, so each page clears them before setting its
        // own two columns.
        report.ClearTabs();
        report.SetTab(1, pjLeft, 3, 5, blAll, 0);
        // Begins where the first column ends: that one starts at 1 and is 3 wide, so this one runs
        // from 4 to 6 inches.
        report.SetTab(TTab::AfterPrevious, pjRight, 2, 5, blAll, 10);
        for (int row = 1; row <= 3; ++row) {
            report.PrintTab(QStringLiteral("Casket %1-%2").arg(page).arg(row));
            // Gives each row its own amount: page 3, row 2 prints 302.00, which the PDF test looks
            // for beside "Casket 3-2".
            report.PrintTab(QStringLiteral("%1.00").arg(page * 100 + row));
            report.NewLine();
        }
    }
}

// A two-paragraph letter in the font; its runs carry that font whole, or set nothing and take
// it from the document's default.
void WriteLetter(QTextDocument& document, const QFont& font, bool runsSetTheFont)
{
    // Left empty when the runs are to set nothing. In the other case the document's default font
    // is not touched, so each way has a single source for the font.
    QTextCharFormat format;
    if (runsSetTheFont)
        format.setFont(font);
    else
        document.setDefaultFont(font);
    QTextCursor cursor(&document);
    cursor.insertText("Dear family,", format);
    cursor.insertBlock();
    cursor.insertText("We are sorry for your loss.", format);
}

}  // namespace

TEST(ReportSystem, RendersToPdfThroughARenderer) {
    qor::test::FakeDeviceScope device;   // letter paper, whatever this computer has
    TempFolder folder;
    TRvSystem system;
    // Declared after the system whose address it takes, so it is destroyed before it.
    TRvRenderPDF pdf(&system);
    system.RenderObject = &pdf;
    system.DoNativeOutput = false;
    system.OutputFileName = folder.File("table.pdf");
    system.SystemPrinter.Title = "Stock";
    QStringList statuses;
    // %p is replaced by the page number, giving "Now printing page 3" at the end.
    system.StatusFormat = "Now printing page %p";
    system.OnStatus = [&](const QString& status) { statuses << status; };
    bool canvasWhileRunning = false;
    system.OnPrint = [&](QObject* sender) {
        // Starts out false, so it also shows that the handler ran at all.
        canvasWhileRunning = system.BaseReport() != nullptr && sender == &system;
        PrintTable(*system.BaseReport());
    };
    EXPECT_EQ(system.BaseReport(), nullptr);
    ASSERT_TRUE(system.Execute());
    EXPECT_TRUE(canvasWhileRunning);
    EXPECT_EQ(system.BaseReport(), nullptr);
    EXPECT_EQ(statuses.last(), "Now printing page 3");

    EXPECT_EQ(PdfInfo(system.OutputFileName, "Pages"), "3");
    // PDF points are 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_TRUE(PdfInfo(system.OutputFileName, "Page size").startsWith("612 x 792 pts"));
    EXPECT_EQ(PdfInfo(system.OutputFileName, "Title"), "Stock");
    const QString text = PdfText(system.OutputFileName);
    EXPECT_TRUE(text.contains("Stock List page 2")) << text.toStdString();
    // Left and right columns come out on one line, in order.
    EXPECT_TRUE(text.contains(QRegularExpression("Casket 3-2 +302\\.00"))) << text.toStdString();
    // Three rows on each of three pages.
    EXPECT_EQ(text.count("Casket"), 9);
}

TEST(ReportSystem, FileDestinationWritesPdfInTheChosenOrientation) {
    qor::test::FakeDeviceScope device;   // letter paper, whatever this computer has
    TempFolder folder;
    TRvSystem system;
    system.DefaultDest = rdFile;
    // The ending is in capitals on purpose: it must still be taken as PDF.
    system.OutputFileName = folder.File("wide.PDF");
    system.SystemPrinter.Orientation = poLandscape;
    system.OnPrint = [&](QObject*) {
        TBaseReport& report = *system.BaseReport();
        // Landscape turns the letter sheet, so the canvas is already 11 inches wide while the
        // report draws, and the file's page is 792 points wide.
        EXPECT_NEAR(report.PageWidth(), 11, 1e-9);
        report.PrintXY(1, 1, "Landscape");
    };
    ASSERT_TRUE(system.Execute());
    EXPECT_TRUE(PdfInfo(system.OutputFileName, "Page size").startsWith("792 x 612 pts"));
    EXPECT_TRUE(PdfText(system.OutputFileName).contains("Landscape"));
}

TEST(ReportSystem, FailuresAreShownAndReported) {
    qor::test::FakeDeviceScope device;   // letter paper, whatever this computer has
    TempFolder folder;
    TRvSystem system;
    TRvRenderPDF pdf(&system);
    system.RenderObject = &pdf;
    system.DoNativeOutput = false;
    // The folders in this path do not exist, so the file cannot be created.
    system.OutputFileName = folder.File("missing/folder/out.pdf");
    bool printed = false;
    system.OnPrint = [&](QObject*) { printed = true; };
    qor::test::Script().ExpectMessage("Cannot write");
    EXPECT_FALSE(system.Execute());
    // The run gives up before calling the handler, so no report is drawn for a file that cannot be
    // written.
    EXPECT_FALSE(printed);

    // This name can be written, which leaves the handler's exception as the only cause of failure.
    // Execute() must turn it into a message and a false result, and still take the canvas away.
    system.OutputFileName = folder.File("thrown.pdf");
    system.OnPrint = [&](QObject*) { throw std::runtime_error("no stock table"); };
    qor::test::Script().ExpectMessage("The report could not be printed - no stock table");
    EXPECT_FALSE(system.Execute());
    EXPECT_EQ(system.BaseReport(), nullptr);

    // Now without a renderer, to a native report file. OnPrint is still the handler that throws,
    // yet the message expected is the one about the file, so the file has to fail first.
    system.RenderObject = nullptr;
    system.DoNativeOutput = true;
    system.DefaultDest = rdFile;
    system.OutputFileName = folder.File("missing/report.qrp");
    qor::test::Script().ExpectMessage("Cannot write the report file");
    EXPECT_FALSE(system.Execute());
}

// A PDF that the disk has no room for is no PDF at all: the file an earlier run wrote stays as
// it was, none is left where there was none, and the message gives the system's reason.
TEST(ReportSystem, APdfThatDoesNotFitLeavesNoPartOfItself) {
    qor::test::FakeDeviceScope device;   // letter paper, whatever this computer has
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier print" : "where there was none");
        TempFolder folder;
        // Not a real PDF, just known bytes that can be compared afterwards.
        if (earlier) folder.Write("table.pdf", "%PDF-1.4 the print of an earlier run");
        TRvSystem system;
        TRvRenderPDF pdf(&system);
        system.RenderObject = &pdf;
        system.DoNativeOutput = false;
        system.OutputFileName = folder.File("table.pdf");
        system.OnPrint = [&](QObject*) { PrintTable(*system.BaseReport()); };
        qor::test::Script().ExpectMessage("Cannot write " + folder.File("table.pdf") + ": " +
                                          qor::test::FileSizeLimit::Reason());
        {
            // The limit lasts only for this block, so it is lifted again before the folder is
            // examined. 4096 is too little for the three-page table.
            const qor::test::FileSizeLimit full(4096);
            EXPECT_FALSE(system.Execute());
        }
        // Hidden files are listed too, so that a leftover temporary file with a leading dot would
        // be noticed.
        const QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, earlier ? QStringList{"table.pdf"} : QStringList()) << left.join(", ").toStdString();
        if (earlier) { EXPECT_EQ(folder.Read("table.pdf"), "%PDF-1.4 the print of an earlier run"); }
    }
}

TEST(ReportOutput, PageImageMatchesTheGoldenImage) {
    TReportSetup setup;
    setup.pageSize = QSizeF(2, 1.5);
    setup.orientation = poLandscape;
    RecordingCanvas canvas(setup);
    TBaseReport& report = canvas.report;
    report.LeftMargin = 0.1;
    report.TopMargin = 0.1;
    report.Home();
    report.SetFont("Arial", 12);
    report.SetTab(TTab::AfterPrevious, pjCenter, 0.9, 5, blAll, 30);
    report.SetTab(TTab::AfterPrevious, pjRight, 0.9, 5, blBottom, 0);
    report.PrintTab("Qor");
    report.PrintTab("42");
    report.SetPen(Qt::blue, Qt::SolidLine, 12);
    report.SetBrush(Qt::yellow, Qt::SolidPattern);
    report.Rectangle(0.2, 0.6, 0.9, 1.3);
    report.SetBrush(Qt::red, Qt::SolidPattern);
    report.Ellipse(1.1, 0.6, 1.8, 1.3);
    report.MoveTo(0.1, 1.4);
    report.LineTo(1.9, 1.4);
    // At 50 dots per inch the page of 2 x 1.5 inches becomes 100 x 75 pixels.
    const QImage image = qor::RenderPageImage(canvas.Page(), 50);
    ASSERT_EQ(image.size(), QSize(100, 75));

    const QString goldenPath = QStringLiteral(QOR_TEST_DATA "/report/golden/canvas.png");
    // As this run's image is saved and then read back, the comparison below cannot fail on a
    // changed drawing while the variable is set.
    if (qEnvironmentVariableIsSet("QOR_UPDATE_GOLDEN"))
        image.save(goldenPath);
    // A file that cannot be loaded gives a null image of size 0 x 0. The size check then stops the
    // test before the loop reads pixels that are not there.
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(golden.size(), image.size()) << "golden image missing: " << goldenPath.toStdString();
    // Of the 7500 pixels at most 150 may differ, one in fifty.
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor a = image.pixelColor(x, y), b = golden.pixelColor(x, y);
            // The largest difference in any one colour channel, so a strong change in red alone
            // counts as much as one in all three.
            const int diff = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                       std::abs(a.blue() - b.blue())});
            // Adds 1 or 0: a difference of 64 is still let through, 65 counts.
            differing += diff > 64;
        }
    // Glyph rasterising may differ slightly between font engine versions; shapes may not.
    EXPECT_LE(differing, image.width() * image.height() / 50);
}

TEST(ReportOutput, RichTextPrintsBetweenMarginsAndBreaksPages) {
    TReportSetup setup;
    // With margins of 0.5 at top and bottom, 2 inches of the 3 are left for text.
    setup.pageSize = QSizeF(4, 3);
    setup.orientation = poLandscape;
    RecordingCanvas canvas(setup);
    TBaseReport& report = canvas.report;
    report.TopMargin = 0.5;
    report.BottomMargin = 0.5;
    report.LeftMargin = 0.25;
    report.Home();
    report.Print("Before");
    report.NewLine();

    QTextDocument document;
    document.setDefaultFont(QFont("Times New Roman", 12));
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"Arial"});
    cursor.insertText("Dear family,", bold);
    // These twelve lines and the heading make 13 lines of at least 12 points, a sixth of an inch
    // each. That is about 2.17 inches, more than the 2 a page offers, so the letter must break.
    for (int i = 1; i <= 12; ++i) {
        cursor.insertBlock();
        // The empty format is passed explicitly; without it the text would carry on in the bold
        // Arial of the first paragraph.
        cursor.insertText(QStringLiteral("Line %1 of the letter\twith a tab").arg(i), QTextCharFormat());
    }
    const double lineTop = report.LineTop();
    // Printing the letter goes through other fonts, and the caller must get its own back.
    const QFont fontBefore = report.Font();
    // The letter gets its own left and right edges, 1.0 and 3.5, in place of the report's margins.
    report.PrintRichText(document, 1.0, 3.5);
    EXPECT_EQ(report.Font(), fontBefore);
    report.Print("After");
    EXPECT_TRUE(report.Finish());

    const auto& pages = canvas.store.Pages();
    ASSERT_EQ(pages.size(), 2u);
    const auto first = TextOps(pages[0]);
    ASSERT_GE(first.size(), 3u);
    // Index 0 is "Before", so the letter starts at 1.
    EXPECT_EQ(first[1]->text, "Dear family,");
    EXPECT_NEAR(first[1]->rect.x(), 1.0, 1e-6);
    EXPECT_GT(first[1]->rect.y(), lineTop);
    // An operation holds only an index into the font list of its own page, so it has to be looked
    // up in that page.
    EXPECT_TRUE(pages[0].fonts[size_t(first[1]->font)].bold());
    // Arial was asked for; the recorded font is the one that stands in for it.
    EXPECT_EQ(pages[0].fonts[size_t(first[1]->font)].family(), "Liberation Sans");
    // Text after a tab is a run of its own, placed right of the text before it.
    EXPECT_EQ(first[2]->text, "Line 1 of the letter");
    EXPECT_EQ(first[3]->text, "with a tab");
    EXPECT_GT(first[3]->rect.x(), first[2]->rect.x() + 1.0);
    // 2.5 is the page height of 3 less the bottom margin of 0.5. No run on either page may start
    // below it.
    for (const qor::ReportPage& page : pages)
        for (const qor::ReportOp* op : TextOps(page))
            EXPECT_LE(op->rect.y(), 2.5) << op->text.toStdString();
    const auto second = TextOps(pages[1]);
    EXPECT_EQ(second.back()->text, "After");
    // "After" goes on below the letter's last line on the second page, and back at the report's
    // left margin of 0.25 instead of the letter's 1.0.
    EXPECT_GT(second.back()->rect.y(), second[second.size() - 2]->rect.y());
    EXPECT_EQ(second.back()->rect.x(), 0.25);
}

// Runs that set no weight, slant or size print in the document's default font, as the screen
// shows them, whatever the PDF writer's own font is.
TEST(ReportOutput, RichTextRunsPrintInTheDocumentsDefaultFont) {
    qor::test::FakeDeviceScope device;   // letter paper, whatever this computer has
    const struct {
        bool bold;
        bool italic;
        const char* printed;
    } cases[] = {
        {true, false, "LiberationSerif-Bold"},
        {false, true, "LiberationSerif-Italic"},
        {true, true, "LiberationSerif-BoldItalic"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        QFont font("Times New Roman", 12);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        // Indexed by runsSetTheFont: 0 for the document's default font, 1 for runs that carry the
        // font themselves.
        QString words[2];
        for (const bool runsSetTheFont : {false, true}) {
            QTextDocument document;
            WriteLetter(document, font, runsSetTheFont);
            const QString pdf = folder.File(runsSetTheFont ? "whole.pdf" : "default.pdf");
            QString error;
            ASSERT_TRUE(qor::PrintRichTextJob(document, "Letter", pdf, error)) << error.toStdString();
            // Exactly one font may be in the file, so a single run falling back to another font or
            // weight would show as a second name.
            EXPECT_EQ(PdfFontNames(pdf), QStringList{c.printed}) << PdfFontNames(pdf).join(", ").toStdString();
            words[runsSetTheFont] = PdfWordBoxes(pdf);
        }
        // The same words in the same boxes: the size too is the default's.
        EXPECT_TRUE(words[0].contains("Dear")) << words[0].toStdString();
        // Two empty results would be equal as well, which is why the words are looked for first.
        EXPECT_EQ(words[0], words[1]) << c.printed;
    }
}
