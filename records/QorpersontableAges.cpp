// A person's age at death (or today) as calculated texts and as the integer fields Years,
// Months and Days. A row that lacks its date of birth or of death has no age: every age text
// is then empty, never an age counted from or to an empty date.
#include "records/Qorpersontable.h"
#include "foundation/Qordates.h"
#include "foundation/Qorstrings.h"
#include "foundation/Qorsystem.h"
#include "platform/db/TDateTimeField.h"

namespace {

// The date passes through text, which drops the time of day: March 5, 2024 at 14:30 becomes
// "03/05/2024", the same parts as midnight. The format given here has to be one that
// ParseDateString reads.
bDate DateParts(TDateTime value) {
    bDate parts;
    ParseDateString(parts, FormatDate(value, QStringLiteral("mm/dd/yyyy")));
    return parts;
}


// A missing or empty field counts as 0, so unrecorded hours and zero hours look alike to the age
// texts.
int IntegerOf(const TDataSet* table, const char* name) {
    const TField* field = table->FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

QString Number(int value) { return QString::number(value); }

}  // namespace

// The cast gives null for a missing field and also for one of an unrelated class, so the age
// methods treat both as absent.
TField* QORPersonTable::DateTimeField(const char* name) const {
    return qobject_cast<TDateTimeField*>(FindField(QString::fromLatin1(name)));
}

void QORPersonTable::MakeAgeStuff(TDateTime from, TDateTime to, int& years, int& months, int& days) {
    const qor::DateSpan span = DateDifference(DateParts(from), DateParts(to));
    years = span.years;
    months = span.months;
    days = span.days;
}

void QORPersonTable::MakeAgeStuff(int& years, int& months, int& days, int& hours, int& minutes) const {
    const TField* birth = DateTimeField("BirthDate");
    const TField* death = DateTimeField("DeathDate");
    // The outputs keep the caller's values here, so the caller must initialise them.
    if (!birth || !death) return;
    MakeAgeStuff(birth->IsNull() ? 0 : birth->AsDateTime(), death->IsNull() ? 0 : death->AsDateTime(), years,
                 months, days);
    hours = IntegerOf(this, "Hours");
    minutes = IntegerOf(this, "Minutes");
}

// The complete flag separates an unknown age from a real age of zero. Birth and death on one date
// give complete with 0 years, months and days, and the hours and minutes then count.
QORPersonTable::Age QORPersonTable::RowAge() const {
    Age age;
    const TField* birth = DateTimeField("BirthDate");
    const TField* death = DateTimeField("DeathDate");
    age.complete = birth && death && !birth->IsNull() && !death->IsNull();
    if (age.complete) MakeAgeStuff(age.years, age.months, age.days, age.hours, age.minutes);
    return age;
}

void QORPersonTable::AgeChange(TField*) {
    // A table without either date field keeps its stored age parts. An empty date is another case:
    // there the parts are cleared below.
    if (!DateTimeField("BirthDate") || !DateTimeField("DeathDate")) return;
    const Age age = RowAge();
    // A birth on 03/10/1950 and a death on 05/15/2020 give 70, 2 and 5.
    const std::pair<const char*, int> parts[] = {{"Years", age.years}, {"Months", age.months}, {"Days", age.days}};
    for (const auto& [name, value] : parts) {
        TField* field = FindField(QString::fromLatin1(name));
        if (!field) continue;
        // An unknown age is stored as empty, because 0 would read as a real age.
        if (age.complete) field->SetAsInteger(value);
        else field->Clear();
    }
}

void QORPersonTable::YearsGetText(TField* sender, QString& text, bool) {
    const Age age = RowAge();
    if (!age.complete || !sender) return;
    const QString name = sender->FieldName();
    if (name.compare(QLatin1String("Years"), Qt::CaseInsensitive) == 0) text = Number(age.years);
    else if (name.compare(QLatin1String("Months"), Qt::CaseInsensitive) == 0) text = Number(age.months);
    else if (name.compare(QLatin1String("Days"), Qt::CaseInsensitive) == 0) text = Number(age.days);
}

void QORPersonTable::AgeYearsGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    if (!age.complete) return;
    // Only the largest unit that is not 0 is named: 0 years, 7 months and 12 days gives the 7
    // months alone. Minutes come last and are used even when they are 0.
    if (age.years != 0) text = Pluralize(age.years, QStringLiteral("year"), QStringLiteral("years"));
    else if (age.months != 0) text = Pluralize(age.months, QStringLiteral("month"), QStringLiteral("months"));
    else if (age.days != 0) text = Pluralize(age.days, QStringLiteral("day"), QStringLiteral("days"));
    else if (age.hours != 0) text = Pluralize(age.hours, QStringLiteral("hour"), QStringLiteral("hours"));
    else text = Pluralize(age.minutes, QStringLiteral("minute"), QStringLiteral("minutes"));
}

void QORPersonTable::AgeFullGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    if (age.complete) text = AgeVerbalFull(age.years, age.months, age.days, age.hours, age.minutes);
}

// A living person's age runs to today.
void QORPersonTable::CurrentAgeGetText(TField*, QString& text, bool) {
    const TField* birth = FindField(QStringLiteral("BirthDate"));
    const TField* death = FindField(QStringLiteral("DeathDate"));
    // The DeathDate field must exist even for the living; its being empty is what makes the age
    // run to today.
    if (!birth || !death || birth->IsNull()) return;
    const TDateTime end = DateOf(death->IsNull() ? Today() : death->AsDateTime());
    int years = 0, months = 0, days = 0;
    MakeAgeStuff(birth->AsDateTime(), end, years, months, days);
    // The span is counted between dates only, so hours and minutes are passed as 0.
    text = AgeVerbalFull(years, months, days, 0, 0);
}

void QORPersonTable::Under1YearMonthsGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    if (age.complete && age.years == 0) text = Number(age.months);
}

// These are the days left over after the whole months. At 7 months and 12 days this gives 12, and
// Under1YearMonthsGetText gives 7.
void QORPersonTable::Under1YearDaysGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    if (age.complete && age.years == 0) text = Number(age.days);
}

void QORPersonTable::Under1MonthDaysGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    // At 12 days of age both this text and Under1YearDaysGetText show 12; from one month on, this
    // one is left alone.
    if (age.complete && age.years == 0 && age.months == 0) text = Number(age.days);
}

void QORPersonTable::Under1DayHoursGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    if (age.complete && age.years == 0 && age.months == 0 && age.days == 0) text = Number(age.hours);
}

void QORPersonTable::Under1DayMinutesGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    // The minutes beyond the whole hours: at 3 hours and 20 minutes this gives 20, while
    // Under1HourMinutesGetText writes nothing.
    if (age.complete && age.years == 0 && age.months == 0 && age.days == 0) text = Number(age.minutes);
}

void QORPersonTable::Under1HourMinutesGetText(TField*, QString& text, bool) {
    const Age age = RowAge();
    // An empty Hours field reads as 0 and so passes this test too.
    if (age.complete && age.years == 0 && age.months == 0 && age.days == 0 && age.hours == 0)
        text = Number(age.minutes);
}
