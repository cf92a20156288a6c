#pragma once
// The preneed/at-need status filter of funerals.
enum QorPnStatus {
    QorAllPreneedAtneed, QorAllAtneed, QorWasPreneed, QorWasntPreneed, QorAllPreneed,
    QorUnservicedPn, QorNeitherPnAr
};
