/*
 * Rewrites one RTF group token by token so that its bytes stay below 128. The variable copied
 * marks the end of what has been dealt with, so bytes between tokens and after the last one are
 * carried over as well.
 */
#include "platform/richtext/RtfKeptPart.h"
#include "platform/richtext/RtfTokenizer.h"

namespace qor {
namespace {

void AppendEscaped(QByteArray& out, QByteArrayView bytes) {
    static const char digits[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // The byte 0xE9 becomes \'e9.
            out += "\\'";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
}

}  // namespace

QByteArray SevenBitRtf(QByteArrayView group, qsizetype offset, const QSet<qsizetype>& hexData) {
    QByteArray out;
    out.reserve(group.size());
    RtfTokenizer tokens(group);
    qsizetype copied = 0;
    for (RtfToken token = tokens.Next(); token.kind != RtfToken::End; token = tokens.Next()) {
        out += group.sliced(copied, token.start - copied);  // line ends between tokens
        const QByteArrayView source = group.sliced(token.start, tokens.Position() - token.start);
        if (token.kind == RtfToken::ControlWord && token.word == "bin") {
            // The word's own bytes were taken as source above, before TakeBinary moves the
            // tokenizer on; copied then starts behind the raw data, which is not written out as it
            // stands. The offsets in hexData count from the start of the whole input, hence offset
            // + token.start below.
            const QByteArrayView data = tokens.TakeBinary(token.hasParameter ? token.parameter : 0);
            // A blank ends the word before the digits; among hex digits it is no digit.
            if (data.isEmpty()) out += source;
            else if (hexData.contains(offset + token.start)) out += ' ' + data.toByteArray().toHex();
            else out += "\\bin0 ";
        } else if (token.kind == RtfToken::ControlSymbol && static_cast<unsigned char>(token.symbol) >= 0x80) {
            out += "\\bin0 ";
        } else {
            AppendEscaped(out, source);
        }
        copied = tokens.Position();
    }
    AppendEscaped(out, group.sliced(copied));
    return out;
}

}  // namespace qor
