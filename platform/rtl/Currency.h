#pragma once
// Fixed-point money: a 64-bit count of ten-thousandths. Sums are exact; conversion from
// floating point rounds half away from zero to four decimals. A double is taken by its
// shortest decimal text (1.00005 as written, not the binary value just below it), and
// products and quotients are computed exactly on that text before the one rounding.
// Results beyond the range raise EOverflow, division by zero EZeroDivide.
#include <QString>
#include <cstdint>

class Currency {
public:
    constexpr Currency() = default;
    Currency(double value);                              // rounds half away from zero
    static constexpr Currency FromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
    static Currency FromCents(int64_t cents) { return FromRaw(cents * 100); }

    constexpr int64_t Raw() const { return raw_; }
    double ToDouble() const;
    int64_t Cents() const;                               // rounded half away from zero
    Currency RoundedToCents() const;

    Currency operator-() const { return FromRaw(-raw_); }
    Currency& operator+=(Currency other) { raw_ += other.raw_; return *this; }
    Currency& operator-=(Currency other) { raw_ -= other.raw_; return *this; }
    friend Currency operator+(Currency a, Currency b) { return FromRaw(a.raw_ + b.raw_); }
    friend Currency operator-(Currency a, Currency b) { return FromRaw(a.raw_ - b.raw_); }
    friend Currency operator*(Currency a, int64_t n) { return FromRaw(a.raw_ * n); }
    friend Currency operator*(Currency a, int n) { return FromRaw(a.raw_ * n); }  // price * 2
    Currency operator*(double factor) const;             // rounds half away from zero
    Currency operator/(double divisor) const;            // rounds half away from zero
    friend auto operator<=>(Currency a, Currency b) = default;
    friend bool operator==(Currency a, Currency b) = default;

private:
    int64_t raw_ = 0;
};

// Text forms with the pinned format settings.
QString CurrToStr(Currency value);                       // shortest text, like FloatToStr
QString FormatCurr(const QString& format, Currency value);  // FormatFloat's mask language
