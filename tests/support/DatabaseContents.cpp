/*
 * Turns a database into a flat list of text lines, so that two states can be compared line by
 * line. Each table gives its definition first and then its rows; next IDs and rows are read only
 * when the table exists, so one that is defined but not made adds its definition alone. The field
 * order of the definition also sets the order of the values in a row line.
 */
#include "tests/support/DatabaseContents.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

namespace qor::test {
namespace {

QString Shown(const Variant& value)
{
    return value.IsNull() ? QStringLiteral("<null>") : value.AsString();
}

QStringList DefinitionLines(db::Database& db, const db::TableDef& def, bool made)
{
    QStringList lines;
    lines << QStringLiteral("%1 made=%2 autocreate=%3")
                 .arg(def.name)
                 .arg(made)
                 .arg(db.TableProperty(def.name, db::TablePropertyAutoCreate));
    for (const db::FieldDef& field : def.fields) {
        lines << QStringLiteral("  %1 %2 %3 %4").arg(field.name).arg(field.type).arg(field.length).arg(field.decimals);
        // The counter line follows its own field's line, and only for a made table.
        if (made && field.type == aftAutoInc)
            lines << QStringLiteral("  next id %1").arg(db.NextAutoIncrement(def.name));
    }
    for (const db::IndexDef& index : def.indexes)
        lines << QStringLiteral("  index %1 %2 unique=%3 ci=%4 desc=%5")
                     .arg(index.name, index.expression)
                     .arg(index.unique)
                     .arg(index.caseInsensitive)
                     .arg(index.descending);
    return lines;
}

QStringList RowLines(db::Database& db, const db::TableDef& def)
{
    QStringList columns;
    // Columns are named in definition order rather than taken with a star, so a row line does not
    // depend on how the engine laid the table out.
    for (const db::FieldDef& field : def.fields)
        columns << db::QuoteSqlName(field.name);
    QStringList lines;
    // Without an ORDER BY, SQL promises no row order, and equal contents could give different
    // lists.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                            .arg(columns.join(QStringLiteral(", ")), db::QuoteSqlName(def.name));
    for (const auto& row : db.QueryNative(sql).rows) {
        QStringList values;
        for (const Variant& value : row)
            values << Shown(value);
        lines << QStringLiteral("  ") + values.join(QStringLiteral(" | "));
    }
    return lines;
}

}  // namespace

QStringList DatabaseContents(const QString& location)
{
    auto db = db::Database::Open(location, false);
    QStringList lines;
    for (const QString& table : db->TableNames()) {
        const auto def = db->TableDefinition(table);
        const bool made = db->TableExists(table);
        lines << DefinitionLines(*db, *def, made);
        if (made)
            lines << RowLines(*db, *def);
    }
    return lines;
}

::testing::AssertionResult SameLines(const QStringList& actual, const QStringList& expected)
{
    // Runs to the longer length: value() gives an empty string past the end, so with 3 actual and
    // 5 expected lines, index 3 compares an empty string with the fourth expected line instead of
    // reading out of range.
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (actual.value(i) != expected.value(i))
            return ::testing::AssertionFailure() << "line " << i << ": " << actual.value(i).left(300).toStdString()
                                                 << "\n expected: " << expected.value(i).left(300).toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qor::test
