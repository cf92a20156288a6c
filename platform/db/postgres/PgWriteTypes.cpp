#include "platform/db/postgres/PgWriteTypes.h"

#include "platform/db/postgres/PgValues.h"

#include <QRegularExpression>

namespace qor::db::postgres {
namespace {

QString Unquoted(const QString& name)
{
    if (name.startsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

// Splits a list at its commas: an item with a comma of its own (a quoted name, a text) leaves the
// lists of names and of values of unequal length, which then tie nothing.
QStringList Items(const QString& list)
{
    QStringList items = list.split(u',');
    for (QString& item : items)
        item = item.trimmed();
    return items;
}

// A parameter tied to columns of two types is left to the server, as if tied to none.
constexpr unsigned kTiedTwice = ~0u;

void Tie(std::vector<unsigned>& types, const TableDef& table, const QString& column, const QString& parameter)
{
    static const QRegularExpression number(QStringLiteral(R"(^\$(\d+)$)"));
    const QRegularExpressionMatch m = number.match(parameter);
    if (!m.hasMatch())
        return;
    const size_t at = m.captured(1).toULongLong() - 1;
    const QString name = Unquoted(column);
    unsigned type = 0;
    if (name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
        type = pgtype::Int8;
    else if (const FieldDef* field = table.FindField(name))
        type = ServerType(*field);
    if (at >= types.size() || type == 0)
        return;
    types[at] = types[at] == 0 || types[at] == type ? type : kTiedTwice;
}

}  // namespace

QString WrittenTable(const QByteArray& sql)
{
    static const QRegularExpression write(
        QStringLiteral(R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+(?:ONLY\s+)?("(?:[^"]|"")+"|[\w.]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(QString::fromUtf8(sql));
    return m.hasMatch() ? Unquoted(m.captured(1)) : QString();
}

std::vector<unsigned> TiedParameterTypes(const QByteArray& numberedSql, const TableDef& table, int count)
{
    std::vector<unsigned> types(static_cast<size_t>(std::max(count, 0)), 0);
    const QString text = QString::fromUtf8(numberedSql);
    static const QRegularExpression columnList(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+(?:"(?:[^"]|"")+"|[\w.]+)\s*\(([^()]*)\)\s*VALUES\s*\(([^()]*)\))"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = columnList.match(text); m.hasMatch()) {
        const QStringList columns = Items(m.captured(1));
        const QStringList values = Items(m.captured(2));
        for (qsizetype i = 0; columns.size() == values.size() && i < columns.size(); ++i)
            Tie(types, table, columns[i], values[i]);
    }
    // A column of its own (not another table's, nor part of an expression) set to or compared with
    // a parameter that stands alone.
    static const QRegularExpression assigned(
        QStringLiteral(R"((?:^|[,(]|\b(?:SET|WHERE|AND|OR))\s*("(?:[^"]|"")+"|[A-Za-z_]\w*)\s*=\s*(\$\d+))"
                       R"((?=\s*(?:,|\)|$|(?:FROM|WHERE|RETURNING|AND|OR)\b)))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = assigned.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Tie(types, table, m.captured(1), m.captured(2));
    }
    for (unsigned& type : types) {
        if (type == kTiedTwice)
            type = 0;
    }
    return types;
}

unsigned ServerType(const FieldDef& field)
{
    switch (field.type) {
    case aftLogical: return pgtype::Bool;
    case aftDate: return pgtype::Date;
    case aftTime: return pgtype::Time;
    case aftTimestamp: return pgtype::Timestamp;
    case aftInteger: return pgtype::Int4;
    case aftAutoInc: return pgtype::Int8;
    case aftDouble: return pgtype::Float8;
    case aftMoney: return pgtype::Numeric;
    case aftBinary: return pgtype::Bytea;
    default: return pgtype::Text;
    }
}

}  // namespace qor::db::postgres
