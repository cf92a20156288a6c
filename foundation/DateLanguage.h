#pragma once
// Switches the month and day names of every date formatting in the process to Spanish for the
// object's lifetime, and puts back the names it found when it was made.
// Nested objects must be destroyed in the reverse order of their construction.
#include <QString>
#include <array>

class DateLanguage {
public:
    DateLanguage();
    ~DateLanguage();
    DateLanguage(const DateLanguage&) = delete;
    DateLanguage& operator=(const DateLanguage&) = delete;

    void SetSpanish();
    // Copies count texts from source to destination, the first entry first.
    void SetList(const QString* source, QString* destination, int count);

private:
    std::array<QString, 12> longMonthNames_;
    std::array<QString, 12> shortMonthNames_;
    std::array<QString, 12> longDayNames_;   // the first 7 used, Sunday first
    std::array<QString, 12> shortDayNames_;
};
