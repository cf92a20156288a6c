/*
 * Turns drawing calls into PCL printer commands and writes them to a device. Helpers build the
 * command bytes, and the methods pass them to Write, which records the first failure. With the
 * file constructor the object owns its output, and Close commits or cancels it. With the device
 * constructor the device is borrowed: it must outlive the object, and Close leaves it open.
 */
#include "qorfiles/TPCLFile.h"
#include "platform/rtl/TextFile.h"
#include <QColor>
#include <cstdlib>

namespace {

constexpr char kEscape = '\x1b';
constexpr int kBorderDots = 2;
// This comes to 9900 dots; CanvasToRaster refuses a larger width or height.
constexpr int kLargestRasterSide = 33 * 300;


QByteArray PclNumber(int value) { return QByteArray::number(value); }

// The literal is wrapped in a QByteArray because a char plus a plain literal would be pointer
// arithmetic. Position 10, 20 gives *p10x20Y after the escape; the capital letter ends the
// command.
QByteArray CursorTo(int x, int y) { return kEscape + QByteArray("*p") + PclNumber(x) + 'x' + PclNumber(y) + 'Y'; }

// The fill that ends a rectangle command: black, white, or the gray level's percent.
QByteArray FillOf(ShadingEnum shading) {
    switch (shading) {
    case shWhite: return "1P";
    case shGray001: return "1g2P";
    case shGray003: return "3g2P";
    case shGray011: return "11g2P";
    case shGray021: return "21g2P";
    case shGray036: return "36g2P";
    case shGray056: return "56g2P";
    case shGray081: return "81g2P";
    case shGray100: return "100g2P";
    default: return "0P";  // black, and any value that names no shading
    }
}

// TIFF PackBits: runs of equal bytes as (1 - count, byte), other bytes as (count - 1, bytes).
QByteArray PackBits(const QByteArray& row) {
    QByteArray packed;
    const qsizetype size = row.size();
    for (qsizetype i = 0; i < size;) {
        qsizetype run = 1;
        while (i + run < size && run < 128 && row[i + run] == row[i]) ++run;
        // A run of 3 is stored as -2 and the byte. The limit of 128 keeps the count within a
        // signed byte, at -127.
        if (run >= 2) {
            packed += char(1 - run);
            packed += row[i];
            i += run;
            continue;
        }
        // Unequal bytes are gathered until an equal pair begins, so AB CD CD becomes 00 AB FF CD.
        // The first byte is known to differ from the next, so at least one is taken and the loop
        // moves on.
        const qsizetype start = i;
        while (i < size && i - start < 128 && !(i + 1 < size && row[i] == row[i + 1])) ++i;
        packed += char(i - start - 1);
        packed += row.mid(start, i - start);
    }
    return packed;
}

bool IsInk(QRgb pixel, int backgroundGray) {
    // Ink is whatever stands out from the background: on white (255) a gray of 127 or less counts,
    // on black (0) one of 128 or more. Mostly transparent pixels do not count.
    return qAlpha(pixel) >= 128 && std::abs(qGray(pixel) - backgroundGray) >= 128;
}

QByteArray RasterRow(const QImage& image, int y, int backgroundGray) {
    // Eight pixels share a byte, the leftmost in the highest bit: a width of 10 needs 2 bytes, and
    // pixel 9 sets 0x40 in the second.
    QByteArray row((image.width() + 7) / 8, '\0');
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
        if (IsInk(pixels[x], backgroundGray)) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    // White at the row's end is not sent. A blank row becomes empty but still goes out as a
    // transfer of 0 bytes, which keeps the rows below in place.
    qsizetype used = row.size();
    while (used > 0 && row[used - 1] == '\0') --used;
    row.truncate(used);
    return row;
}

// Text that cannot reach the printer as commands: every control character becomes a space.
QString PrintableText(const QString& text) {
    QString printable = text;
    for (QChar& c : printable)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) c = QLatin1Char(' ');
    return printable;
}

}  // namespace

const TPCLFile::TPaperSize TPCLFile::PaperSizeNames[] = {
    {2, "Letter"},       {3, "Legal"},        {1, "Executive"},         {6, "Ledger"},
    {26, "A4"},          {27, "A3"},          {81, "Com-10 Envelope"},  {80, "Monarch Envelope"},
    {90, "DL Envelope"}, {91, "C5 Envelope"}, {100, "B5 Envelope"},     {0, ""},
};

TPCLFile::TPCLFile(QObject* owner, const QString& fileName)
    : QObject(owner), file_(std::make_unique<qor::AtomicFile>(fileName)) {
    if (file_->open(QIODevice::WriteOnly)) device_ = file_.get();
    else error_ = QStringLiteral("The PCL file \"%1\" cannot be made: %2").arg(fileName, file_->Reason());
}

TPCLFile::TPCLFile(QObject* owner, QIODevice* device) : QObject(owner), device_(device) {
    if (!device_ || !device_->isWritable()) {
        device_ = nullptr;
        error_ = QStringLiteral("The PCL output is not open for writing.");
    }
}

TPCLFile::~TPCLFile() { Close(); }

bool TPCLFile::Goto(int x, int y) { return Write(CursorTo(x, y)); }

bool TPCLFile::Block(int x, int y, int width, int height, ShadingEnum shading) {
    // An empty rectangle counts as drawn and sends nothing.
    if (width <= 0 || height <= 0) return true;
    return Write(CursorTo(x, y) + kEscape + "*c" + PclNumber(width) + 'a' + PclNumber(height) + 'b' + FillOf(shading));
}

bool TPCLFile::Border(int x, int y, int width, int height, ShadingEnum shading) {
    // Up to 4 dots either way leave no room inside the border, so the whole area is filled.
    if (width <= 2 * kBorderDots || height <= 2 * kBorderDots) return Block(x, y, width, height, shading);
    const int inner = height - 2 * kBorderDots;
    // The side bars run between the top and bottom ones: a height of 50 leaves 46, starting 2 dots
    // down.
    return Block(x, y, width, kBorderDots, shading) && Block(x, y + height - kBorderDots, width, kBorderDots, shading)
           && Block(x, y + kBorderDots, kBorderDots, inner, shading)
           && Block(x + width - kBorderDots, y + kBorderDots, kBorderDots, inner, shading);
}

bool TPCLFile::CanvasToRaster(const TCanvas* canvas, int x, int y, int width, int height, const QColor& background) {
    // Here x and y are canvas coordinates; the place on the page is the printer's cursor, so call
    // Goto first.
    if (!canvas || width <= 0 || height <= 0 || width > kLargestRasterSide || height > kLargestRasterSide) return false;
    const QImage grabbed = canvas->Grab(TRect{x, y, x + width, y + height});
    if (grabbed.isNull()) return false;
    // RasterRow reads the scan lines as QRgb values, which needs this format.
    const QImage image = grabbed.convertToFormat(QImage::Format_ARGB32);
    const int backgroundGray = qGray(background.rgb());
    QByteArray raster = kEscape + QByteArray("*t300R") + kEscape + "*r" + PclNumber(width) + 's' + PclNumber(height) + 'T'
                        + kEscape + "*r1A" + kEscape + "*b2M";
    for (int row = 0; row < height; ++row) {
        const QByteArray packed = PackBits(RasterRow(image, row, backgroundGray));
        raster += kEscape + QByteArray("*b") + PclNumber(int(packed.size())) + 'W' + packed;
    }
    raster += kEscape + QByteArray("*rC");
    return Write(raster);
}

bool TPCLFile::PositionString(int x, int y, const QString& text) {
    if (text.isEmpty()) return true;
    QByteArray bytes = CursorTo(x, y);
    // The symbol set matching the Windows-1252 bytes is sent with the first text only, and counts
    // as chosen only once that write succeeds.
    if (!symbolSetChosen_) bytes += kEscape + QByteArray("(19U");
    // Control characters are replaced before encoding. Afterwards the euro sign would be byte 0x80
    // and be mistaken for one.
    bytes += qor::EncodeWindows1252(PrintableText(text));
    const bool written = Write(bytes);
    symbolSetChosen_ = symbolSetChosen_ || written;
    return written;
}

bool TPCLFile::PadTo16() {
    if (!device_) return false;
    // At position 35 there are 3 bytes over, so 13 zero bytes follow.
    const qint64 over = device_->pos() % 16;
    return over == 0 || Write(QByteArray(int(16 - over), '\0'));
}

bool TPCLFile::Close() {
    // A borrowed device has no file, so this only reports the state.
    if (!file_ || !file_->isOpen()) return Good();
    // A file with a failed write is dropped whole, the one before it kept.
    if (!Good()) file_->Cancel();
    else if (!file_->Commit()) error_ = QStringLiteral("The PCL output could not be written: %1").arg(file_->Reason());
    device_ = nullptr;
    return Good();
}

bool TPCLFile::Write(const QByteArray& bytes) {
    if (!device_) return false;
    if (device_->write(bytes) == bytes.size()) return true;
    // Only the first error is kept, as later ones may merely follow from it.
    if (error_.isEmpty()) error_ = QStringLiteral("The PCL output could not be written: %1").arg(device_->errorString());
    return false;
}
