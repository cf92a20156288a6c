#pragma once
// The PCL printer file: the elements of a form write themselves into it as PCL 5 for a laser
// printer. Positions and sizes are dots of 1/300 inch (PCL's own unit) from the top-left
// corner of the page. What each operation writes (ESC is byte 27):
//   Goto            ESC*p<x>x<y>Y
//   Block           ESC*p<x>x<y>Y ESC*c<width>a<height>b, then by shading: shBlack "0P" (solid
//                   black), shWhite "1P" (white), a gray level "<percent>g2P" with the percent
//                   its enumerator names (shGray036: 36 %)
//   Border          the rectangle's outline as four blocks of the shading, 2 dots thick, inside
//                   the rectangle
//   CanvasToRaster  at the cursor: ESC*t300R ESC*r<width>s<height>T ESC*r1A ESC*b2M, each row
//                   ESC*b<n>W and n bytes, ESC*rC. One bit a pixel, 1 for black, the first pixel
//                   in the high bit; a pixel is black when its gray level lies at least half the
//                   scale away from the background colour's (transparent pixels never are).
//                   Rows are compressed as TIFF PackBits (mode 2), trailing white bytes dropped.
//   PositionString  ESC*p<x>x<y>Y and the text, y being its baseline. Before the file's first
//                   text, ESC(19U selects Windows-1252, the code page the text is written in;
//                   characters it lacks become '?'. Control characters in the text (ESC among
//                   them) become spaces, so that a text can never carry printer commands.
//   PadTo16         writes no text: NUL bytes (which the printer ignores) up to the next
//                   multiple of 16 bytes of output, as the soft-font mode wants.
// Stream() is the output itself; bytes written to it (a macro or font file) land as they are.
#include "platform/graphics/TCanvas.h"
#include "platform/rtl/AtomicFile.h"
#include <QColor>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <memory>

class TPCLFile : public QObject {
    Q_OBJECT
public:
    enum ShadingEnum : int {
        shBlack, shGray001, shGray003, shGray011, shGray021, shGray036, shGray056, shGray081, shGray100, shWhite
    };
    Q_ENUM(ShadingEnum)

    struct TPaperSize {
        int Code;          // PCL page size (ESC&l<code>A)
        const char* Name;
    };
    // The paper sizes, "Letter" and "Legal" first; an entry with an empty name ends the table.
    // Pages store an index into it: entries are only ever added at the end.
    static const TPaperSize PaperSizeNames[];

    // Creates the file, replacing one of the same name.
    TPCLFile(QObject* owner, const QString& fileName);
    // Writes into a device the caller has opened and keeps.
    TPCLFile(QObject* owner, QIODevice* device);
    ~TPCLFile() override;

    // False when the file could not be made or a write failed; Error says why.
    bool Good() const { return error_.isEmpty(); }
    QString Error() const { return error_; }
    QIODevice* Stream() const { return device_; }

    // Each is false when nothing (or not everything) could be written.
    bool Goto(int x, int y);
    bool Block(int x, int y, int width, int height, ShadingEnum shading);
    bool Border(int x, int y, int width, int height, ShadingEnum shading);
    // The canvas area from (x, y), width by height pixels, at the cursor; false, writing
    // nothing, without a canvas, for an area whose pixels cannot be read, or one larger than
    // a page 33 inches square.
    bool CanvasToRaster(const TCanvas* canvas, int x, int y, int width, int height, const QColor& background);
    bool PositionString(int x, int y, const QString& text);
    bool PadTo16();
    // Closes a file made by the first constructor, which takes its place only now and only
    // when all of it was written; true then.
    bool Close();

private:
    bool Write(const QByteArray& bytes);

    std::unique_ptr<qor::AtomicFile> file_;
    QIODevice* device_ = nullptr;
    bool symbolSetChosen_ = false;
    QString error_;
};

using ShadingEnum = TPCLFile::ShadingEnum;
using enum TPCLFile::ShadingEnum;
