#pragma once
// Splits RTF into its tokens: group braces, control words with their numeric parameter, control
// symbols, "\'hh" bytes and runs of plain text. Every call consumes at least one byte, so a
// reader that loops until End always finishes, whatever the input holds.
#include <QByteArray>
#include <QByteArrayView>

namespace qor {

struct RtfToken {
    enum Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text };
    Kind kind = End;
    QByteArrayView word;  // ControlWord: the letters; Text: the run (line ends dropped)
    int parameter = 0;
    bool hasParameter = false;
    char symbol = 0;  // ControlSymbol: the character; HexByte: the byte
    qsizetype start = 0;  // offset of the token's first byte in the input
};

// The value of a hexadecimal digit, or -1 for any other character.
int RtfHexValue(char c);

class RtfTokenizer {
public:
    // The bytes must outlive the tokenizer: tokens point into them.
    explicit RtfTokenizer(QByteArrayView rtf) : rtf_(rtf) {}

    RtfToken Next();
    // The raw bytes after "\binN": at most what is left of the input.
    QByteArrayView TakeBinary(qint64 count);
    // Offset of the first byte not yet read.
    qsizetype Position() const { return position_; }

private:
    RtfToken ReadControl();
    RtfToken ReadText();
    int ReadParameter(bool& present);

    QByteArrayView rtf_;
    qsizetype position_ = 0;
};

}  // namespace qor
