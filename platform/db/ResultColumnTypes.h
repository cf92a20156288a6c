#pragma once
// The field types of a query's computed columns, read from the form of their expressions, so
// that a column keeps the type of the value it shows even when the result holds no row to look
// at: a count is an integer, a sum of a money column is money, the latest of a date column is a
// date, a sum of anything else is a number.
#include "platform/db/Schema.h"
#include "platform/db/SqlDialect.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qor::db {

// A select statement in the engine's dialect, taken apart only as far as typing needs.
struct SelectShape {
    std::vector<std::vector<SqlToken>> items;  // per result column, its expression without alias
    QStringList tables;                        // tables of the from clause, in order
    QStringList qualifiers;                    // per table: its alias, or the table name
};

// Empty items when the text is not one plain select (compound statements and the like).
SelectShape ShapeOfSelect(const QString& nativeSql);

// The field a result column's expression gives, when its form tells; nullopt otherwise.
std::optional<FieldDef> FieldOfExpression(const std::vector<SqlToken>& expression, const SelectShape& shape,
                                          const TableLookup& lookup);

}  // namespace qor::db
