/*
 * Turns the 8-bit text of RTF into Unicode and maps a font's character set number to a code page.
 * Decode sends code page 1252 straight to DecodeWindows1252 and asks DecoderFor for a converter
 * for other numbers; DecoderFor builds it on first use and keeps it in decoders_. A code page
 * without a usable converter takes the 1252 path as well.
 */
#include "platform/richtext/RtfCodePages.h"
#include "platform/rtl/TextFile.h"
#include <QByteArray>

namespace qor {
namespace {

struct CharsetCodePage {
    int charset;
    int codePage;
};

constexpr CharsetCodePage kCharsets[] = {
    {0, 1252}, {77, 10000}, {128, 932}, {129, 949}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
    {255, 437}};

const char* ConverterName(int codePage) {
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

}  // namespace

int RtfCodePages::CodePageOfCharset(int charset) {
    for (const CharsetCodePage& entry : kCharsets)
        if (entry.charset == charset) return entry.codePage;
    return 0;
}

QStringDecoder* RtfCodePages::DecoderFor(int codePage) {
    const auto found = decoders_.find(codePage);
    // A failure is remembered too: the invalid decoder stays in the map, so an unsupported code
    // page is tried once and gives null from then on. Adding entries to a std::map moves no
    // others, so pointers handed out earlier stay good.
    if (found != decoders_.end()) return found->second.isValid() ? &found->second : nullptr;
    const char* name = ConverterName(codePage);
    QStringDecoder& decoder =
        decoders_[codePage] = name ? QStringDecoder(name, QStringConverter::Flag::Stateless)
                                   : QStringDecoder();
    return decoder.isValid() ? &decoder : nullptr;
}

QString RtfCodePages::Decode(int codePage, QByteArrayView bytes) {
    if (codePage != kWindows1252)
        if (QStringDecoder* decoder = DecoderFor(codePage)) return decoder->decode(bytes);
    return DecodeWindows1252(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

}  // namespace qor
