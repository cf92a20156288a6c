#pragma once
// Flags as text: settings store "True" and "False", status lines name states with two texts.
#include <QString>

// True when the first character is "t" or "y" in either case; nothing is trimmed first.
bool ParseBool(const QString& text);
QString ParseBool(const QString& text, const QString& trueText, const QString& falseText);
QString FormatBool(bool flag, const QString& trueText, const QString& falseText);
