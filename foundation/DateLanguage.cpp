/*
 * Switches the month and day names in the shared FormatSettings to Spanish for the lifetime of an
 * object. The constructor saves the names in force, SetSpanish overwrites them, and the destructor
 * puts the saved ones back. Objects whose lifetimes overlap must end in reverse order of creation,
 * or the wrong names are restored.
 */
#include "foundation/DateLanguage.h"

#include "platform/rtl/FormatSettings.h"

namespace {

const std::array<QString, 12> kSpanishLongMonths = {
    "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio",
    "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// "Dec" rather than "Dic": printed documents have always shown it so.
const std::array<QString, 12> kSpanishShortMonths = {
    "Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dec"};
// Starts with Sunday; SetList copies slot by slot, so the order must match that of the settings.
const std::array<QString, 7> kSpanishLongDays = {
    "Domingo", "Lunes", "Martes", QString::fromUtf8("Miércoles"), "Jueves", "Viernes",
    QString::fromUtf8("Sábado")};
const std::array<QString, 7> kSpanishShortDays = {
    "Dom", "Lun", "Mar", QString::fromUtf8("Mié"), "Jue", "Vie", QString::fromUtf8("Sáb")};

}  // namespace

DateLanguage::DateLanguage() {
    const TFormatSettings& settings = FormatSettings();
    SetList(settings.LongMonthNames.data(), longMonthNames_.data(), 12);
    SetList(settings.ShortMonthNames.data(), shortMonthNames_.data(), 12);
    SetList(settings.LongDayNames.data(), longDayNames_.data(), 7);
    SetList(settings.ShortDayNames.data(), shortDayNames_.data(), 7);
}

DateLanguage::~DateLanguage() {
    // Also undoes changes other code made to these names meanwhile.
    TFormatSettings& settings = FormatSettings();
    SetList(longMonthNames_.data(), settings.LongMonthNames.data(), 12);
    SetList(shortMonthNames_.data(), settings.ShortMonthNames.data(), 12);
    SetList(longDayNames_.data(), settings.LongDayNames.data(), 7);
    SetList(shortDayNames_.data(), settings.ShortDayNames.data(), 7);
}

// Can be called repeatedly, since the saved names are taken only in the constructor.
void DateLanguage::SetSpanish() {
    TFormatSettings& settings = FormatSettings();
    SetList(kSpanishLongMonths.data(), settings.LongMonthNames.data(), 12);
    SetList(kSpanishShortMonths.data(), settings.ShortMonthNames.data(), 12);
    SetList(kSpanishLongDays.data(), settings.LongDayNames.data(), 7);
    SetList(kSpanishShortDays.data(), settings.ShortDayNames.data(), 7);
}

// Checks no bounds: both arrays must hold count entries.
void DateLanguage::SetList(const QString* source, QString* destination, int count) {
    for (int i = 0; i < count; ++i) destination[i] = source[i];
}
