/*
 * Cuts a byte view into RTF tokens in one forward pass. Next chooses by a single byte between a
 * brace, a control and a text run, and the readers it calls move the shared position_ past what
 * they take. Malformed input raises no error: it comes out as a symbol or as text.
 */
#include "platform/richtext/RtfTokenizer.h"
#include <algorithm>
#include <climits>

namespace qor {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Control words are short; a longer run of letters is read on but not kept.
constexpr qsizetype kMaxWordLength = 32;

}  // namespace

int RtfHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

RtfToken RtfTokenizer::Next() {
    // Line ends between tokens carry no meaning in RTF.
    while (position_ < rtf_.size() && (rtf_[position_] == '\r' || rtf_[position_] == '\n'))
        ++position_;
    // Taken after the skipped line ends, so that start names the token's own first byte.
    const qsizetype start = position_;
    RtfToken token;
    if (position_ < rtf_.size()) {
        const char c = rtf_[position_];
        if (c == '{' || c == '}') {
            ++position_;
            token.kind = c == '{' ? RtfToken::GroupStart : RtfToken::GroupEnd;
        } else {
            token = c == '\\' ? ReadControl() : ReadText();
        }
    }
    token.start = start;
    return token;
}

RtfToken RtfTokenizer::ReadText() {
    const qsizetype start = position_;
    while (position_ < rtf_.size()) {
        const char c = rtf_[position_];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n') break;
        ++position_;
    }
    RtfToken token;
    token.kind = RtfToken::Text;
    token.word = rtf_.sliced(start, position_ - start);
    return token;
}

RtfToken RtfTokenizer::ReadControl() {
    ++position_;  // the backslash
    RtfToken token;
    if (position_ >= rtf_.size()) return token;  // a lone backslash at the end
    const char c = rtf_[position_];
    if (!IsLetter(c)) {
        ++position_;
        if (c == '\'') {
            // "\'e9" gives 14 * 16 + 9 = 233. Without two hex digits only the apostrophe is
            // consumed, as a control symbol, and what follows it is read as the next token.
            const int high = position_ < rtf_.size() ? RtfHexValue(rtf_[position_]) : -1;
            const int low = position_ + 1 < rtf_.size() ? RtfHexValue(rtf_[position_ + 1]) : -1;
            if (high >= 0 && low >= 0) {
                position_ += 2;
                token.kind = RtfToken::HexByte;
                token.symbol = char(high * 16 + low);
                return token;
            }
        }
        token.kind = RtfToken::ControlSymbol;
        token.symbol = c;
        return token;
    }
    const qsizetype start = position_;
    while (position_ < rtf_.size() && IsLetter(rtf_[position_])) ++position_;
    token.kind = RtfToken::ControlWord;
    // position_ is already past the whole run: of 40 letters the token keeps 32, and the other 8
    // are skipped, not left over as text.
    token.word = rtf_.sliced(start, std::min(position_ - start, kMaxWordLength));
    token.parameter = ReadParameter(token.hasParameter);
    // One blank ends a control word and belongs to it.
    if (position_ < rtf_.size() && rtf_[position_] == ' ') ++position_;
    return token;
}

int RtfTokenizer::ReadParameter(bool& present) {
    // A minus counts only before a digit; in "\b-x" it stays unread and begins the text "-x".
    const bool negative = position_ + 1 < rtf_.size() && rtf_[position_] == '-' &&
                          IsDigit(rtf_[position_ + 1]);
    if (negative) ++position_;
    long long value = 0;
    present = false;
    while (position_ < rtf_.size() && IsDigit(rtf_[position_])) {
        present = true;
        // Capped at each digit, so the product fits a long long however many digits come; a
        // negative value goes no lower than -INT_MAX.
        value = std::min<long long>(value * 10 + (rtf_[position_] - '0'), INT_MAX);
        ++position_;
    }
    return int(negative ? -value : value);
}

QByteArrayView RtfTokenizer::TakeBinary(qint64 count) {
    // A negative count takes nothing, and one too large takes the rest.
    const qsizetype length = qsizetype(std::clamp<qint64>(count, 0, rtf_.size() - position_));
    const QByteArrayView data = rtf_.sliced(position_, length);
    position_ += length;
    return data;
}

}  // namespace qor
