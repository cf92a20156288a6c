#pragma once
// Settings read and written one at a time: each function opens the ini file, performs one
// operation and lets it go, so that no caller holds an ini object.
#include <QString>

// An empty value is written as an empty entry. A file that cannot be written is reported in
// a message box naming the key and the file; the call then returns normally.
void IniWriteString(const QString& file, const QString& section, const QString& key,
                    const QString& value);
QString IniReadString(const QString& file, const QString& section, const QString& key,
                      const QString& fallback);
void IniEraseKey(const QString& file, const QString& section, const QString& key);
// Stored as the general floating-point text of the value widened to double precision.
void IniWriteFloat(const QString& file, const QString& section, const QString& key, float value);
// Raises EConvertError when the stored text is not a number.
float IniReadFloat(const QString& file, const QString& section, const QString& key,
                   float fallback);
// Stored as "True" or "False"; read back by the first letter (t or y is true).
void IniWriteBool(const QString& file, const QString& section, const QString& key, bool value);
bool IniReadBool(const QString& file, const QString& section, const QString& key, bool fallback);
// One value of AdsLocal.cfg in the program folder; empty when it is missing.
QString ReadAdsLocal(const QString& section, const QString& key);
