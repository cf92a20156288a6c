#pragma once
// SQL functions the engine gets on every handle: UPPER/LOWER that know letters beyond ASCII;
// qor_glob(pattern[, escape]): a LIKE pattern as the GLOB pattern that matches the same texts
// with case respected (the adapter's form of LIKE on columns that respect case, whose pattern
// is not a literal); and qor_blob(text): the bytes of a Latin-1 text, the form in which BLOB
// values travel in Variants (a BLOB column reads back as such a text), e.g.
// "update Places set Logo = qor_blob(?)"; and SUBSTR that measures a text to its stored length,
// NUL characters included. LIKE itself is the engine's own, which ignores ASCII
// case as case-insensitive columns do.
struct sqlite3;

namespace qor::db::sqlite {
void RegisterFunctions(sqlite3* db);
}  // namespace qor::db::sqlite
