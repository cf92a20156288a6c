/*
 * Checks the report file from both ends: what the writer stores must read back and render as it
 * was drawn, and bytes that are cut, altered or made up must be turned down. Sound files come from
 * running a report through TRvNDRWriter. Hostile ones are put together field by field with a
 * matching digest, so that they pass the checks made on opening and reach the parsing of a page.
 * Damage to the file and impossible paper sizes thus show in Open, bad values inside a page in
 * Page. The last test limits the size of files that draw one picture hundreds of times.
 */
#include "FakeDevice.h"
#include "ReportTestHelpers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFileReader.h"
#include "platform/report/ReportFileWriter.h"
#include "platform/report/TRvNDRWriter.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/TRvRenderPrinter.h"
#include <QFile>
#include <QDataStream>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include "platform/report/ReportFileFormat.h"
#include "platform/report/TRvRenderHTML.h"
#include <gtest/gtest.h>
#include <limits>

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
    // This is the only text on the second page; the print with a page range in the round trip test
    // recognises the page by it.
    report.SetFontRotation(90);
    report.PrintXY(2, 8, "Sideways");
}

// Runs the sample through the writer's own output and returns the full path of the file. The
// caller must hold a FakeDeviceScope, since the run takes its paper and edges from the device. A
// failed run is recorded with EXPECT, because ASSERT returns without a value and cannot be used in
// a function that returns one.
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
    // The pages are read from the store below and not through the canvas's Page(), which would
    // finish the report itself, so the last page has to be finished here.
    direct.report.Finish();

    qor::ReportFileReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(file, error)) << error.toStdString();
    // The loop below indexes the drawn pages by these numbers, so a wrong count has to stop the
    // test.
    ASSERT_EQ(reader.PageCount(), 2);
    for (int number = 1; number <= 2; ++number) {
        const qor::ReportPage read = reader.Page(number);
        // Pages are numbered from 1 in the file, while the store's vector counts from 0.
        const qor::ReportPage& drawn = direct.store.Pages()[size_t(number - 1)];
        EXPECT_EQ(read.number, number);
        EXPECT_EQ(read.size, drawn.size);
        EXPECT_EQ(read.fonts, drawn.fonts);
        // Stops the test on a mismatch, as the loop reads both lists with one index.
        ASSERT_EQ(read.ops.size(), drawn.ops.size());
        for (size_t i = 0; i < read.ops.size(); ++i) {
            const qor::ReportOp& a = read.ops[i];
            const qor::ReportOp& b = drawn.ops[i];
            // Every field is compared exactly, the doubles too. Only the picture is first brought
            // to one pixel format on both sides, so that the test is about its pixels and not
            // about the format it was decoded into.
            EXPECT_TRUE(a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.font == b.font &&
                        a.color == b.color && a.angle == b.angle && a.span == b.span &&
                        a.penColor == b.penColor && a.penWidth == b.penWidth && a.penStyle == b.penStyle &&
                        a.brushStyle == b.brushStyle && a.brushColor == b.brushColor && a.points == b.points &&
                        a.image.convertToFormat(QImage::Format_RGB32) == b.image.convertToFormat(QImage::Format_RGB32))
                << "page " << number << " operation " << i;
        }
    }
    // A number past the last page gives a page without operations, not a failure.
    EXPECT_TRUE(reader.Page(3).ops.empty());

    // The file renders to the same PDF text as the report run straight to PDF.
    TRvRenderPDF fromFile;
    ASSERT_TRUE(fromFile.RenderFile(file, folder.File("from-file.pdf"), "Sample")) << fromFile.Error().toStdString();
    TRvSystem straight;
    TRvRenderPDF pdf;
    straight.RenderObject = &pdf;
    // With the native output off, the pages go to the render object alone and OutputFileName names
    // the PDF.
    straight.DoNativeOutput = false;
    straight.OutputFileName = folder.File("straight.pdf");
    straight.OnPrint = [&](QObject*) { DrawSample(*straight.BaseReport()); };
    ASSERT_TRUE(straight.Execute());
    // The known words are looked for first: if the text tool gave nothing for either file, two
    // empty strings would still compare equal below.
    const QString text = PdfText(folder.File("from-file.pdf"));
    EXPECT_TRUE(text.contains("Memorial Service") && text.contains("$125.00")) << text.toStdString();
    EXPECT_EQ(text, PdfText(folder.File("straight.pdf")));

    // And prints through the device with a page range.
    TRvRenderPrinter printer;
    printer.Job.FirstPage = 2;
    ASSERT_TRUE(printer.Render(file)) << printer.Error().toStdString();
    // One job in all also shows that writing the report file and the two PDFs sent nothing to the
    // printer.
    ASSERT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(device.Device().Jobs()[0].pageTexts, (std::vector<QStringList>{{"Sideways"}}));
}

TEST(ReportFile, DamagedFilesAreRefusedWithAReason) {
    qor::test::FakeDeviceScope device;
    TempFolder folder;
    // WriteSample returns a full path, while the folder's Read takes a name inside the folder.
    const QByteArray good = folder.Read(QFileInfo(WriteSample(folder, "good.qrp")).fileName());
    // The cases below change bytes at fixed offsets, the furthest from the start being 22 + 40 =
    // 62, so the sample must be comfortably longer than that.
    ASSERT_GT(good.size(), 200);
    // The first page's payload starts at byte 22: the magic fills bytes 0 to 9, the version 10 to
    // 13, and the page tag with the payload length 14 to 21.
    const qsizetype firstPayload = 10 + 4 + 8;
    struct Case { const char* name; QByteArray bytes; const char* reason; };
    QByteArray flipped = good;
    // XOR with a value other than zero is sure to change the byte, whatever the sample holds
    // there. Nothing else is touched, so only the digest can tell.
    flipped[firstPayload + 40] = char(flipped[firstPayload + 40] ^ 0x5A);
    QByteArray newer = good;
    // QDataStream writes integers with the high byte first, so byte 13 is the lowest of the
    // version's four and the file now claims version 3.
    newer[13] = 3;
    QByteArray extraPage = good;
    // The file ends with the page count, lowest byte last: the end record now says 3 where two
    // pages were written, while both pages stay intact.
    extraPage[extraPage.size() - 1] = 3;
    // The cuts follow the layout: 14 bytes keep just the magic and the version, and dropping the
    // last 8 takes off the end tag and the page count but leaves every page whole.
    const Case cases[] = {
        {"empty", QByteArray(), "not a report file"},
        {"text", QByteArray("%PDF-1.4 something else"), "not a report file"},
        {"newer", newer, "version 3"},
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
    // The file still holds the last case of the loop, the wrong page count. Its pages are sound
    // one by one, yet no PDF may be started from it.
    EXPECT_FALSE(pdf.RenderFile(folder.File("bad.qrp"), folder.File("bad.pdf")));
    EXPECT_TRUE(pdf.Error().contains("cannot be read"));
    EXPECT_FALSE(QFile::exists(folder.File("bad.pdf")));
}

namespace {

// A report file of one page whose payload is given: the lengths inside the payload are what
// the reader must not trust, so the digest and the record lengths are made right.
QByteArray FileWithPayload(const QByteArray& payload)
{
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.writeRawData(qor::reportfile::kMagic, qor::reportfile::kMagicSize);
    // The order is that of a written file: magic, version, then tag, length, payload and digest
    // for the page, and at the end the end tag with the count of pages.
    out << qor::reportfile::kVersion << qor::reportfile::kPageTag << quint32(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    const QByteArray digest = qor::reportfile::Digest(payload);
    out.writeRawData(digest.constData(), int(digest.size()));
    out << qor::reportfile::kEndTag << quint32(1);
    return file;
}

// A page of one operation; "tail" writes the operation's fields from the text on.
QByteArray OnePagePayload(quint8 kind, const std::function<void(QDataStream&)>& tail)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The fields are page number, paper size, count of fonts (none), count of operations (one),
    // and then the operation's kind and box. The huge count cases below break off at one of these
    // counts.
    out << qint32(1) << QSizeF(8.5, 11) << quint32(0) << quint32(1) << kind << QRectF(1, 1, 1, 1);
    tail(out);
    return payload;
}

// A page of one font, written up to its family list, which "families" writes.
QByteArray FontPayload(const std::function<void(QDataStream&)>& families)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(1) << QSizeF(8.5, 11) << quint32(1) << QString("Arial") << QString();
    // Zero bytes stand in for the fixed-width fields between the font's two strings and its family
    // list, so the reader gets as far as the list.
    const QByteArray sizesAndFlags(31, '\0');
    out.writeRawData(sizesAndFlags.constData(), int(sizesAndFlags.size()));
    families(out);
    return payload;
}

// Writes an operation's fields from the font to the count of points, in the order the reader
// expects. The font is -1 as the page has none. No points are written after the count, so anything
// but 0 claims data that is not there; after a count of 0 the caller still has to write the
// picture's number.
void OpFromFont(QDataStream& out, quint8 penStyle, quint8 brushStyle, quint32 points)
{
    out << qint32(-1) << QColor(Qt::black) << 0.0 << 0.0 << QColor(Qt::black) << 0.01 << penStyle << brushStyle
        << QColor(Qt::white) << points;
}

}  // namespace

// Counts and lengths inside a page come from the file: a damaged or hostile one must cost no
// more than its own bytes, and a style outside the drawing styles is refused.
TEST(ReportFile, LengthsAndStylesInsideAPageAreNotTrusted) {
    TempFolder folder;
    struct Case {
        const char* name;
        QByteArray payload;
    };
    const Case cases[] = {
        {"huge point count", OnePagePayload(6, [](QDataStream& out) {
             out << QString();
             // At two doubles a point this count would ask for 268,435,455 * 16 bytes, nearly 4
             // GB, if memory were set aside before the points were read.
             OpFromFont(out, 1, 0, 0x0fffffffu);   // the polygon's count, and no points after it
         })},
        {"point count of a null list", OnePagePayload(6, [](QDataStream& out) {
             out << QString();
             // QDataStream marks a null string with this same value; taken as a signed number it
             // is -1, so it must be refused as a count whichever way it is read.
             OpFromFont(out, 1, 0, 0xffffffffu);
         })},
        {"huge text length", OnePagePayload(0, [](QDataStream& out) { out << quint32(0x7ffffff0u); })},
        {"font with a huge family list", FontPayload([](QDataStream& out) { out << quint32(0xd0000000u); })},
        {"font with a huge family name", FontPayload([](QDataStream& out) { out << quint32(1) << quint32(0x7ffffff0u); })},
        {"huge font count", [] {
             QByteArray payload;
             QDataStream out(&payload, QIODevice::WriteOnly);
             // The payload ends right after the count, so not one font can be read.
             out << qint32(1) << QSizeF(8.5, 11) << quint32(0x7fffffffu);
             return payload;
         }()},
        {"huge operation count", [] {
             QByteArray payload;
             QDataStream out(&payload, QIODevice::WriteOnly);
             out << qint32(1) << QSizeF(8.5, 11) << quint32(0) << quint32(0xffffffffu);
             return payload;
         }()},
        {"pen style outside the styles", OnePagePayload(1, [](QDataStream& out) {
             out << QString();
             // Only the pen style is out of range; the count of points and the picture number
             // agree with the bytes, so nothing else can cause the refusal.
             OpFromFont(out, 200, 0, 0);
             out << quint32(0);
         })},
        {"brush style outside the styles", OnePagePayload(2, [](QDataStream& out) {
             out << QString();
             OpFromFont(out, 1, 99, 0);
             out << quint32(0);
         })},
        {"picture the file lacks", OnePagePayload(7, [](QDataStream& out) {
             out << QString();
             OpFromFont(out, 1, 0, 0);
             // No picture is stored in this file, so the number points at nothing.
             out << quint32(5);
         })},
    };
    for (const Case& c : cases) {
        folder.Write("hostile.qrp", FileWithPayload(c.payload));
        qor::ReportFileReader reader;
        QString error;
        // Opening succeeds, because the digest, the record lengths and the paper size are all in
        // order. The bad field is met only when the page is parsed, and the whole page then comes
        // back empty.
        ASSERT_TRUE(reader.Open(folder.File("hostile.qrp"), error)) << c.name << error.toStdString();
        EXPECT_TRUE(reader.Page(1).ops.empty()) << c.name;
    }
    // The same page with sound values reads.
    folder.Write("sound.qrp", FileWithPayload(OnePagePayload(1, [](QDataStream& out) {
        out << QString();
        OpFromFont(out, 1, 0, 0);
        out << quint32(0);
    })));
    qor::ReportFileReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(folder.File("sound.qrp"), error));
    // This is the check on the cases above: the same builders with values in range give one
    // operation, so the empty pages there come from the bad values and not from a payload laid out
    // wrongly.
    ASSERT_EQ(reader.Page(1).ops.size(), 1u);
    EXPECT_EQ(reader.Page(1).ops[0].kind, qor::ReportOpKind::Line);
}

// Every renderer sizes its page from the file; a size no printer has is refused when the file
// is opened, and never reaches a conversion to whole pixels.
TEST(ReportFile, PagesOnPaperNoPrinterHasAreRefused) {
    TempFolder folder;
    // NaN makes every ordered comparison false, so a check that only asks whether a size is too
    // small or too large would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* name; QSizeF size; bool paper; };
    // The limit of 200 inches is itself allowed, and 200.5 is already refused; either side alone
    // is enough to refuse the page.
    const Case cases[] = {
        {"letter", QSizeF(8.5, 11), true},
        {"largest", QSizeF(200, 200), true},
        {"wider than a roll", QSizeF(200.5, 11), false},
        {"past an int at any resolution", QSizeF(8.5, 1e300), false},
        {"no width", QSizeF(0, 11), false},
        {"negative", QSizeF(8.5, -11), false},
        {"not a number", QSizeF(nan, 11), false},
        {"infinite", QSizeF(std::numeric_limits<double>::infinity(), 11), false},
    };
    for (const Case& c : cases) {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // The page has no fonts and no operations, which is valid, so the size alone decides
        // whether the file opens.
        out << qint32(1) << c.size << quint32(0) << quint32(0);
        folder.Write("size.qrp", FileWithPayload(payload));
        qor::ReportFileReader reader;
        QString error;
        EXPECT_EQ(reader.Open(folder.File("size.qrp"), error), c.paper) << c.name;
        if (!c.paper) {
            EXPECT_TRUE(error.contains("page 1 measures") && error.contains("a size no printer has"))
                << c.name << ": " << error.toStdString();
        }
        // The page renderer is also asked directly, without a file in between, and must draw the
        // same line: a null image for each size the reader refuses.
        qor::ReportPage page;
        page.size = c.size;
        EXPECT_EQ(qor::RenderPageImage(page, 2).isNull(), !c.paper) << c.name;
    }
}

// A page that could not be read back is not written.
TEST(ReportFile, TheWriterRefusesAPageNoPrinterHas) {
    TempFolder folder;
    qor::ReportFileWriter writer;
    ASSERT_TRUE(writer.BeginJob(qor::ReportJob{QString(), folder.File("huge.qrp")}));
    qor::ReportPage page;
    page.size = QSizeF(8.5, 1e9);
    // The writer turns the page down when it is added, in the same words the reader uses for such
    // a size, so the job fails while the report is being made and not when somebody opens the
    // file.
    EXPECT_FALSE(writer.AddPage(std::move(page)));
    EXPECT_TRUE(writer.Error().contains("a size no printer has")) << writer.Error().toStdString();
}

namespace {

// A card picture: a shaded sky with a few shapes, about as compressible as artwork.
QImage CardPicture(int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(250, 220, 180));
    // A new QImage has undefined pixels. The sky covers all of them before anything else is drawn,
    // so the picture comes out the same each time.
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 240, 120));
    // Lengths follow the size: at 600 the centre is at (420, 180) and the radius is 60.
    painter.drawEllipse(QPointF(size * 0.7, size * 0.3), size * 0.1, size * 0.1);
    painter.setBrush(QColor(60, 110, 60));
    painter.drawPolygon(QPolygonF({QPointF(0, size), QPointF(size * 0.4, size * 0.55), QPointF(size, size)}));
    painter.setPen(Qt::white);
    painter.setFont(QFont("Liberation Serif", size / 12));
    painter.drawText(QRectF(0, size * 0.75, size, size * 0.2), Qt::AlignCenter, "In Loving Memory");
    return picture;
}

// A card sheet: 320 tiles of one picture over four pages; with copies, some tiles are an equal
// picture made anew, as each row's cut tile is.
void DrawTiledSheet(TBaseReport& report, const QImage& picture, bool copies)
{
    for (int tile = 0; tile < 320; ++tile) {
        // A sheet holds 80 tiles, 8 across and 10 down. Tile 0 is left out because the first page
        // is already open.
        if (tile > 0 && tile % 80 == 0)
            report.NewPage();
        // Tile 95, for example, is in column 95 % 8 = 7 and row (95 % 80) / 8 = 1, so x is 6.8 and
        // y is 1.4. The step of 0.9 leaves a gap of 0.05 between tiles.
        const double x = 0.5 + (tile % 8) * 0.9, y = 0.5 + (tile % 80 / 8) * 0.9;
        // With copies, tiles 1, 17, 33 and so on, 20 of the 320, are drawn from a deep copy. Its
        // pixels are equal but its memory is its own, so it can only be matched by content.
        report.PrintBitmapRect(x, y, x + 0.85, y + 0.85, copies && tile % 16 == 1 ? picture.copy() : picture);
    }
}

// Draws the sheet and returns the size of the file made. Without a renderer that is the writer's
// own report file; with one, the native output is turned off and the renderer writes the file. The
// run's success is checked separately, since a missing file has size 0 and would pass the upper
// limits the caller sets.
qint64 WriteSheet(const TempFolder& folder, const QString& name, TRvRender* render, const QImage& picture,
                  bool copies)
{
    TRvNDRWriter writer;
    writer.OutputFileName = folder.File(name);
    if (render) {
        writer.RenderObject = render;
        writer.DoNativeOutput = false;
    }
    writer.OnPrint = [&](QObject*) { DrawTiledSheet(*writer.BaseReport(), picture, copies); };
    EXPECT_TRUE(writer.Execute()) << name.toStdString();
    return QFileInfo(folder.File(name)).size();
}

}  // namespace

// Each distinct picture is stored once in the report file and in HTML, however often it is
// drawn, and reads back as drawn.
TEST(ReportFile, APictureDrawnManyTimesIsStoredOnce) {
    qor::test::FakeDeviceScope device;
    TempFolder folder;
    const QImage picture = CardPicture(600);
    // The encoded size of a single picture is the yardstick for the limits below.
    const qint64 onePicture = qor::reportfile::EncodeImage(picture).size();
    TRvRenderPDF pdf;
    TRvRenderHTML html;
    const qint64 pdfSize = WriteSheet(folder, "sheet.pdf", &pdf, picture, false);
    const qint64 htmlSize = WriteSheet(folder, "sheet.html", &html, picture, false);
    const qint64 reportSize = WriteSheet(folder, "sheet.qrp", nullptr, picture, false);
    const qint64 copiesSize = WriteSheet(folder, "copies.qrp", nullptr, picture, true);
    // One stored picture and a small record for each drawing of it.
    EXPECT_LT(reportSize, onePicture + 200 * 320);
    // The same limit holds although 20 tiles were copies, so equal pictures must share one stored
    // image.
    EXPECT_LT(copiesSize, onePicture + 200 * 320);
    // The PDF of the same sheet serves as a second measure, one that does not depend on how the
    // report file encodes pictures.
    EXPECT_LT(reportSize, 3 * pdfSize);
    EXPECT_LT(htmlSize, 3 * pdfSize);

    qor::ReportFileReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(folder.File("copies.qrp"), error)) << error.toStdString();
    ASSERT_EQ(reader.PageCount(), 4);
    const qor::ReportPage last = reader.Page(4);
    ASSERT_EQ(last.ops.size(), 80u);
    // Page 4 starts with tile 240, so this is tile 241, and 241 % 16 = 1 makes it one of the
    // copies. Operation 79 is tile 319, drawn from the picture itself.
    EXPECT_EQ(last.ops[1].image, picture);    // a copy
    EXPECT_EQ(last.ops[79].image, picture);
    const QString page = QString::fromUtf8(folder.Read("sheet.html"));
    // The picture's data stands in the page once, and each of the 320 tiles only refers to it.
    EXPECT_EQ(page.count("data:image/png;base64,"), 1);
    EXPECT_EQ(page.count("<use href=\"#pic1\"/>"), 320);
}
