// The rich edit prints through the report pages: on the printer device under the caption, or
// into the PDF file a print dialog chose, with its hidden text left out and long text going on
// over pages.
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "platform/report/RichTextPrintJob.h"
#include "platform/ui/CurrentPrinter.h"
#include "support/PrinterDeviceScope.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Prints a rich edit through the selected printer and checks what comes out. The fixture loads the
// same letter before each test, and its device scope records every job with title and page texts.
// SetCurrentPrinter decides the route: a printer name leads to a recorded job, a file path to a
// PDF. That choice outlives a test, so the fixture clears it afterwards.
const QByteArray kRichEditLetter = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                                   "\\pard\\f0\\fs24 Dear {\\v <<Salutation>>}friends,\\par Thank you.\\par}";

class RichEditPrint : public ::testing::Test {
protected:
    void SetUp() override { edit.SetRtf(kRichEditLetter); }
    void TearDown() override { qor::SetCurrentPrinter(QString()); }

    qor::test::PrinterDeviceScope device;
    TwwDBRichEdit edit;
};

TEST_F(RichEditPrint, PrintsOnTheSelectedPrinterUnderTheCaption)
{
    qor::SetCurrentPrinter("Label Printer");
    QString error;
    ASSERT_TRUE(edit.Print("Letter to the Lees", error)) << error.toStdString();
    const auto& jobs = device.Device().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Label Printer");
    EXPECT_EQ(jobs[0].title, "Letter to the Lees");
    ASSERT_EQ(jobs[0].pageTexts.size(), 1u);
    // The \v group is hidden text, so "Dear", the hidden part and "friends," come out as the one
    // line "Dear friends,".
    EXPECT_EQ(jobs[0].pageTexts[0], QStringList({"Dear friends,", "Thank you."}));
}

TEST_F(RichEditPrint, LongTextGoesOnOverPages)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    // Replaces the letter that SetUp loaded.
    edit.setPlainText(lines.join('\n'));
    QString error;
    ASSERT_TRUE(edit.Print(QString(), error));
    const auto& job = device.Device().Jobs().at(0);
    ASSERT_GT(job.pageTexts.size(), 1u);
    // Joined in page order, the pages must give back the 120 lines, so a line lost or repeated at
    // a page break fails.
    QStringList printed;
    for (const QStringList& page : job.pageTexts)
        printed << page;
    EXPECT_EQ(printed, lines);
    EXPECT_EQ(job.title, "");
}

TEST_F(RichEditPrint, AFileChosenInThePrintDialogGetsThePdf)
{
    qor::test::TempFolder folder;
    qor::SetCurrentPrinter(QString(), folder.File("letter.pdf"));
    QString error;
    ASSERT_TRUE(edit.Print("Letter", error)) << error.toStdString();
    EXPECT_TRUE(device.Device().Jobs().empty());
    QProcess text;
    // The "-" sends the text to standard output. Without pdftotext the output is empty and the
    // first check below fails, so the missing "Salutation" cannot pass by itself.
    text.start("pdftotext", {folder.File("letter.pdf"), "-"});
    text.waitForFinished(60000);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Dear friends,")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Salutation"));
}

TEST_F(RichEditPrint, AFailedJobGivesItsReason)
{
    device.Device().FailNextJob("Printer jammed");
    QString error;
    EXPECT_FALSE(edit.Print("Letter", error));
    EXPECT_EQ(error, "Printer jammed");
    // Cleared so that the last check cannot pass on the first failure's message.
    error.clear();
    qor::test::TempFolder folder;
    qor::SetCurrentPrinter(QString(), folder.File("missing/letter.pdf"));
    EXPECT_FALSE(edit.Print("Letter", error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
