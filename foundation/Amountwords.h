#pragma once
// Money amounts written out in English words: "Twelve Dollars and Thirty Four Cents".
#include "platform/rtl/Currency.h"
#include <QString>

// The sign is dropped; the amount is rounded to cents half away from zero.
QString AmountInWords(double amount);
QString AmountInWords(Currency amount);
// The words of a whole number written as decimal digits; "No" for "", "0" and "00". A text
// with anything but the digits 0 to 9, or of more than 36 digits, has no words: empty.
QString NumberInWords(const QString& digits);
