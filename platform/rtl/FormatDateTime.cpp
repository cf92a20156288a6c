// FormatDateTime's mask language, with the classic rules: letters are read without regard to
// case, a run of one letter is one token, "m" right after an hour token means minutes, the
// am/pm markers switch the hours to the 12-hour clock and keep the mask's own letter case.
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Nested forms (ddddd, c, t) may name other nested forms only this deep.
constexpr int MaxNesting = 2;

bool StartsWithNoCase(QStringView text, qsizetype at, QLatin1StringView what) {
    return text.mid(at).startsWith(what, Qt::CaseInsensitive);
}

// Decodes the value once, then reads a mask token by token into one output string. The nested
// forms call Append again with a fresh Section, so the 12-hour flag and the last letter belong to
// one mask, while the output and the nesting depth are shared by all of them.
class DateTimeWriter {
public:
    explicit DateTimeWriter(TDateTime value) : value_(value) {
        DecodeDate(value, year_, month_, day_);
        DecodeTime(value, hour_, minute_, second_, msec_);
    }

    QString Result() const { return out_; }

    void Append(QStringView format) {
        // The caller's mask runs at depth 0 and a form it names at depth 1; a form named inside
        // that one writes nothing. This ends the recursion when a settings mask names itself, such
        // as a ShortDateFormat holding "c".
        if (nesting_ >= MaxNesting) return;
        ++nesting_;
        // The loop ends because each branch of AppendToken moves the position on by at least one
        // character; a new token kind must do the same.
        Section section{format};
        while (section.at < format.size()) AppendToken(section);
        --nesting_;
    }

private:
    // The state of one mask being read; nested masks get their own.
    struct Section {
        QStringView format;
        qsizetype at = 0;
        // Upper-case form of the last letter token, with minutes stored as N. Separators and
        // quoted text leave it alone.
        QChar lastLetter = ' ';
        bool twelveHourClock = false;
    };

    // The length of the run of the character at the current place (same letter case).
    int TakeRun(Section& s) {
        const QChar starter = s.format[s.at];
        int count = 0;
        while (s.at < s.format.size() && s.format[s.at] == starter) {
            ++s.at;
            ++count;
        }
        return count;
    }

    // The width is a minimum and cuts nothing off: 5 with two digits gives "05", 12 with one digit
    // stays "12".
    void AppendNumber(int number, int minDigits) { out_ += QString::number(number).rightJustified(minDigits, '0'); }

    void AppendToken(Section& s) {
        const QChar starter = s.format[s.at];
        QChar token = starter.toUpper();
        if (token >= 'A' && token <= 'Z' && starter.unicode() < 128) {
            // In "h:mm" the colon does not reset lastLetter, so the m run still counts as minutes.
            // N is then remembered instead of H, so a further m run means the month again.
            if (token == 'M' && s.lastLetter == 'H') token = 'N';
            s.lastLetter = token;
        }
        switch (token.unicode()) {
        case 'Y': AppendYear(TakeRun(s)); break;
        case 'M': AppendMonth(TakeRun(s)); break;
        case 'D': AppendDay(TakeRun(s)); break;
        case 'H': AppendHour(s, TakeRun(s)); break;
        case 'N': AppendNumber(minute_, std::min(TakeRun(s), 2)); break;
        case 'S': AppendNumber(second_, std::min(TakeRun(s), 2)); break;
        case 'Z': AppendNumber(msec_, std::min(TakeRun(s), 3)); break;
        case 'T': AppendTimeForm(TakeRun(s)); break;
        case 'C': TakeRun(s); AppendDefaultForm(); break;
        case 'A': AppendMarker(s); break;
        case '/': ++s.at; AppendSeparator(FormatSettings().DateSeparator); break;
        case ':': ++s.at; AppendSeparator(FormatSettings().TimeSeparator); break;
        case '"':
        case '\'': AppendQuoted(s); break;
        default: out_ += starter; ++s.at; break;
        }
    }

    void AppendYear(int count) {
        // One or two letters give the year within its century, 2007 as "07"; three or more give
        // four digits.
        if (count <= 2) AppendNumber(year_ % 100, 2);
        else AppendNumber(year_, 4);
    }

    void AppendMonth(int count) {
        const TFormatSettings& settings = FormatSettings();
        if (count <= 2) AppendNumber(month_, count);
        else if (count == 3) out_ += settings.ShortMonthNames[static_cast<size_t>(month_ - 1)];
        else out_ += settings.LongMonthNames[static_cast<size_t>(month_ - 1)];
    }

    void AppendDay(int count) {
        const TFormatSettings& settings = FormatSettings();
        // DayOfWeek counts from 1 and the name tables start with Sunday at index 0, hence the
        // subtraction.
        const auto weekday = static_cast<size_t>(DayOfWeek(value_) - 1);
        switch (count) {
        case 1:
        case 2: AppendNumber(day_, count); break;
        case 3: out_ += settings.ShortDayNames[weekday]; break;
        case 4: out_ += settings.LongDayNames[weekday]; break;
        case 5: Append(settings.ShortDateFormat); break;
        default: Append(settings.LongDateFormat); break;
        }
    }

    // An hour is on the 12-hour clock when the next unquoted "a" of the mask, before any
    // further hour, starts an am/pm marker.
    static bool MarkerFollows(const Section& s) {
        QChar quote;
        // The hour run is already consumed when this scan starts; otherwise its own h would end
        // the search at once. The first unquoted "a" decides, whether or not it begins a marker.
        for (qsizetype i = s.at; i < s.format.size(); ++i) {
            const QChar c = s.format[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == 'h' || c == 'H') {
                return false;
            } else if (c == 'a' || c == 'A') {
                return StartsWithNoCase(s.format, i, QLatin1StringView("am/pm"))
                    || StartsWithNoCase(s.format, i, QLatin1StringView("a/p"))
                    || StartsWithNoCase(s.format, i, QLatin1StringView("ampm"));
            }
        }
        return false;
    }

    void AppendHour(Section& s, int count) {
        // The flag stays set for the rest of this mask, so later hours follow the 12-hour clock
        // too, even with no marker after them.
        if (MarkerFollows(s)) s.twelveHourClock = true;
        int hour = hour_;
        if (s.twelveHourClock) {
            // Hour 0 shows as 12 and 13 as 1, while 12 stays 12.
            if (hour == 0) hour = 12;
            else if (hour > 12) hour -= 12;
        }
        AppendNumber(hour, std::min(count, 2));
    }

    void AppendTimeForm(int count) {
        const TFormatSettings& settings = FormatSettings();
        Append(count == 1 ? settings.ShortTimeFormat : settings.LongTimeFormat);
    }

    void AppendDefaultForm() {
        Append(FormatSettings().ShortDateFormat);
        // At midnight the date stands alone. Milliseconds do not count, so half a second past
        // midnight also shows only the date.
        if (hour_ != 0 || minute_ != 0 || second_ != 0) {
            out_ += ' ';
            Append(FormatSettings().LongTimeFormat);
        }
    }

    // am/pm and a/p copy the mask's own letters; ampm writes the settings' texts.
    void AppendMarker(Section& s) {
        const bool afternoon = hour_ >= 12;
        if (StartsWithNoCase(s.format, s.at, QLatin1StringView("am/pm"))) {
            // The offset skips "am/" in the mask: "AM/PM" at 15:00 copies "PM", and "am/pm" copies
            // "pm".
            out_ += s.format.mid(s.at + (afternoon ? 3 : 0), 2);
            s.at += 5;
            s.twelveHourClock = true;
        } else if (StartsWithNoCase(s.format, s.at, QLatin1StringView("a/p"))) {
            out_ += s.format.mid(s.at + (afternoon ? 2 : 0), 1);
            s.at += 3;
            s.twelveHourClock = true;
        } else if (StartsWithNoCase(s.format, s.at, QLatin1StringView("ampm"))) {
            out_ += afternoon ? FormatSettings().TimePMString : FormatSettings().TimeAMString;
            s.at += 4;
            s.twelveHourClock = true;
        } else {
            // An "a" that starts no marker is copied as plain text.
            out_ += s.format[s.at++];
        }
    }

    void AppendSeparator(QChar separator) {
        // A null separator in the settings drops the character from the output.
        if (!separator.isNull()) out_ += separator;
    }

    void AppendQuoted(Section& s) {
        const QChar quote = s.format[s.at];
        const qsizetype close = s.format.indexOf(quote, s.at + 1);
        // An unclosed quote takes in the rest of the mask; a closed one is stepped over together
        // with its closing mark.
        const qsizetype end = close < 0 ? s.format.size() : close;
        out_ += s.format.mid(s.at + 1, end - s.at - 1);
        s.at = close < 0 ? end : end + 1;
    }

    TDateTime value_ = 0;
    int year_ = 0, month_ = 0, day_ = 0;
    int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
    int nesting_ = 0;
    QString out_;
};

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value) {
    DateTimeWriter writer(value);
    // An empty mask means the default form, the short date plus the time unless it is midnight.
    writer.Append(format.isEmpty() ? QStringLiteral("c") : format);
    return writer.Result();
}
