/*
 * Parses a PCL byte stream in one pass into a PclPage. Read splits it into escape commands, NUL
 * bytes and runs of text; Escape cuts a command into its parameters and hands each to Apply, which
 * keeps the cursor, the current fill and the current raster, and copies a fill or raster to the
 * page when its closing command arrives. Row takes binary data from the same read position. Damage
 * sets a flag, and what was read is still returned.
 */
#include "tests/support/PclReader.h"
#include <cctype>
#include <optional>

namespace qor::test {
namespace {

constexpr char kEsc = '\x1b';

// A header n from 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the next byte 1 - n
// times, and -128 is skipped. The hex bytes 02 41 42 43 FE 00 give 41 42 43 00 00 00. Data that
// ends inside a run gives no row.
std::optional<QByteArray> UnpackBits(const QByteArray& packed) {
    QByteArray row;
    for (qsizetype i = 0; i < packed.size();) {
        const int header = static_cast<signed char>(packed[i++]);
        if (header >= 0) {
            if (i + header + 1 > packed.size()) return std::nullopt;
            row += packed.mid(i, header + 1);
            i += header + 1;
        } else if (header != -128) {
            if (i >= packed.size()) return std::nullopt;
            row += QByteArray(1 - header, packed[i++]);
        }
    }
    return row;
}

class PclParser {
public:
    explicit PclParser(const QByteArray& bytes) : bytes_(bytes) {}

    PclPage Read() {
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            if (c == kEsc) Escape();
            else if (c == '\0') {
                ++page_.nulBytes;
                ++at_;
            } else Text();
        }
        return page_;
    }

private:
    void Text() {
        const qsizetype start = at_;
        while (at_ < bytes_.size() && bytes_[at_] != kEsc && bytes_[at_] != '\0') ++at_;
        // Text does not advance the cursor, so runs with no move between them carry the same
        // position.
        page_.texts.append(PclText{x_, y_, bytes_.mid(start, at_ - start)});
    }

    void Escape() {
        ++at_;
        if (at_ >= bytes_.size()) {
            page_.damaged = true;
            return;
        }
        const char family = bytes_[at_++];
        // Outside this range the command is just Esc and one character, with no parameters to
        // read.
        if (family < 0x21 || family > 0x2F) {
            page_.unknown.append(QByteArray(1, family));
            return;
        }
        // The group letter is optional: Esc (19U has none, and its key becomes "(U".
        char group = 0;
        if (at_ < bytes_.size() && bytes_[at_] >= 0x60 && bytes_[at_] <= 0x7E) group = bytes_[at_++];
        // One escape may combine parameters that share family and group: Esc *p300x150Y applies
        // "*pX" with 300, then "*pY" with 150. A lower-case letter announces another parameter and
        // is raised by 0x20 to form the key; an upper-case one ends the command.
        for (;;) {
            const qsizetype start = at_;
            while (at_ < bytes_.size() && (std::isdigit(static_cast<unsigned char>(bytes_[at_])) || bytes_[at_] == '-'
                                           || bytes_[at_] == '+' || bytes_[at_] == '.'))
                ++at_;
            if (at_ >= bytes_.size()) {
                page_.damaged = true;
                return;
            }
            // A parameter without a number reads as 0.
            const int value = bytes_.mid(start, at_ - start).toInt();
            const char parameter = bytes_[at_++];
            const bool last = parameter >= 0x40 && parameter <= 0x5E;
            QByteArray key(1, family);
            if (group) key += group;
            key += char(last ? parameter : parameter - 0x20);
            Apply(key, value);
            if (last) return;
        }
    }

    void Apply(const QByteArray& key, int value) {
        if (key == "*pX") x_ = value;
        else if (key == "*pY") y_ = value;
        else if (key == "*cA") fill_.width = value;
        else if (key == "*cB") fill_.height = value;
        else if (key == "*cG") fill_.percent = value;
        else if (key == "*cP") {
            // Works on a copy, so the size and shading set earlier stay in force for the next
            // fill.
            PclFill fill = fill_;
            fill.x = x_;
            fill.y = y_;
            fill.fill = value;
            if (value != 2) fill.percent = 0;
            page_.fills.append(fill);
        } else if (key == "(U") page_.symbolSets.append(QByteArray::number(value) + 'U');
        else if (key == "*tR") raster_.resolution = value;
        else if (key == "*rS") raster_.width = value;
        else if (key == "*rT") raster_.height = value;
        else if (key == "*rA") {
            // Value 1 starts the raster at the cursor's column, other values at the left edge.
            // Only the rows are cleared; resolution, width, height and compression carry over.
            raster_.x = value == 1 ? x_ : 0;
            raster_.y = y_;
            raster_.rows.clear();
        } else if (key == "*bM") raster_.compression = value;
        else if (key == "*bW") Row(value);
        else if (key == "*rC" || key == "*rB") page_.rasters.append(raster_);
        else page_.unknown.append(key + QByteArray::number(value));
    }

    void Row(int size) {
        // The read position is just behind the W here, where the row's bytes begin; they must be
        // consumed or they would be parsed as text and commands.
        if (size < 0 || at_ + size > bytes_.size()) {
            page_.damaged = true;
            at_ = bytes_.size();
            return;
        }
        const QByteArray data = bytes_.mid(at_, size);
        at_ += size;
        std::optional<QByteArray> row = raster_.compression == 2 ? UnpackBits(data) : std::optional<QByteArray>(data);
        // Rounded up to whole bytes: a width of 10 needs 2. A longer row counts as damage, and a
        // shorter one is filled with zeros below so that Ink can index each column within the
        // width.
        const qsizetype rowBytes = (raster_.width + 7) / 8;
        if (!row || row->size() > rowBytes) {
            page_.damaged = true;
            return;
        }
        row->append(QByteArray(rowBytes - row->size(), '\0'));
        raster_.rows.append(*row);
    }

    // A reference, so the bytes must outlive the parser; ReadPcl uses it up within one expression.
    const QByteArray& bytes_;
    qsizetype at_ = 0;
    int x_ = 0, y_ = 0;
    PclFill fill_;
    PclRaster raster_;
    PclPage page_;
};

}  // namespace

// The leftmost pixel is the highest bit: column 10 is byte 1, mask 0x20. The caller keeps column
// below width and row below the number of rows read, which may differ from height.
bool PclRaster::Ink(int column, int row) const {
    return (static_cast<unsigned char>(rows[row][column / 8]) & (0x80 >> (column % 8))) != 0;
}

PclPage ReadPcl(const QByteArray& bytes) { return PclParser(bytes).Read(); }

}  // namespace qor::test
