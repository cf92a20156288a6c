/*
 * Judges a flag by its first character alone, so "Yes" and "true" read as true while "1" and "
 * True" read as false.
 */
#include "foundation/Flagtext.h"

bool ParseBool(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar first = text.at(0).toLower();
    return first == 't' || first == 'y';
}

QString ParseBool(const QString& text, const QString& trueText, const QString& falseText) {
    return FormatBool(ParseBool(text), trueText, falseText);
}

QString FormatBool(bool flag, const QString& trueText, const QString& falseText) {
    return flag ? trueText : falseText;
}
