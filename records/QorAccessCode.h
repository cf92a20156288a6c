#pragma once
// The access-code routines: a scrambler that turns up to 50 characters and a key of ten
// 16-bit words into ten characters of a 64-character alphabet, the technician's code of the
// day and the stored form of a user password built on it. The alphabet, the position weights,
// the shift between picks and the date format are fixed here for good: user files and codes
// given out to technicians are only readable under the same choice.
#include "records/QorSecuritySettings.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

// The code alphabet: letters, digits, "-" and "_", all kept unchanged in an ini value.
extern const char QorCodeAlphabet[65];

// text: at most its first 50 characters count (fewer when it ends earlier); key: ten words;
// out: receives ten characters (the caller passes eleven zeroed bytes); alphabet: 64 characters.
void getCode(const char* text, const uint16_t* key, char* out, const char* alphabet);

// Six upper-case characters: the code of today for the base text, under the installation key.
QString MakeDailyCode(const QString& base);
// Ten upper-case characters: the stored form of a password, under the installation key.
QString MakePasswordDigest(const QString& password);

namespace qor {
// The text as the routines take it: one byte per character (Latin-1), cut after 50.
QByteArray CodeText(const QString& text);
// getCode over a text and a key, as a string of ten characters.
QString GetCode(const QString& text, const AccessCodeKey& key);
// The two routines under an explicit key, for tools that make codes for an installation.
QString MakeDailyCode(const QString& base, const AccessCodeKey& key);
QString MakePasswordDigest(const QString& password, const AccessCodeKey& key);
}  // namespace qor
