#pragma once
// Table and column names that go into the maintenance tools' SQL: each is looked up in the
// dictionary of the administrator connection (where the statements run) and sent as the
// dictionary spells it, quoted, so that no name from a list or a caller can change what a
// statement does.
#include <QString>
#include <optional>

namespace qor {

struct DictionaryColumn {
    QString table;   // quoted
    QString column;  // quoted
    int length = 0;  // characters of a character column
    bool unique = false;  // a unique index of the table is on this column alone
};

// The table as a quoted identifier; nothing when the dictionary lacks it or cannot be read.
std::optional<QString> DictionaryTableIdentifier(const QString& table);
// The table and one of its columns; nothing when the dictionary lacks either.
std::optional<DictionaryColumn> DictionaryColumnIdentifiers(const QString& table, const QString& column);

}  // namespace qor
