/*
 * Runs reports to an HTML file and into the preview window and checks what the reader or the
 * printer would get. In the tests that run a report, Execute() calls the OnPrint handler, which
 * draws on the canvas from BaseReport(), and the result is then read from the written file, from
 * the form's controls or from the jobs the fake device kept. What the script should do with a
 * dialog is told to it before Execute(), because the dialog opens and closes within that call. The
 * last test needs neither a run nor a device and drives the preview renderer directly.
 */
#include "FakeDevice.h"
#include "ReportTestHelpers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "platform/report/TReportPreviewForm.h"
#include "platform/report/TRvRenderHTML.h"
#include "platform/report/TRvRenderPreview.h"
#include "platform/report/TRvSystem.h"
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

using qor::test::TempFolder;

TEST(HtmlRenderer, WritesPlacedTextShapesAndPicturesPerPage) {
    qor::test::FakeDeviceScope device;
    TempFolder folder;
    TRvSystem system;
    system.DefaultDest = rdFile;
    // No render object is set, so with rdFile it is the ending of this name that asks for HTML.
    system.OutputFileName = folder.File("page.html");
    // The angle brackets here and the ampersand in the first text mean something in HTML, so the
    // golden file also pins how such characters are written.
    system.SystemPrinter.Title = "Prayer <card>";
    system.OnPrint = [&](QObject*) {
        TBaseReport& report = *system.BaseReport();
        report.SetFont("Arial", 10);
        report.SetLineAnchor(laLineTop);
        report.PrintXY(1, 1, "In loving memory & peace");
        report.SetPen(Qt::black, Qt::SolidLine, 6);
        report.MoveTo(1, 1.5);
        report.LineTo(4, 1.5);
        report.SetBrush(Qt::gray, Qt::SolidPattern);
        report.Rectangle(1, 2, 2, 2.5);
        // A single red pixel placed in a square of half an inch: the picture has to be stretched
        // to its rectangle, not shown at its own size.
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(Qt::red);
        report.PrintBitmapRect(3, 2, 3.5, 2.5, dot);
        report.NewPage();
        report.SetFont("Courier New", 12);
        report.SetFontStyles({fsBold});
        report.PrintXY(0.5, 10, "Page two");
    };
    ASSERT_TRUE(system.Execute());
    const QString html = QString::fromUtf8(folder.Read("page.html"));
    const QString goldenPath = QStringLiteral(QOR_TEST_DATA "/report/golden/page.html");
    // With the variable set, this run's output becomes the golden file and is then compared with
    // itself, so such a run proves nothing about the HTML. The writing QFile lives only in this
    // block, which closes and flushes it before the same path is opened for reading.
    if (qEnvironmentVariableIsSet("QOR_UPDATE_GOLDEN")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(html.toUtf8());
    }
    QFile golden(goldenPath);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
    EXPECT_EQ(html, QString::fromUtf8(golden.readAll()));
}

TEST(ReportPreview, ShowsPagesZoomsAndPrintsThroughTheDevice) {
    qor::test::FakeDeviceScope device;
    TRvSystem system;
    system.DefaultDest = rdPreview;
    system.TitlePreview = "Stock List";
    system.SystemPrinter.Title = "Stock";
    system.OnPrint = [&](QObject*) {
        TBaseReport& report = *system.BaseReport();
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                report.NewPage();
            report.PrintXY(1, 1, QStringLiteral("Item page %1").arg(page));
        }
    };
    // Set inside the form's callback and checked after the run, since the expectations in there
    // would count for nothing if the callback were not called.
    bool shown = false;
    qor::test::Script().ExpectForm([&](QDialog& dialog) {
        // static_cast checks nothing at run time; it relies on the dialog being of the class named
        // at the end of this call.
        auto& form = static_cast<TReportPreviewForm&>(dialog);
        shown = true;
        EXPECT_EQ(form.windowTitle(), "Stock List");
        EXPECT_EQ(form.PageLabel->text(), "Page 1 of 3");
        EXPECT_FALSE(form.PrevButton->isEnabled());
        // Taken before any zooming, as the 100 percent measure for the widths below.
        const QSize size100 = form.Preview->PageArea()->pixmap().size();
        form.NextButton->click();
        form.NextButton->click();
        EXPECT_EQ(form.Preview->CurrentPage(), 3);
        EXPECT_EQ(form.PageLabel->text(), "Page 3 of 3");
        EXPECT_FALSE(form.NextButton->isEnabled());
        form.FirstButton->click();
        EXPECT_EQ(form.Preview->CurrentPage(), 1);
        form.ZoomInButton->click();
        EXPECT_EQ(form.Preview->ZoomFactor(), 125);
        EXPECT_NEAR(form.Preview->PageArea()->pixmap().width(), size100.width() * 1.25, 2);
        // Two clicks, as the zoom stands at 125: the first goes back to 100, the second to 75.
        form.ZoomOutButton->click();
        form.ZoomOutButton->click();
        EXPECT_EQ(form.Preview->ZoomFactor(), 75);
        EXPECT_NEAR(form.Preview->PageArea()->pixmap().width(), size100.width() * 0.75, 2);
        // The line above measures the picture, this one the widget holding it, which could stay at
        // its larger size while the picture shrinks.
        EXPECT_NEAR(form.Preview->PageArea()->width(), size100.width() * 0.75, 2) << "the page shown shrinks";
        // The preview is back on page 1 at this point, yet the job checked below must hold all
        // three pages. Close comes last, as the form has to be up for the clicks before it.
        form.PrintButton->click();
        form.CloseButton->click();
    }, "TReportPreviewForm");
    ASSERT_TRUE(system.Execute());
    EXPECT_TRUE(shown);
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    const FakePrinterDevice::Job& job = device.Device().Jobs()[0];
    EXPECT_EQ(job.title, "Stock");
    EXPECT_EQ(job.printer, "Office Laser");   // the default printer, as none was chosen
    EXPECT_EQ(job.pageNumbers, (std::vector<int>{1, 2, 3}));
    // pageTexts counts from 0, so index 2 is the third page.
    EXPECT_EQ(job.pageTexts[2], QStringList{"Item page 3"});
}

// Without any printer the preview's Print offers the PDF, as the printer dialog does: the pages
// go into the file the user names, starting from the name the run proposed.
TEST(ReportPreview, PrintWithoutAnyPrinterSavesThePagesAsPdf) {
    qor::test::FakeDeviceScope device;
    device.Device().RemoveAllPrinters();
    TempFolder folder;
    TRvSystem system;
    system.DefaultDest = rdPreview;
    system.OutputFileName = folder.File("Prayer Card 1.pdf");
    system.OnPrint = [&](QObject*) {
        TBaseReport& report = *system.BaseReport();
        report.PrintXY(1, 1, QStringLiteral("First sheet"));
        report.NewPage();
        report.PrintXY(1, 1, QStringLiteral("Second sheet"));
    };
    // Differs from the proposed OutputFileName, so finding the pages here shows that the user's
    // answer decides where they go.
    const QString chosen = folder.File("chosen.pdf");
    qor::test::Script().ExpectForm([](QDialog& dialog) {
        auto& form = static_cast<TReportPreviewForm&>(dialog);
        form.PrintButton->click();
        form.CloseButton->click();
    }, "TReportPreviewForm");
    // The save dialog is opened by the click on Print, while the form is still up, so its answer
    // has to be ready before Execute() as well.
    qor::test::Script().ExpectSaveFile(chosen);
    ASSERT_TRUE(system.Execute());
    EXPECT_TRUE(device.Device().Jobs().empty());
    for (const auto& shown : qor::test::Script().Shown()) {
        EXPECT_FALSE(shown.text.contains("not printed")) << shown.text.toStdString();
        // The same file type as a form window's Save As names.
        if (shown.kind == qor::DialogKind::SaveFile) {
            EXPECT_EQ(shown.filter, "Adobe PDF (*.pdf)");
        }
    }
    QProcess pdftotext;
    // The "-" sends the text to standard output. The wait has no time limit, and it returns false
    // if the tool could not be started, which ends the test there.
    pdftotext.start("pdftotext", {chosen, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(-1));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains("First sheet") && text.contains("Second sheet")) << text.toStdString();
}

TEST(ReportPreview, OpensAReportFileAndRefusesADamagedOne) {
    TempFolder folder;
    // One line and nothing after it, so there are no pages to read.
    folder.Write("broken.qrp", "QORREPORT\n");
    TRvRenderPreview preview;
    QString error;
    EXPECT_FALSE(preview.Open(folder.File("broken.qrp"), error));
    EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
    EXPECT_EQ(preview.PageCount(), 0);
    // Pages count from 1, so 0 stands for no page at all.
    EXPECT_EQ(preview.CurrentPage(), 0);
    preview.NextPage();   // nothing to show: stays empty
    EXPECT_EQ(preview.CurrentPage(), 0);
}
