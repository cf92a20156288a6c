#include "FakeDevice.h"
#include "ReportTestHelpers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "platform/report/ReportFileReader.h"
#include "platform/report/TRvNDRWriter.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/TRvRenderPrinter.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using qor::test::PdfText;
using qor::test::TempFolder;

namespace {

// Two pages with every kind of operation.
void DrawSample(TBaseReport& report)
{
    report.LeftMargin = 1;
    report.TopMargin = 1;
    report.Home();
    report.SetFont("Times New Roman", 12);
    report.SetFontStyles({fsItalic});
    report.SetFontColor(Qt::darkGreen);
    report.Print("Memorial Service");
    report.NewLine();
    report.SetTab(1, pjLeft, 2, 5, blAll, 15);
    report.SetTab(TTab::AfterPrevious, pjRight, 1.5, 5, blBottom, 0);
    report.PrintTab("Flowers");
    report.PrintTab("$125.00");
    report.SetPen(Qt::red, Qt::DashLine, 3);
    report.SetBrush(Qt::yellow, Qt::SolidPattern);
    report.Ellipse(1, 3, 2, 4);
    report.Pie(3, 3, 4, 4, 4, 3.5, 3.5, 3);
    report.Polygon({{5, 3}, {6, 3.5}, {5, 4}});
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    report.PrintBitmapRect(1, 5, 2.5, 6, picture);
    report.NewPage();
    report.SetFontRotation(90);
    report.PrintXY(2, 8, "Sideways");
}

QString WriteSample(const TempFolder& folder, const QString& name)
{
    TRvNDRWriter writer;
    writer.OutputFileName = folder.File(name);
    writer.SystemPrinter.Title = "Sample";
    writer.OnPrint = [&](QObject*) { DrawSample(*writer.BaseReport()); };
    EXPECT_TRUE(writer.Execute());
    return writer.OutputFileName;
}

}  // namespace

TEST(ReportFile, RoundTripKeepsEveryPageAndRendersTheSamePdf) {
    qor::test::FakeDeviceScope device;   // the writer's paper and edges are the device's
    TempFolder folder;
    const QString file = WriteSample(folder, "sample.print");

    qor::test::RecordingCanvas direct;
    DrawSample(direct.report);
    direct.report.Finish();

    qor::ReportFileReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(file, error)) << error.toStdString();
    ASSERT_EQ(reader.PageCount(), 2);
    for (int number = 1; number <= 2; ++number) {
        const qor::ReportPage read = reader.Page(number);
        const qor::ReportPage& drawn = direct.store.Pages()[size_t(number - 1)];
        EXPECT_EQ(read.number, number);
        EXPECT_EQ(read.size, drawn.size);
        EXPECT_EQ(read.fonts, drawn.fonts);
        ASSERT_EQ(read.ops.size(), drawn.ops.size());
        for (size_t i = 0; i < read.ops.size(); ++i) {
            const qor::ReportOp& a = read.ops[i];
            const qor::ReportOp& b = drawn.ops[i];
            EXPECT_TRUE(a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.font == b.font &&
                        a.color == b.color && a.angle == b.angle && a.span == b.span &&
                        a.penColor == b.penColor && a.penWidth == b.penWidth && a.penStyle == b.penStyle &&
                        a.brushStyle == b.brushStyle && a.brushColor == b.brushColor && a.points == b.points &&
                        a.image.convertToFormat(QImage::Format_RGB32) == b.image.convertToFormat(QImage::Format_RGB32))
                << "page " << number << " operation " << i;
        }
    }
    EXPECT_TRUE(reader.Page(3).ops.empty());

    // The file renders to the same PDF text as the report run straight to PDF.
    TRvRenderPDF fromFile;
    ASSERT_TRUE(fromFile.RenderFile(file, folder.File("from-file.pdf"), "Sample")) << fromFile.Error().toStdString();
    TRvSystem straight;
    TRvRenderPDF pdf;
    straight.RenderObject = &pdf;
    straight.DoNativeOutput = false;
    straight.OutputFileName = folder.File("straight.pdf");
    straight.OnPrint = [&](QObject*) { DrawSample(*straight.BaseReport()); };
    ASSERT_TRUE(straight.Execute());
    const QString text = PdfText(folder.File("from-file.pdf"));
    EXPECT_TRUE(text.contains("Memorial Service") && text.contains("$125.00")) << text.toStdString();
    EXPECT_EQ(text, PdfText(folder.File("straight.pdf")));

    // And prints through the device with a page range.
    TRvRenderPrinter printer;
    printer.Job.FirstPage = 2;
    ASSERT_TRUE(printer.Render(file)) << printer.Error().toStdString();
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(device.Device().Jobs()[0].pageTexts, (std::vector<QStringList>{{"Sideways"}}));
}

TEST(ReportFile, DamagedFilesAreRefusedWithAReason) {
    qor::test::FakeDeviceScope device;
    TempFolder folder;
    const QByteArray good = folder.Read(QFileInfo(WriteSample(folder, "good.qrp")).fileName());
    ASSERT_GT(good.size(), 200);
    const qsizetype firstPayload = 10 + 4 + 8;
    struct Case { const char* name; QByteArray bytes; const char* reason; };
    QByteArray flipped = good;
    flipped[firstPayload + 40] = char(flipped[firstPayload + 40] ^ 0x5A);
    QByteArray newer = good;
    newer[13] = 2;
    QByteArray extraPage = good;
    extraPage[extraPage.size() - 1] = 3;
    const Case cases[] = {
        {"empty", QByteArray(), "not a report file"},
        {"text", QByteArray("%PDF-1.4 something else"), "not a report file"},
        {"newer", newer, "version 2"},
        {"header only", good.left(14), "ends before its last page"},
        {"cut in a page", good.left(good.size() / 2), "is damaged or missing"},
        {"no end record", good.left(good.size() - 8), "ends before its last page"},
        {"flipped byte", flipped, "page 1 is damaged or missing"},
        {"wrong page count", extraPage, "page count does not agree"},
    };
    for (const Case& c : cases) {
        folder.Write("bad.qrp", c.bytes);
        qor::ReportFileReader reader;
        QString error;
        EXPECT_FALSE(reader.Open(folder.File("bad.qrp"), error)) << c.name;
        EXPECT_TRUE(error.startsWith("The report file " + folder.File("bad.qrp") + " cannot be read: ")) << c.name;
        EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
    }
    qor::ReportFileReader reader;
    QString error;
    EXPECT_FALSE(reader.Open(folder.File("missing.qrp"), error));
    EXPECT_TRUE(error.contains("missing.qrp")) << error.toStdString();

    // A renderer given a damaged file writes nothing and says why.
    TRvRenderPDF pdf;
    EXPECT_FALSE(pdf.RenderFile(folder.File("bad.qrp"), folder.File("bad.pdf")));
    EXPECT_TRUE(pdf.Error().contains("cannot be read"));
    EXPECT_FALSE(QFile::exists(folder.File("bad.pdf")));
}
