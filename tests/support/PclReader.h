#pragma once
// Reads PCL back for the tests: the cursor moves, rectangle fills, raster graphics (rows
// decompressed) and text, and every command it does not know.
#include <QByteArray>
#include <QList>

namespace qor::test {

struct PclFill {
    int x = 0, y = 0, width = 0, height = 0;
    int fill = -1;     // 0 black, 1 white, 2 shaded
    int percent = 0;   // the shading of a shaded fill
};

struct PclText {
    int x = 0, y = 0;
    QByteArray bytes;
};

struct PclRaster {
    int x = 0, y = 0;
    int resolution = 0, width = 0, height = 0, compression = 0;
    QList<QByteArray> rows;  // unpacked, each (width + 7) / 8 bytes
    bool Ink(int column, int row) const;
};

struct PclPage {
    QList<PclFill> fills;
    QList<PclText> texts;
    QList<PclRaster> rasters;
    QList<QByteArray> symbolSets;  // "19U"
    QList<QByteArray> unknown;     // commands the reader does not know
    int nulBytes = 0;
    bool damaged = false;          // a command cut short, or raster data that does not unpack
};

PclPage ReadPcl(const QByteArray& bytes);

}  // namespace qor::test
