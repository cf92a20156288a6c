/*
 * Keeps one settings object for the whole process and hands it out by reference, so a change made
 * through it shows in later formatting until the reset assigns fresh defaults.
 */
#include "platform/rtl/FormatSettings.h"

namespace {

TFormatSettings UsEnglishSettings() {
    // Separators and masks come from the struct's own initializers; only the name tables need
    // filling.
    TFormatSettings settings;
    settings.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    settings.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
    settings.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    settings.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return settings;
}

}  // namespace

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = UsEnglishSettings();
    return settings;
}

void ResetFormatSettings() { FormatSettings() = UsEnglishSettings(); }
