#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

TwwDBDateTimePicker::TwwDBDateTimePicker(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner))
{
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
    setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (link_.Field())
            link_.Modified();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { AcceptTypedText(); });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnActiveChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] {
        if (TField* field = link_.Field()) {
            // What the box holds is written, also when it was not left yet (a post from a button
            // that takes no focus); a text kept because it is no date is refused, never written as
            // the last good date.
            TDateTime typed = 0;
            if (!ReadDate(text(), typed))
                throw EConvertError(NotADateMessage(text()));
            if (typed == 0)
                field->Clear();
            else
                field->SetAsDateTime(typed);
        }
    };
}

QString TwwDBDateTimePicker::DateText(TDateTime date)
{
    if (date == 0)
        return QString();
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return QStringLiteral("%1/%2/%3").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

namespace {

constexpr int kWindowStart = 1950;

struct TypedDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool twoDigitYear = false;
};

// "m/d/yy", "m/d/yyyy" (also with "-" or "."), "mmddyy", "mmddyyyy", the year as typed.
bool SplitDate(const QString& trimmed, TypedDate& typed)
{
    // People type a date with separators or as its digits alone, "03031940" or "030340", the way
    // the phone and social security number are typed.
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    static const QRegularExpression digitsAlone(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch match = separated.match(trimmed);
    if (!match.hasMatch())
        match = digitsAlone.match(trimmed);
    if (!match.hasMatch())
        return false;
    typed = {match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt(),
             match.captured(3).size() == 2};
    return true;
}

// Two digits name a year of the hundred from 1950.
int YearFrom1950(int twoDigits) { return twoDigits + (twoDigits >= kWindowStart % 100 ? 1900 : 2000); }

// Two digits name the latest year ending in them whose date is not after the last day.
int YearNotAfter(const TypedDate& typed, TDateTime last)
{
    int lastYear = 0, lastMonth = 0, lastDay = 0;
    DecodeDate(last, lastYear, lastMonth, lastDay);
    int year = lastYear - lastYear % 100 + typed.year;
    if (std::tie(year, typed.month, typed.day) > std::tie(lastYear, lastMonth, lastDay))
        year -= 100;
    return year;
}

bool ParseTypedDate(const QString& text, TDateTime& date, const std::function<int(const TypedDate&)>& fullYear)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        date = 0;
        return true;
    }
    TypedDate typed;
    if (!SplitDate(trimmed, typed))
        return false;
    const int year = typed.twoDigitYear ? fullYear(typed) : typed.year;
    return TryEncodeDate(year, typed.month, typed.day, date);
}

}  // namespace

bool TwwDBDateTimePicker::ParseDate(const QString& text, TDateTime& date)
{
    return ParseTypedDate(text, date, [](const TypedDate& typed) { return YearFrom1950(typed.year); });
}

bool TwwDBDateTimePicker::ParseDate(const QString& text, TDateTime& date, TDateTime notAfter)
{
    return ParseTypedDate(text, date, [notAfter](const TypedDate& typed) { return YearNotAfter(typed, notAfter); });
}

bool TwwDBDateTimePicker::ReadDate(const QString& text, TDateTime& date) const
{
    return datesInPast_ ? ParseDate(text, date, std::floor(qor::ui().Now())) : ParseDate(text, date);
}

QString TwwDBDateTimePicker::NotADateMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid date").arg(text.trimmed());
}

void TwwDBDateTimePicker::SetDate(TDateTime date)
{
    date_ = std::trunc(date);
    setText(DateText(date_));
}

bool TwwDBDateTimePicker::AcceptTypedText()
{
    TDateTime typed = 0;
    if (!ReadDate(text(), typed)) {
        // What was typed stays to be corrected; the last good date is what Date() still gives.
        // The message box takes the focus from the picker: that leaving is not told again.
        if (!std::exchange(reporting_, true)) {
            qor::ui().ShowMessage(NotADateMessage(text()));
            reporting_ = false;
        }
        return false;
    }
    const bool changed = typed != date_;
    SetDate(typed);
    if (changed && OnChange)
        OnChange(this);
    return true;
}

// The record goes into edit with the text still to be corrected, so that a post meets it instead
// of storing the record without it.
void TwwDBDateTimePicker::KeepTypedText()
{
    if (!link_.Field() || !std::as_const(link_).Modified())
        return;
    const QString typed = text();
    try {
        link_.Edit();
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
    if (text() != typed)
        setText(typed);
    link_.Modified();
}

void TwwDBDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (qor::LeavingForCancel())
        return;
    if (!AcceptTypedText()) {
        KeepTypedText();
        return;
    }
    const TDateTime typed = date_;
    qor::WriteControlChange(link_, [this, typed] {
        if (date_ != typed)
            SetDate(typed);
    });
}

void TwwDBDateTimePicker::ShowFieldValue()
{
    const TField* field = link_.Field();
    SetDate(field && !field->IsNull() ? field->AsDateTime() : 0);
}

namespace {
void RegisterTwwDBDateTimePicker() { qor::RegisterClasses<TwwDBDateTimePicker>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBDateTimePicker);
