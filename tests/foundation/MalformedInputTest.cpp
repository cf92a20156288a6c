// Texts and numbers from outside that are not what the conversions were written for: each gets
// a defined answer (and the sanitizer build sees no undefined behaviour).
#include "foundation/Amountwords.h"
#include "foundation/Qordates.h"
#include "tests/support/QtPrinters.h"
#include <gtest/gtest.h>

namespace {

TEST(MalformedInput, NumberInWordsGivesNoWordsForAnythingButDigits) {
    struct Case { QString digits; QString words; };
    const Case cases[] = {
        {"-5", ""},                              // a sign has no words
        {"-", ""},
        {"+7", ""},
        {"1.5", ""},
        {QString::fromUtf8("\u0663"), ""},       // another script's digit three
        {"7", "Seven"},
        {"007", "Seven"},
        {"12345678901234567890",
         "Twelve Quintillion Three Hundred and Forty Five Quadrillion Six Hundred and Seventy Eight "
         "Trillion Nine Hundred and One Billion Two Hundred and Thirty Four Million Five Hundred "
         "and Sixty Seven Thousand Eight Hundred and Ninety"},
        {"1" + QString(33, '0'), "One Decillion"},
        {"1" + QString(35, '0'), "One Hundred Decillion"},
        {"1" + QString(36, '0'), ""},            // past the last group word
    };
    for (const Case& c : cases) EXPECT_EQ(NumberInWords(c.digits), c.words) << c.digits.toStdString();
}

TEST(MalformedInput, ParseDateStringReadsTheYearFromPlainDigitsOnly) {
    const QString arabicIndic = QString::fromUtf8("\u0662\u0660\u0660\u0667\u0662\u0660\u0660\u0667\u0662");
    struct Case { QString text; int year; };
    const Case cases[] = {
        {"03/15/" + arabicIndic, 0},
        {"03/15/2" + arabicIndic, 2},
        {"03/15/999999999999", 999999999},       // nine digits at most
        {"03/15/99", 1999},
    };
    for (const Case& c : cases) {
        bDate date;
        ParseDateString(date, c.text);
        EXPECT_EQ(date.year, c.year) << c.text.toStdString();
        EXPECT_EQ(date.month, 3);
        EXPECT_EQ(date.day, 15);
    }
}

}  // namespace
