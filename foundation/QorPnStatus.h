#pragma once
// The preneed/at-need status filter of funerals. Declared inside a gadget so that a published
// status property streams by enumerator name; the names stay global as callers use them. The
// fixed underlying type keeps a stored value in range.
#include <QObject>

class QorPnStatusEnum {
    Q_GADGET
public:
    enum QorPnStatus : int {
        QorAllPreneedAtneed, QorAllAtneed, QorWasPreneed, QorWasntPreneed, QorAllPreneed,
        QorUnservicedPn, QorNeitherPnAr
    };
    Q_ENUM(QorPnStatus)
};
using QorPnStatus = QorPnStatusEnum::QorPnStatus;
using enum QorPnStatusEnum::QorPnStatus;
