/*
 * Converts between TDateTime day counts and the text kept in the database. The whole part of a
 * value counts days from DayZero and the fraction is the time of day, so 2.75 is 1900-01-01
 * 18:00:00. Writing splits the value into a date and a time and places the digits by hand. Reading
 * tries the two fixed-width forms first and falls back to a regular expression for the rest. Text
 * carries whole seconds only, so milliseconds are dropped on writing though they are accepted on
 * reading.
 */
#include "platform/db/StoredDates.h"
#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace qor::db {

namespace {

const QDate& DayZero() {
    static const QDate zero(1899, 12, 30);
    return zero;
}

constexpr qint64 MsPerDay = 86400000;

// Uses floor rather than truncation so the time of day is never negative: -1.25 becomes day -2
// plus 0.75, which is 1899-12-28 18:00, and parsing that text gives -1.25 again.
void Split(TDateTime value, QDate& date, QTime& time) {
    qint64 days = static_cast<qint64>(std::floor(value));
    qint64 ms = std::llround((value - static_cast<double>(days)) * MsPerDay);
    // A fraction just below 1 can round up to a full 86400000 ms, which QTime cannot hold; it
    // becomes midnight of the next day.
    if (ms >= MsPerDay) { ++days; ms -= MsPerDay; }
    date = DayZero().addDays(days);
    time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

// Digits written straight into place: the format-string forms of QDate and QTime go through the
// locale and cost far more, on every date a table writes.
void PutDigits(char16_t* at, int value, int width) {
    // Fills from the right and pads with zeros; digits beyond width are lost, so callers must pass
    // values that fit.
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char16_t>(u'0' + value % 10);
}

// The string starts as eight colons, so only the digit pairs need writing and positions 2 and 5
// stay as separators.
QString StoredTime(const QTime& time) {
    QString text(8, u':');
    char16_t* at = reinterpret_cast<char16_t*>(text.data());
    PutDigits(at, time.hour(), 2);
    PutDigits(at + 3, time.minute(), 2);
    PutDigits(at + 6, time.second(), 2);
    return text;
}

// The value of count ASCII digits from at; -1 when one is not a digit.
int AsciiNumber(QStringView text, qsizetype at, qsizetype count) {
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The common stored forms "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss" read by hand; false for any
// other text, which then goes to the general pattern.
bool ParsePlainStoredForm(QStringView text, TDateTime& value) {
    // The length test comes first because it makes the fixed index reads below valid.
    if ((text.size() != 10 && text.size() != 19) || text[4] != u'-' || text[7] != u'-') return false;
    const int year = AsciiNumber(text, 0, 4), month = AsciiNumber(text, 5, 2), day = AsciiNumber(text, 8, 2);
    if (year < 0 || month < 0 || day < 0) return false;
    const QDate date(year, month, day);
    if (!date.isValid()) return false;
    double days = static_cast<double>(DayZero().daysTo(date));
    if (text.size() == 19) {
        if (text[10] != u' ' || text[13] != u':' || text[16] != u':') return false;
        // A non-digit gives -1 here, which QTime reports as invalid, so the parts need no check of
        // their own.
        const QTime time(AsciiNumber(text, 11, 2), AsciiNumber(text, 14, 2), AsciiNumber(text, 17, 2));
        if (!time.isValid()) return false;
        days += static_cast<double>(time.msecsSinceStartOfDay()) / MsPerDay;
    }
    value = days;
    return true;
}

}  // namespace

QString StoredDate(const QDate& date) {
    // Four digits cannot hold these years, so Qt formats them; an invalid date gives an empty
    // string.
    if (!date.isValid() || date.year() < 0 || date.year() > 9999) return date.toString("yyyy-MM-dd");
    QString text(10, u'-');
    char16_t* at = reinterpret_cast<char16_t*>(text.data());
    PutDigits(at, date.year(), 4);
    PutDigits(at + 5, date.month(), 2);
    PutDigits(at + 8, date.day(), 2);
    return text;
}

QString StoredDateTime(TDateTime value, TFieldType type) {
    QDate date;
    QTime time;
    Split(value, date, time);
    switch (type) {
    case ftDate: return StoredDate(date);
    case ftTime: return StoredTime(time);
    default: return StoredDate(date) + u' ' + StoredTime(time);
    }
}

bool ParseStoredDateTime(const QString& text, TDateTime& value) {
    if (ParsePlainStoredForm(QStringView(text).trimmed(), value)) return true;
    // Date and time are both optional in the pattern, so empty text would match; the isEmpty test
    // below rejects it.
    static const QRegularExpression form(
        R"(^(?:(\d{4})-(\d{1,2})-(\d{1,2}))?(?:[ T]?(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)");
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch() || text.trimmed().isEmpty()) return false;
    double days = 0;
    if (!match.captured(1).isEmpty()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        if (!date.isValid()) return false;
        days = static_cast<double>(DayZero().daysTo(date));
    }
    if (!match.captured(4).isEmpty()) {
        // The fraction is padded on the right to milliseconds: ".5" becomes 500 and ".05" becomes
        // 50. Missing seconds or fraction read as 0.
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                         match.captured(7).leftJustified(3, '0').toInt());
        if (!time.isValid()) return false;
        days += static_cast<double>(time.msecsSinceStartOfDay()) / MsPerDay;
    }
    value = days;
    return true;
}

}  // namespace qor::db

namespace qor::db {

QByteArray StoredDateTimeText(double value)
{
    const double days = std::floor(value);
    const qint64 ms = std::llround((value - days) * 86400000.0);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::min<qint64>(ms, 86399999)));
    if (ms == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    if (days == 0)
        return time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    return (date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"))).toLatin1();
}

}  // namespace qor::db
