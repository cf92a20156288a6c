#pragma once
// SQL functions the engine gets on every handle: a LIKE that respects case (the adapter folds
// case itself for case-insensitive columns), UPPER/LOWER that know letters beyond ASCII, and
// qor_blob(text): the bytes of a Latin-1 text, the form in which BLOB values travel in Variants
// (a BLOB column reads back as such a text), e.g. "update Places set Logo = qor_blob(?)".
#include <QString>

struct sqlite3;

namespace qor::db::sqlite {
void RegisterFunctions(sqlite3* db);
// The LIKE rule on two texts: % any run, _ one character, escape before a literal % or _.
bool LikeMatches(const QString& pattern, const QString& text, QChar escape);
}  // namespace qor::db::sqlite
