#pragma once
// A stopwatch for developers: notes in debug.txt when it starts, on each Report and when it
// goes out of scope, each line led by the elapsed seconds.
#include "platform/rtl/TDateTime.h"
#include <QString>

class QORDebugTimer {
public:
    // An empty label notes "timer start"; an empty end text becomes label + " - done". A
    // heading is noted before the first line and again after the last.
    explicit QORDebugTimer(const QString& label = QString(), const QString& endText = QString(),
                           const QString& heading = QString());
    ~QORDebugTimer();
    QORDebugTimer(const QORDebugTimer&) = delete;
    QORDebugTimer& operator=(const QORDebugTimer&) = delete;

    double SecondsElapsed() const;
    void Report(const QString& text);
    // Reports, then starts counting again.
    void Reset(const QString& text);
    // What the last line says; for work whose outcome is known only at its end.
    void SetEndText(const QString& text) { endText_ = text; }

private:
    TDateTime startTime_ = 0;
    QString label_;
    QString endText_;
    QString heading_;
};
