// Speed of the two mask languages and the general float text, which reports and grids call
// once per cell.
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>

namespace {

void FormatDateTimeShortDate(benchmark::State& state) {
    TDateTime value = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(QStringLiteral("mm/dd/yyyy"), value));
        // Moves on one whole day, so the date text changes on each pass, from 02/29/2024 to
        // 03/01/2024, while the time stays.
        value += 1.0;
    }
}
BENCHMARK(FormatDateTimeShortDate);

void FormatDateTimeLongForm(benchmark::State& state) {
    TDateTime value = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(QStringLiteral("dddd, mmmm d, yyyy hh:nn AM/PM"), value));
        // The extra quarter day moves the hour as well: 13:05, 19:05, 01:05, 07:05, so both AM and
        // PM come up.
        value += 1.25;
    }
}
BENCHMARK(FormatDateTimeLongForm);

void FormatFloatMoneyMask(benchmark::State& state) {
    double value = -5000.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(QStringLiteral("$#,##0.00;-$#,##0.00"), value));
        // The value climbs from below zero and turns positive after about 13,500 passes, so both
        // sections of the mask can be used.
        value += 0.37;
    }
}
BENCHMARK(FormatFloatMoneyMask);

void FormatFloatScientific(benchmark::State& state) {
    double value = 1.0e-5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(QStringLiteral("0.000E+00"), value));
        // Grows by one percent up to 1.0e10, about 3,470 passes, then starts again, so the
        // exponent changes sign and the value never overflows.
        value = value > 1.0e10 ? 1.0e-5 : value * 1.01;
    }
}
BENCHMARK(FormatFloatScientific);

void FormatCurrMoneyMask(benchmark::State& state) {
    Currency value(-5000.125);
    const Currency step(0.37);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatCurr(QStringLiteral("$#,##0.00;-$#,##0.00"), value));
        value += step;
    }
}
BENCHMARK(FormatCurrMoneyMask);

void FloatToStrGeneral(benchmark::State& state) {
    // A third has no short decimal form, so the conversion has many digits to produce.
    double value = 1.0 / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStr(value));
        value += 0.001;
    }
}
BENCHMARK(FloatToStrGeneral);

}  // namespace

BENCHMARK_MAIN();
