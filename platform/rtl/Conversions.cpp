// Number and date conversions between values and text, with the pinned format settings.
#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Both the significant digits asked of DecimalFromDouble and the longest integer part written in
// fixed form. A double holds 15 decimal digits dependably; further digits would show binary noise,
// as in 0.30000000000000004 for 0.1 + 0.2.
constexpr int GeneralPrecision = 15;

QString NotValid(const QString& text, const char* what) {
    return QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what));
}

// The digits of the general form: fixed where the integer part fits the precision and the
// value is not tiny, else d.dddE[-]x.
QString GeneralText(const qor::DecimalDigits& value) {
    // A zero returns before the sign is looked at, so it never gets a minus.
    if (value.IsZero()) return QStringLiteral("0");
    const QChar point = FormatSettings().DecimalSeparator;
    const QString digits = QString::fromLatin1(value.digits.c_str());
    QString text = value.negative ? QStringLiteral("-") : QString();
    // The value is 0.<digits> * 10^exponent, so digits "125" with exponent 2 are 12.5. Exponent 16
    // is the first in E form (10^15 gives "1E15"). At the small end 0.0001 has exponent -3 and
    // stays fixed, while 0.00001 has -4 and becomes "1E-5".
    if (value.exponent > GeneralPrecision || value.exponent < -3) {
        text += digits.left(1);
        if (digits.size() > 1) text += point + digits.mid(1);
        // One less than the stored exponent, because the first digit now stands before the point.
        return text + 'E' + QString::number(value.exponent - 1);
    }
    // Digits "125" with exponent -1 give "0.0125"; with exponent 0 no zeros are put in and the
    // text is "0.125".
    if (value.exponent <= 0) return text + '0' + point + QString(-value.exponent, '0') + digits;
    // Zeros fill the integer part when there are fewer digits than places: "12" with exponent 4
    // becomes "1200".
    text += digits.left(value.exponent).leftJustified(value.exponent, '0');
    if (digits.size() > value.exponent) text += point + digits.mid(value.exponent);
    return text;
}

// A cursor over text being parsed; blanks before each item are skipped.
class TextScanner {
public:
    explicit TextScanner(const QString& text) : text_(text) {}

    void SkipBlanks() {
        while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
    }
    // Moves past blanks before it looks, so blanks at the end of a text are accepted.
    bool AtEnd() {
        SkipBlanks();
        return at_ >= text_.size();
    }
    // Takes the character only on a match. After a mismatch the cursor has passed the blanks at
    // most, so the caller can try another item at the same place.
    bool Char(QChar c) {
        SkipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Word(const QString& word) {
        SkipBlanks();
        // An empty word is refused because each text starts with it: an empty AM text in the
        // settings would otherwise match any time.
        if (word.isEmpty() || !QStringView(text_).mid(at_).startsWith(word, Qt::CaseInsensitive)) return false;
        at_ += word.size();
        return true;
    }
    // Up to nine digits; `length` tells how many were written (a year of one or two digits
    // falls in the two-digit-year window).
    bool Number(int& value, int& length) {
        SkipBlanks();
        value = 0;
        length = 0;
        // isDigit also accepts the digits of other scripts, for which subtracting '0' would give
        // nonsense; the bound keeps ASCII digits only.
        while (at_ < text_.size() && text_[at_].isDigit() && text_[at_].unicode() < 128) {
            // Nine digits reach 999999999 at most, so the int cannot overflow. A tenth digit fails
            // the whole number rather than splitting it in two.
            if (++length > 9) return false;
            value = value * 10 + (text_[at_++].unicode() - '0');
        }
        return length > 0;
    }
    qsizetype Position() const { return at_; }
    void SetPosition(qsizetype at) { at_ = at; }

private:
    // A reference, not a copy: the text must outlive the scanner.
    const QString& text_;
    qsizetype at_ = 0;
};

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The first d, m or y in the short date format decides the order, in either case: "dd.mm.yyyy" is
// day first. A format with none of them counts as month first.
DateOrder ShortDateOrder() {
    for (QChar c : FormatSettings().ShortDateFormat) {
        switch (c.toUpper().unicode()) {
        case 'D': return DateOrder::DayMonthYear;
        case 'Y': return DateOrder::YearMonthDay;
        case 'M': return DateOrder::MonthDayYear;
        default: break;
        }
    }
    return DateOrder::MonthDayYear;
}

int CurrentYear() {
    int year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    return year;
}

// One or two digits name the year within the window around the current year.
int ExpandYear(int year, int length) {
    // Goes by the digits written, not the value: "0026" stays the year 26, while "26" is expanded.
    if (length > 2) return year;
    const int window = FormatSettings().TwoDigitYearCenturyWindow;
    // With 2026 as the current year and a window of 50 the base is 1976: 76 becomes 1976, while 75
    // becomes 1975, lies before the base and moves on to 2075. With a window of 0 each short year
    // stays in the current century.
    const int base = CurrentYear() - window;
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
    return year;
}

bool ScanDate(TextScanner& scanner, TDateTime& value) {
    const QChar separator = FormatSettings().DateSeparator;
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!scanner.Number(n1, l1) || !scanner.Char(separator) || !scanner.Number(n2, l2)) return false;
    const DateOrder order = ShortDateOrder();
    int year = 0, month = 0, day = 0;
    // A second separator commits the text to a third number, so "3/14/" fails rather than pass as
    // a date without a year.
    if (scanner.Char(separator)) {
        if (!scanner.Number(n3, l3)) return false;
        switch (order) {
        case DateOrder::MonthDayYear: year = ExpandYear(n3, l3); month = n1; day = n2; break;
        case DateOrder::DayMonthYear: year = ExpandYear(n3, l3); month = n2; day = n1; break;
        case DateOrder::YearMonthDay: year = ExpandYear(n1, l1); month = n2; day = n3; break;
        }
    } else {
        // Without a year the current one is taken. The year-first order then reads month before
        // day, like the month-first one.
        year = CurrentYear();
        month = order == DateOrder::DayMonthYear ? n2 : n1;
        day = order == DateOrder::DayMonthYear ? n1 : n2;
    }
    return TryEncodeDate(year, month, day, value);
}

// -1 for no marker, else the hours the marker adds (0 for AM, 12 for PM).
int ScanMarker(TextScanner& scanner) {
    const TFormatSettings& settings = FormatSettings();
    if (scanner.Word(settings.TimeAMString) || scanner.Word(QStringLiteral("AM"))) return 0;
    if (scanner.Word(settings.TimePMString) || scanner.Word(QStringLiteral("PM"))) return 12;
    return -1;
}

bool ScanTime(TextScanner& scanner, TDateTime& value) {
    const TFormatSettings& settings = FormatSettings();
    // The marker may stand before or after the time. The second look below is made only when the
    // first found none, so a text with both is left with unread characters, which the callers
    // refuse.
    int baseHour = ScanMarker(scanner);
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!scanner.Number(hour, length)) return false;
    if (scanner.Char(settings.TimeSeparator)) {
        if (!scanner.Number(minute, length)) return false;
        if (scanner.Char(settings.TimeSeparator)) {
            if (!scanner.Number(second, length)) return false;
            if (scanner.Char(settings.DecimalSeparator) && !scanner.Number(msec, length)) return false;
        }
    }
    if (baseHour < 0) baseHour = ScanMarker(scanner);
    // With a marker the hour must be 1 to 12. The remainder turns 12 into 0 before the marker's
    // hours are added: 12 AM is 0, 12 PM is 12 and 3 PM is 15.
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12) return false;
        hour = hour % 12 + baseHour;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

bool ParseInteger(const QString& text, int64_t& value) {
    const QString trimmed = text.trimmed();
    QStringView digits(trimmed);
    bool negative = false;
    // The sign comes before the base prefix, so "-$10" is -16. A second sign is refused by
    // from_chars, which takes none for an unsigned type.
    if (digits.startsWith('-') || digits.startsWith('+')) {
        negative = digits.startsWith('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith('$')) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // Refuses a sign or prefix with nothing after it. Twenty digits are as many as the largest
    // unsigned 64-bit number has in decimal.
    if (digits.isEmpty() || digits.size() > 20) return false;
    const std::string latin = digits.toLatin1().toStdString();
    uint64_t magnitude = 0;
    const auto parsed = std::from_chars(latin.data(), latin.data() + latin.size(), magnitude, base);
    // Stopping early is a failure too, so "12a" is not read as 12.
    if (parsed.ec != std::errc() || parsed.ptr != latin.data() + latin.size()) return false;
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace

QString IntToStr(int64_t value) { return QString::number(value); }

QString FloatToStr(double value) {
    // NaN and the infinities have no digits to lay out, so they are named here. TryStrToFloat does
    // not read these names back, as it wants a digit.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return GeneralText(qor::DecimalFromDouble(value, GeneralPrecision));
}

bool TryStrToInt(const QString& text, int& value) {
    int64_t wide = 0;
    if (!ParseInteger(text, wide)) return false;
    // Hexadecimal texts name the 32 bits, so $FFFFFFFF is -1 as in the classic library.
    const bool hex = text.contains('$') || text.contains(QLatin1StringView("0x"), Qt::CaseInsensitive);
    // $80000000 becomes -2147483648 this way, while $100000000 goes on to the range check and
    // fails. A hexadecimal text with a minus sign is negative by now and is checked like a decimal
    // one.
    if (hex && wide >= 0 && wide <= 0xFFFFFFFFLL) {
        value = static_cast<int>(static_cast<uint32_t>(wide));
        return true;
    }
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(wide);
    return true;
}

bool TryStrToInt64(const QString& text, int64_t& value) { return ParseInteger(text, value); }

int64_t StrToInt64(const QString& text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw EConvertError(NotValid(text, "integer value"));
    return value;
}

// The fallback stands in for a number out of range as well as for a text that is no number.
int64_t StrToInt64Def(const QString& text, int64_t fallback) {
    int64_t value = 0;
    return TryStrToInt64(text, value) ? value : fallback;
}

int StrToInt(const QString& text) {
    int value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(NotValid(text, "integer value"));
    return value;
}

int StrToIntDef(const QString& text, int fallback) {
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

// Reads the settings' decimal separator but no thousands separators; TryStrToMoney removes those
// first. The value is written only on success.
bool TryStrToFloat(const QString& text, double& value) {
    const QChar point = FormatSettings().DecimalSeparator;
    std::string latin;
    bool digitSeen = false;
    for (QChar c : text.trimmed()) {
        if (c.unicode() >= '0' && c.unicode() <= '9') digitSeen = true;
        else if (c == point) c = '.';
        else if (c == '.' || c.unicode() > 127) return false;  // only the settings' separator
        latin.push_back(static_cast<char>(c.unicode()));
    }
    // Besides the empty text this stops "inf" and "nan", which from_chars would accept.
    if (!digitSeen) return false;
    const char* first = latin.data();
    const char* last = first + latin.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    // from_chars accepts a minus of its own, so "+-5" would read as -5 once the plus is skipped. A
    // minus is allowed only as the very first character.
    if (first != last && (*first == '+' || (*first == '-' && first != latin.data()))) return false;
    double parsed = 0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& text) {
    double value = 0;
    if (!TryStrToFloat(text, value)) throw EConvertError(NotValid(text, "floating point value"));
    return value;
}

double StrToFloatDef(const QString& text, double fallback) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : fallback;
}

namespace {

// The digits of an amount as money shows it: thousands separators, when there are any, between
// every group of three digits of the integer part, and nowhere else.
bool StripThousandSeparators(QString& number) {
    const QChar separator = FormatSettings().ThousandSeparator;
    const QChar point = FormatSettings().DecimalSeparator;
    const qsizetype pointAt = number.indexOf(point);
    // Only the integer part is checked and joined. A separator after the decimal point stays in
    // the number, and TryStrToFloat then refuses it.
    const QString integerPart = pointAt < 0 ? number : number.left(pointAt);
    if (!integerPart.contains(separator)) return true;
    const QStringList groups = integerPart.split(separator);
    // The first group has one to three digits and the others exactly three: "1,234,567.89" becomes
    // "1234567.89", while "12,34" and ",123" are refused.
    if (groups.first().isEmpty() || groups.first().size() > 3) return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3) return false;
    number = groups.join(QString()) + (pointAt < 0 ? QString() : number.mid(pointAt));
    return true;
}

}  // namespace

bool TryStrToMoney(const QString& text, double& value) {
    QString number = text.trimmed();
    bool negative = false;
    if (number.startsWith('(') && number.endsWith(')')) {
        negative = true;
        number = number.mid(1, number.size() - 2).trimmed();
    }
    const auto takeSign = [&] {
        if (number.startsWith('-') || number.startsWith('+')) {
            if (number.startsWith('-')) negative = !negative;
            number = number.mid(1).trimmed();
            return true;
        }
        return false;
    };
    // One sign is taken, before the currency or after it: with "$" as the currency both "-$5" and
    // "$-5" are -5.
    const bool signedBefore = takeSign();
    const QString& currency = FormatSettings().CurrencyString;
    if (!currency.isEmpty() && number.startsWith(currency)) {
        number = number.mid(currency.size()).trimmed();
        if (!signedBefore) takeSign();
    }
    // A sign still here is a second one, as in "--5" or "-$-5". It must be stopped now, since
    // TryStrToFloat would accept it and turn the amount round.
    if (number.isEmpty() || (!number[0].isDigit() && number[0] != FormatSettings().DecimalSeparator)) return false;
    if (!StripThousandSeparators(number)) return false;
    double parsed = 0;
    if (!TryStrToFloat(number, parsed)) return false;
    value = negative ? -parsed : parsed;
    return true;
}

double StrToMoney(const QString& text) {
    double value = 0;
    if (!TryStrToMoney(text, value)) throw EConvertError(NotValid(text, "amount of money"));
    return value;
}

QString DateToStr(TDateTime value) { return FormatDateTime(QStringLiteral("ddddd"), value); }

QString TimeToStr(TDateTime value) { return FormatDateTime(QStringLiteral("tt"), value); }

QString DateTimeToStr(TDateTime value) {
    // A value with a time but no date is shown as the time alone. Zero itself has neither and goes
    // through the full format.
    if (DateOf(value) == 0 && TimeOf(value) != 0) return TimeToStr(value);
    return FormatDateTime(QString(), value);
}

bool TryStrToDate(const QString& text, TDateTime& value) {
    TextScanner scanner(text);
    TDateTime parsed = 0;
    // The whole text must be the date: one followed by a time is refused here and belongs to
    // TryStrToDateTime. Parsing into a local leaves the caller's value alone on failure.
    if (!ScanDate(scanner, parsed) || !scanner.AtEnd()) return false;
    value = parsed;
    return true;
}

TDateTime StrToDate(const QString& text) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value)) throw EConvertError(NotValid(text, "date"));
    return value;
}

TDateTime StrToDateDef(const QString& text, TDateTime fallback) {
    TDateTime value = 0;
    return TryStrToDate(text, value) ? value : fallback;
}

bool TryStrToTime(const QString& text, TDateTime& value) {
    TextScanner scanner(text);
    TDateTime parsed = 0;
    if (!ScanTime(scanner, parsed) || !scanner.AtEnd()) return false;
    value = parsed;
    return true;
}

TDateTime StrToTime(const QString& text) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value)) throw EConvertError(NotValid(text, "time"));
    return value;
}

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    TextScanner scanner(text);
    TDateTime date = 0;
    // ScanDate may have moved the cursor before failing ("10:30" gives up its 10), so the time is
    // read by a new scanner from the start of the text.
    if (!ScanDate(scanner, date)) return TryStrToTime(text, value);
    TDateTime time = 0;
    // A date alone is enough and keeps the time at 0, midnight. Anything after the date must be
    // one complete time.
    if (!scanner.AtEnd() && !(ScanTime(scanner, time) && scanner.AtEnd())) return false;
    value = qor::CombineDateTime(date, time);
    return true;
}

TDateTime StrToDateTime(const QString& text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) throw EConvertError(NotValid(text, "date and time"));
    return value;
}
