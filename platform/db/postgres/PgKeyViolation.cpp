#include "platform/db/postgres/PgKeyViolation.h"

#include "platform/db/postgres/PgDdl.h"

#include <QRegularExpression>

namespace qor::db::postgres {
namespace {

// The key's terms as the detail lists them ("Key (a, b)=(1, 2) already exists.").
QStringList KeyTerms(const QString& detail)
{
    static const QString head = QStringLiteral("Key (");
    const int end = detail.indexOf(QLatin1String(")=("));
    if (!detail.startsWith(head) || end < 0)
        return {};
    return SplitTerms(detail.mid(head.size(), end - head.size()));
}

// The column a key term is: a name, quoted or not, or a name under the server's casts and
// brackets ("(name)::citext"); empty for any other expression.
QString TermColumn(const QString& term)
{
    static const QRegularExpression column(QStringLiteral(R"re(^\(*"?([A-Za-z_][A-Za-z0-9_$]*)"?\)*(::[a-z ]+)?\)*$)re"));
    const auto match = column.match(term);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The field's name as the definition spells it; the row id stands for the table's
// auto-increment field, which it is on both engines.
QString FieldName(const TableDef* def, const QString& column)
{
    if (!def)
        return column;
    for (const FieldDef& field : def->fields) {
        if (field.name.compare(column, Qt::CaseInsensitive) == 0)
            return field.name;
    }
    const FieldDef* autoInc = AutoIncField(*def);
    return autoInc && column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ? autoInc->name : column;
}

}  // namespace

QString KeyViolationMessage(const QString& table, const QString& constraint, const QString& detail,
                            const TableLookup& names)
{
    const std::shared_ptr<const TableDef> def = names && !table.isEmpty() ? names(table) : nullptr;
    const QString tableName = def ? def->name : table;
    QStringList fields;
    for (const QString& term : KeyTerms(detail)) {
        const QString column = TermColumn(term);
        if (column.isEmpty() || tableName.isEmpty())
            return QStringLiteral("UNIQUE constraint failed: index '%1'").arg(constraint);
        fields << tableName + u'.' + FieldName(def.get(), column);
    }
    if (fields.isEmpty())
        return QStringLiteral("UNIQUE constraint failed: index '%1'").arg(constraint);
    return QStringLiteral("UNIQUE constraint failed: ") + fields.join(QLatin1String(", "));
}

}  // namespace qor::db::postgres
