/*
 * Drives TPCLFile and checks the PCL it writes. Most tests go through PclBuffer, which lets the
 * writer fill a byte array in memory and then has ReadPcl turn those bytes back into fills,
 * rasters and texts, so a test compares what would print rather than how the commands are spelled.
 * A few tests compare raw bytes instead, where the exact output matters: padding, macro bytes
 * passed through, and a file on disk.
 */
#include "qorfiles/TPCLFile.h"
#include "tests/support/PclReader.h"
#include "tests/support/TempFolder.h"
#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>
#include <functional>

using qor::test::PclPage;
using qor::test::ReadPcl;

namespace {

// A PCL file over a buffer, read back once the test has written it.
struct PclBuffer {
    // The order of these three members matters: the buffer points at the bytes and the writer at
    // the buffer. They are built in this order and destroyed in reverse, so the writer goes while
    // its device still exists.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<TPCLFile> pcl;
    PclBuffer() {
        buffer.open(QIODevice::WriteOnly);
        pcl = std::make_unique<TPCLFile>(nullptr, &buffer);
    }
    // Parses all that has been written so far. Damage or an unknown command is a non-fatal
    // failure, so the page is still returned and the caller's own checks run too.
    PclPage Page() const {
        PclPage page = ReadPcl(bytes);
        EXPECT_FALSE(page.damaged);
        EXPECT_TRUE(page.unknown.isEmpty()) << page.unknown.join(' ').toStdString();
        return page;
    }
};

}  // namespace

TEST(PCLFile, BlocksFillWithTheirShading) {
    struct Case {
        ShadingEnum shading;
        int fill;
        int percent;
    };
    const Case cases[] = {
        {shBlack, 0, 0},     {shWhite, 1, 0},     {shGray001, 2, 1},   {shGray003, 2, 3},  {shGray011, 2, 11},
        {shGray021, 2, 21},  {shGray036, 2, 36},  {shGray056, 2, 56},  {shGray081, 2, 81}, {shGray100, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shading));
        PclBuffer out;
        EXPECT_TRUE(out.pcl->Block(150, 2400, 600, 9, c.shading));
        const PclPage page = out.Page();
        // Fatal, because the next line indexes the first fill.
        ASSERT_EQ(page.fills.size(), 1);
        const qor::test::PclFill& fill = page.fills[0];
        EXPECT_EQ(QRect(fill.x, fill.y, fill.width, fill.height), QRect(150, 2400, 600, 9));
        EXPECT_EQ(fill.fill, c.fill);
        EXPECT_EQ(fill.percent, c.percent);
    }

    // A block of no width counts as success but writes nothing, not even the cursor move.
    PclBuffer out;
    EXPECT_TRUE(out.pcl->Block(10, 10, 0, 40, shBlack));
    EXPECT_TRUE(out.bytes.isEmpty());
}

TEST(PCLFile, BorderOutlinesTheRectangleFromInside) {
    const QRect box(50, 60, 100, 80);
    PclBuffer out;
    EXPECT_TRUE(out.pcl->Border(box.x(), box.y(), box.width(), box.height(), shGray036));
    const PclPage page = out.Page();
    // Looks at the union of all fills, so the test does not depend on how many rectangles make up
    // the border or whether they overlap at the corners.
    auto covered = [&](int x, int y) {
        for (const qor::test::PclFill& fill : page.fills)
            if (QRect(fill.x, fill.y, fill.width, fill.height).contains(x, y)) return true;
        return false;
    };
    for (const qor::test::PclFill& fill : page.fills) EXPECT_EQ(fill.percent, 36);
    // The scan reaches 20 dots past the box on each side, so a border drawn outside the rectangle
    // fails as well.
    for (int y = 40; y < 160; ++y)
        for (int x = 30; x < 170; ++x) {
            // The border is two dots thick and lies within the box: columns 50, 51, 148 and 149,
            // and rows 60, 61, 138 and 139.
            const bool onBorder = box.contains(x, y) && !box.adjusted(2, 2, -2, -2).contains(x, y);
            ASSERT_EQ(covered(x, y), onBorder) << x << "," << y;
        }
}

TEST(PCLFile, CanvasAreaBecomesARasterAtTheCursor) {
    QImage image(300, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The expected picture. It both paints the first three rows and judges the decoded raster, so
    // the two cannot drift apart.
    std::function<bool(int, int)> ink = [](int x, int y) {
        switch (y) {
        case 0: return true;                   // one long run
        case 1: return x % 3 == 0;             // no runs at all
        case 2: return x == 299;               // white up to the last pixel
        default: return x < 100;               // dark gray prints; light gray and clear do not
        }
    };
    for (int x = 0; x < 300; ++x) {
        if (ink(x, 0) || ink(x, 1) || ink(x, 2)) {
            for (int y = 0; y < 3; ++y)
                if (ink(x, y)) image.setPixel(x, y, qRgb(0, 0, 0));
        }
        // The last hundred pixels are black in colour but fully transparent, so a conversion that
        // ignored alpha would print them.
        image.setPixel(x, 3, x < 100 ? qRgb(64, 64, 64) : x < 200 ? qRgb(192, 192, 192) : qRgba(0, 0, 0, 0));
    }
    TCanvas canvas(&image);
    PclBuffer out;
    // The raster call takes no page position; its numbers select an area of the canvas. The cursor
    // set here is what places it.
    EXPECT_TRUE(out.pcl->Goto(120, 340));
    EXPECT_TRUE(out.pcl->CanvasToRaster(&canvas, 0, 0, 300, 4, QColor(Qt::white)));
    EXPECT_TRUE(out.pcl->CanvasToRaster(&canvas, 296, 1, 8, 2, QColor(Qt::white)));  // partly off the canvas
    const PclPage page = out.Page();
    ASSERT_EQ(page.rasters.size(), 2);
    const qor::test::PclRaster& raster = page.rasters[0];
    EXPECT_EQ(QPoint(raster.x, raster.y), QPoint(120, 340));
    EXPECT_EQ(raster.resolution, 300);
    EXPECT_EQ(QSize(raster.width, raster.height), QSize(300, 4));
    EXPECT_EQ(raster.compression, 2);
    ASSERT_EQ(raster.rows.size(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(raster.Ink(x, y), ink(x, y)) << x << "," << y;
    EXPECT_LT(out.bytes.size(), 300);  // the long runs are packed

    // Canvas columns 296 to 299 exist and the other four do not, so those must stay blank. In the
    // first row only x = 1 prints, as 297 divides by 3; in the second only x = 3, the canvas's
    // pixel 299.
    const qor::test::PclRaster& part = page.rasters[1];
    ASSERT_EQ(part.rows.size(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(part.Ink(x, y), x < 4 && ink(296 + x, 1 + y)) << x << "," << y;

    // Against a black background, white is what prints.
    PclBuffer inverse;
    QImage white(4, 1, QImage::Format_RGB32);
    white.fill(Qt::white);
    TCanvas whiteCanvas(&white);
    EXPECT_TRUE(inverse.pcl->CanvasToRaster(&whiteCanvas, 0, 0, 4, 1, QColor(Qt::black)));
    // Four printed pixels fill the high half of the byte and the unused low bits stay zero, which
    // gives 0xF0. The value() calls yield an empty row if no raster was written, so that case
    // fails instead of crashing.
    EXPECT_EQ(inverse.Page().rasters.value(0).rows.value(0), QByteArray(1, char(0xF0)));

    PclBuffer nothing;
    EXPECT_FALSE(nothing.pcl->CanvasToRaster(nullptr, 0, 0, 4, 4, QColor(Qt::white)));
    TCanvas unreadable;
    EXPECT_FALSE(nothing.pcl->CanvasToRaster(&unreadable, 0, 0, 4, 4, QColor(Qt::white)));
    EXPECT_TRUE(nothing.bytes.isEmpty());
}

TEST(PCLFile, TextIsPlacedOnItsBaselineInWindows1252AndCarriesNoCommands) {
    PclBuffer out;
    // In Windows-1252 the accented e is 0xE9 and the euro sign 0x80. The Greek omega has no place
    // there and becomes a question mark.
    EXPECT_TRUE(out.pcl->PositionString(30, 400, QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac \xce\xa9")));
    // Each control character turns into one space, so the escape sequence prints as plain text and
    // CR LF gives two spaces. The literal is split before the E because E is a hex digit and would
    // be read as part of the \x85 escape.
    EXPECT_TRUE(out.pcl->PositionString(60, 500, QString::fromUtf8("A\x1b&l0OB\r\nC\tD\xc2\x85" "E")));
    EXPECT_TRUE(out.pcl->PositionString(60, 600, QString()));
    const PclPage page = out.Page();
    EXPECT_EQ(page.symbolSets, QList<QByteArray>({"19U"}));  // chosen once, before the first text
    ASSERT_EQ(page.texts.size(), 2);
    EXPECT_EQ(QPoint(page.texts[0].x, page.texts[0].y), QPoint(30, 400));
    EXPECT_EQ(page.texts[0].bytes, QByteArray("Caf\xe9 \x80 ?"));
    EXPECT_EQ(QPoint(page.texts[1].x, page.texts[1].y), QPoint(60, 500));
    EXPECT_EQ(page.texts[1].bytes, QByteArray("A &l0OB  C D E"));
}

TEST(PCLFile, PadTo16WritesNulBytesOnlyUpToTheBoundary) {
    PclBuffer out;
    EXPECT_TRUE(out.pcl->Goto(1, 2));
    const qsizetype before = out.bytes.size();
    // Makes sure there is something to pad: the cursor move is 7 bytes long, so 9 NULs are due.
    ASSERT_NE(before % 16, 0);
    EXPECT_TRUE(out.pcl->PadTo16());
    EXPECT_EQ(out.bytes.size() % 16, 0);
    EXPECT_EQ(out.bytes.mid(before), QByteArray(out.bytes.size() - before, '\0'));
    // A second call on the boundary must add nothing. Between 7 and 22 the one multiple of 16 is
    // 16, so the two checks below pin the size exactly.
    EXPECT_TRUE(out.pcl->PadTo16());
    EXPECT_EQ(out.bytes.size() % 16, 0);
    EXPECT_LT(out.bytes.size(), before + 16);
    const PclPage page = out.Page();
    EXPECT_TRUE(page.texts.isEmpty());
    EXPECT_EQ(page.nulBytes, out.bytes.size() - before);
}

TEST(PCLFile, BytesWrittenToTheStreamLandAsTheyAre) {
    PclBuffer out;
    out.pcl->Goto(5, 6);
    // The length is given because the data holds a NUL; without it the array would stop after
    // seven bytes.
    const QByteArray macro("\x1b&f1y2X\x00\xff", 9);
    out.pcl->Stream()->write(macro);
    out.pcl->Goto(7, 8);
    EXPECT_TRUE(out.bytes.contains(macro));
    EXPECT_TRUE(out.bytes.endsWith("\x1b*p7x8Y"));
}

TEST(PCLFile, PaperSizeNamesKeepTheirOrder) {
    // Pages store the index into this table: an entry may only ever be added at its end.
    const std::pair<int, QByteArray> frozen[] = {
        {2, "Letter"},     {3, "Legal"},       {1, "Executive"},        {6, "Ledger"},
        {26, "A4"},        {27, "A3"},         {81, "Com-10 Envelope"}, {80, "Monarch Envelope"},
        {90, "DL Envelope"}, {91, "C5 Envelope"}, {100, "B5 Envelope"},
    };
    int index = 0;
    for (const auto& [code, name] : frozen) {
        EXPECT_EQ(TPCLFile::PaperSizeNames[index].Code, code) << index;
        EXPECT_EQ(QByteArray(TPCLFile::PaperSizeNames[index].Name), name) << index;
        ++index;
    }
    // The table ends at an entry with an empty name. Any entry found between the frozen ones and
    // that end fails here, as a reminder to freeze it too.
    for (; *TPCLFile::PaperSizeNames[index].Name; ++index) ADD_FAILURE() << "a new size belongs in the table above";
}

TEST(PCLFile, WritesAFileAndReportsOneItCannotMake) {
    const qor::test::TempFolder folder;
    {
        TPCLFile pcl(nullptr, folder.File("page.pcl"));
        EXPECT_TRUE(pcl.Good());
        EXPECT_TRUE(pcl.Block(1, 2, 3, 4, shBlack));
        EXPECT_TRUE(pcl.Close());
    }
    // A block is a cursor move followed by width, height and fill type in one combined command:
    // 3a, 4b, 0P.
    EXPECT_EQ(folder.Read("page.pcl"), QByteArray("\x1b*p1x2Y\x1b*c3a4b0P"));

    // The parent folder does not exist, so the file cannot be created. The constructor does not
    // throw; the failure shows in Good and Error, and later writes return false.
    TPCLFile broken(nullptr, folder.File("no such folder/page.pcl"));
    EXPECT_FALSE(broken.Good());
    EXPECT_TRUE(broken.Error().contains("page.pcl"));
    EXPECT_FALSE(broken.Block(1, 2, 3, 4, shBlack));
    EXPECT_FALSE(broken.PadTo16());
}
