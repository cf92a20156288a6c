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

void Split(TDateTime value, QDate& date, QTime& time) {
    qint64 days = static_cast<qint64>(std::floor(value));
    qint64 ms = std::llround((value - static_cast<double>(days)) * MsPerDay);
    if (ms >= MsPerDay) { ++days; ms -= MsPerDay; }
    date = DayZero().addDays(days);
    time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

}  // namespace

QString StoredDateTime(TDateTime value, TFieldType type) {
    QDate date;
    QTime time;
    Split(value, date, time);
    switch (type) {
    case ftDate: return date.toString("yyyy-MM-dd");
    case ftTime: return time.toString("hh:mm:ss");
    default: return date.toString("yyyy-MM-dd") + " " + time.toString("hh:mm:ss");
    }
}

bool ParseStoredDateTime(const QString& text, TDateTime& value) {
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
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                         match.captured(7).leftJustified(3, '0').toInt());
        if (!time.isValid()) return false;
        days += static_cast<double>(time.msecsSinceStartOfDay()) / MsPerDay;
    }
    value = days;
    return true;
}

}  // namespace qor::db
