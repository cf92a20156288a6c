/*
 * Writes timing notes through DebugNote, from a zero line at construction through each Report to
 * an end line at destruction, with the elapsed seconds counted from the last start or Reset.
 */
#include "foundation/QORDebugTimer.h"
#include "foundation/Qorstatus.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr double SecondsPerDay = 24.0 * 60 * 60;
}

QORDebugTimer::QORDebugTimer(const QString& label, const QString& endText,
                             const QString& heading)
    : label_(label), heading_(heading) {
    if (!heading_.isEmpty()) DebugNote(heading_);
    DebugNote(QStringLiteral("0000.000 ") +
              (label_.isEmpty() ? QStringLiteral("timer start") : label_));
    endText_ = endText.isEmpty() ? label_ + QStringLiteral(" - done") : endText;
    // Read last, so the time spent writing the opening notes is not counted.
    startTime_ = Now();
}

QORDebugTimer::~QORDebugTimer() {
    try {
        Report(endText_);
        if (!heading_.isEmpty()) DebugNote(heading_);
    } catch (...) {
        // A developer note must never take the program down.
    }
}

double QORDebugTimer::SecondsElapsed() const { return (Now() - startTime_) * SecondsPerDay; }

void QORDebugTimer::Report(const QString& text) {
    // One reading serves both the elapsed seconds and the clock time, so the two agree within a
    // note.
    const TDateTime now = Now();
    DebugNote(FormatFloat(QStringLiteral("0000.000"), (now - startTime_) * SecondsPerDay) +
              QLatin1Char(' ') + text + QLatin1Char(' ') +
              FormatDateTime(FormatSettings().LongTimeFormat, now));
}

// Closes the current interval with a note before starting the next from zero.
void QORDebugTimer::Reset(const QString& text) {
    Report(text);
    startTime_ = Now();
}
