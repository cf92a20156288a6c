#pragma once
// A civil (Gregorian) date as three numbers. All three 0 is the empty date.
#include <cstdint>

struct bDate {
    int8_t day = 0;
    uint8_t month = 0;  // 1 to 12
    int32_t year = 0;

    bool IsEmpty() const { return day == 0 && month == 0 && year == 0; }
    friend bool operator==(const bDate&, const bDate&) = default;
};
