#pragma once
// The preneed/at-need status filter of funerals.
enum QorPnStatus : int {
    QorAllPreneedAtneed, QorAllAtneed, QorWasPreneed, QorWasntPreneed, QorAllPreneed,
    QorUnservicedPn, QorNeitherPnAr
};
