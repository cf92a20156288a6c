// FormatFloat's mask language: up to three sections (positive; negative; zero), digit
// placeholders 0 and #, the decimal point, the thousands flag ",", exponents E+ E- e+ e-
// and quoted literals. Rounding is half away from zero on the decimal digits.
#include "platform/rtl/Currency.h"
#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qor {
namespace {

constexpr int MaxFixedIntegerDigits = 18;

struct MaskToken {
    enum Kind { Placeholder, DecimalPoint, Thousands, Exponent, Literal };
    Kind kind = Literal;
    QChar symbol;           // the placeholder, or the E/e of an exponent
    QChar exponentSign;     // '+' or '-'
    int exponentDigits = 0; // zeros written after the exponent sign
    QString text;           // a literal
};

// Where each of the three sections of a mask starts and ends; quotes hide semicolons.
std::vector<QStringView> SplitSections(QStringView format) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == '"' || c == '\'') {
            const qsizetype close = format.indexOf(c, i + 1);
            i = close < 0 ? format.size() : close;
        } else if (c == ';') {
            sections.push_back(format.mid(start, i - start));
            start = i + 1;
            if (sections.size() == 3) return sections;
        }
    }
    sections.push_back(format.mid(start));
    return sections;
}

std::vector<MaskToken> Tokenize(QStringView section) {
    std::vector<MaskToken> tokens;
    bool haveExponent = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        MaskToken token;
        if (c == '#' || c == '0') {
            token.kind = MaskToken::Placeholder;
            token.symbol = c;
        } else if (c == '.') {
            token.kind = MaskToken::DecimalPoint;
        } else if (c == ',') {
            token.kind = MaskToken::Thousands;
        } else if (c == '"' || c == '\'') {
            const qsizetype close = section.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            token.text = section.mid(i + 1, end - i - 1).toString();
            i = end;
        } else if ((c == 'E' || c == 'e') && !haveExponent && i + 1 < section.size()
                   && (section[i + 1] == '+' || section[i + 1] == '-')) {
            haveExponent = true;
            token.kind = MaskToken::Exponent;
            token.symbol = c;
            token.exponentSign = section[++i];
            while (i + 1 < section.size() && section[i + 1] == '0') {
                ++token.exponentDigits;
                ++i;
            }
        } else {
            token.text = QString(c);
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// What a section asks for, gathered from its tokens.
struct SectionLayout {
    int placeholders = 0;
    int decimalIndex = -1;       // placeholders before the decimal point
    int requiredIntegers = 0;    // places left of the point shown even when zero
    int requiredDecimals = 0;    // places right of the point shown even when zero
    bool thousands = false;
    bool scientific = false;
    int Decimals() const { return placeholders - decimalIndex; }
};

SectionLayout Layout(const std::vector<MaskToken>& tokens) {
    SectionLayout layout;
    int firstZero = -1;
    int lastZero = -1;
    for (const MaskToken& token : tokens) {
        switch (token.kind) {
        case MaskToken::Placeholder:
            if (token.symbol == '0') {
                if (firstZero < 0) firstZero = layout.placeholders;
                lastZero = layout.placeholders;
            }
            ++layout.placeholders;
            break;
        case MaskToken::DecimalPoint:
            if (layout.decimalIndex < 0) layout.decimalIndex = layout.placeholders;
            break;
        case MaskToken::Thousands: layout.thousands = true; break;
        case MaskToken::Exponent: layout.scientific = true; break;
        case MaskToken::Literal: break;
        }
    }
    if (layout.decimalIndex < 0) layout.decimalIndex = layout.placeholders;
    if (firstZero >= 0 && firstZero < layout.decimalIndex) layout.requiredIntegers = layout.decimalIndex - firstZero;
    if (lastZero >= layout.decimalIndex) layout.requiredDecimals = lastZero + 1 - layout.decimalIndex;
    if (FormatSettings().ThousandSeparator.isNull()) layout.thousands = false;
    return layout;
}

// Writes one section's tokens with the rounded value's digits in their places.
class SectionWriter {
public:
    SectionWriter(const SectionLayout& layout, const DecimalDigits& value)
        : layout_(layout), value_(value) {
        if (layout.scientific) {
            shift_ = layout.decimalIndex;
            integerDigits_ = value.IsZero() ? 0 : layout.decimalIndex;
            shownExponent_ = value.IsZero() ? 0 : value.exponent - layout.decimalIndex;
        } else {
            shift_ = value.exponent;
            integerDigits_ = value.IntegerDigitCount();
        }
        const int significantDecimals = std::max(0, static_cast<int>(value.digits.size()) - shift_);
        shownDecimals_ = std::min(layout.Decimals(), std::max(layout.requiredDecimals, significantDecimals));
    }

    QString Write(const std::vector<MaskToken>& tokens, bool minus) {
        if (minus) out_ += '-';
        for (const MaskToken& token : tokens) {
            switch (token.kind) {
            case MaskToken::Placeholder: WritePlaceholder(); break;
            case MaskToken::Exponent: WriteExponent(token); break;
            case MaskToken::Literal: out_ += token.text; break;
            case MaskToken::DecimalPoint:
            case MaskToken::Thousands: break;  // placed with the digits
            }
        }
        return out_;
    }

private:
    QChar DigitAtPlace(int place) const {
        // In scientific form the mantissa's digits sit as if the exponent were `shift_`.
        const int index = shift_ - place;
        if (index < 0 || index >= static_cast<int>(value_.digits.size())) return '0';
        return QChar(value_.digits[static_cast<size_t>(index)]);
    }

    void WriteIntegerPlace(int place, QChar digit) {
        out_ += digit;
        if (layout_.thousands && place > 1 && (place - 1) % 3 == 0) out_ += FormatSettings().ThousandSeparator;
    }

    void WritePlaceholder() {
        const int index = placeholder_++;
        if (index == 0)  // digits beyond the mask's integer places go in front
            for (int place = integerDigits_; place > layout_.decimalIndex; --place)
                WriteIntegerPlace(place, DigitAtPlace(place));
        if (index < layout_.decimalIndex) {
            const int place = layout_.decimalIndex - index;
            if (place <= integerDigits_) WriteIntegerPlace(place, DigitAtPlace(place));
            else if (place <= layout_.requiredIntegers) WriteIntegerPlace(place, '0');
            return;
        }
        const int decimal = index - layout_.decimalIndex + 1;
        if (decimal == 1 && shownDecimals_ > 0) out_ += FormatSettings().DecimalSeparator;
        if (decimal <= shownDecimals_) out_ += DigitAtPlace(1 - decimal);
    }

    void WriteExponent(const MaskToken& token) {
        out_ += token.symbol;
        if (shownExponent_ < 0) out_ += '-';
        else if (token.exponentSign == '+') out_ += '+';
        out_ += QString::number(std::abs(shownExponent_)).rightJustified(token.exponentDigits, '0');
    }

    const SectionLayout& layout_;
    const DecimalDigits& value_;
    int shift_ = 0;
    int integerDigits_ = 0;
    int shownExponent_ = 0;
    int shownDecimals_ = 0;
    int placeholder_ = 0;
    QString out_;
};

void RoundForLayout(DecimalDigits& value, const SectionLayout& layout) {
    if (layout.scientific) RoundToSignificant(value, std::max(layout.placeholders, 1));
    else RoundToDecimals(value, layout.Decimals());
}

}  // namespace

bool FormatDecimal(const QString& format, const DecimalDigits& value, QString& result) {
    const std::vector<QStringView> sections = SplitSections(format);
    // A missing or empty section gives way to the first one.
    auto sectionFor = [&](size_t wanted) -> size_t {
        return wanted < sections.size() && !sections[wanted].isEmpty() ? wanted : 0;
    };
    const size_t wanted = value.IsZero() ? 2 : (value.negative ? 1 : 0);
    size_t section = sectionFor(wanted);
    std::vector<MaskToken> tokens = Tokenize(sections[section]);
    SectionLayout layout = Layout(tokens);
    DecimalDigits rounded = value;
    RoundForLayout(rounded, layout);
    if (rounded.IsZero() && wanted != 2) {
        // A value that rounds to zero is shown as zero, by the zero section and without a sign.
        section = sectionFor(2);
        tokens = Tokenize(sections[section]);
        layout = Layout(tokens);
        rounded = DecimalDigits{};
    }
    if (!layout.scientific && rounded.IntegerDigitCount() > MaxFixedIntegerDigits) return false;
    // The first section standing in for the negative one gets a minus sign, unless it shows no
    // number at all ("N/A").
    const bool minus = rounded.negative && !rounded.IsZero() && section == 0 && layout.placeholders > 0;
    result = SectionWriter(layout, rounded).Write(tokens, minus);
    return true;
}

}  // namespace qor

QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty() || !std::isfinite(value)) return FloatToStr(value);
    QString result;
    if (!qor::FormatDecimal(format, qor::DecimalFromDouble(value, 15), result)) return FloatToStr(value);
    return result;
}

QString FormatCurr(const QString& format, Currency value) {
    if (format.isEmpty()) return CurrToStr(value);
    QString result;
    qor::FormatDecimal(format, qor::DecimalFromTenThousandths(value.Raw()), result);
    return result;
}
