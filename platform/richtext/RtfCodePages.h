#pragma once
// The code pages of RTF text: the document's ANSI code page and the character set of each font
// decide what the bytes of "\'hh" escapes and of 8-bit text stand for. Windows-1252 is decoded
// here; other code pages through Qt's converters, made once per code page and kept.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <map>

namespace qor {

class RtfCodePages {
public:
    static constexpr int kWindows1252 = 1252;

    // The code page of a font's "\fcharsetN"; 0 for the default set and for sets without one
    // of their own (the document's code page applies).
    static int CodePageOfCharset(int charset);

    // Bytes of an unknown or unsupported code page are read as Windows-1252.
    QString Decode(int codePage, QByteArrayView bytes);

private:
    QStringDecoder* DecoderFor(int codePage);

    std::map<int, QStringDecoder> decoders_;
};

}  // namespace qor
