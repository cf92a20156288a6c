#include "platform/db/sqlite/SqliteDdl.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace qor::db::sqlite {
namespace {

bool IsTextType(TAdsFieldType type)
{
    return type == aftCharacter || type == aftCiCharacter || type == aftMemo;
}

const char* StorageType(TAdsFieldType type)
{
    switch (type) {
    case aftLogical:
    case aftInteger:
    case aftAutoInc: return "INTEGER";
    case aftDouble:
    case aftMoney: return "REAL";
    case aftBinary: return "BLOB";
    default: return "TEXT";
    }
}

// Splits an index key "A;B", "A+B" or "UPPER(A)+B" into its parts, keeping brackets whole.
QStringList KeyParts(const QString& expression)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (const QChar c : expression) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (depth == 0 && (c == u';' || c == u'+' || c == u',')) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current.trimmed();
    parts.removeAll(QString());
    return parts;
}

// One key part as an engine term; empty when the engine cannot order by it.
QString KeyTerm(const TableDef& table, const IndexDef& index, const QString& part)
{
    static const QRegularExpression call(QStringLiteral(R"(^(\w+)\s*\(\s*(\w+)\s*(,[^)]*)?\)$)"));
    QString function;
    QString fieldName = part;
    const QRegularExpressionMatch m = call.match(part);
    if (m.hasMatch()) {
        function = m.captured(1).toLower();
        fieldName = m.captured(2);
    }
    const FieldDef* field = table.FindField(fieldName);
    if (!field)
        return QString();
    QString term = QString::fromUtf8(QuoteIdentifier(field->name));
    if (function == QLatin1String("upper") || function == QLatin1String("ucase"))
        term = QStringLiteral("upper(%1)").arg(term);
    else if (function == QLatin1String("lower") || function == QLatin1String("lcase"))
        term = QStringLiteral("lower(%1)").arg(term);
    else if (!function.isEmpty() && function != QLatin1String("dtos") && function != QLatin1String("str")
             && function != QLatin1String("trim") && function != QLatin1String("rtrim"))
        return QString();  // a key the engine has no equal for
    if (index.caseInsensitive && IsTextType(field->type))
        term += QLatin1String(" COLLATE NOCASE");
    if (index.descending)
        term += QLatin1String(" DESC");
    return term;
}

QStringList KeyTerms(const TableDef& table, const IndexDef& index, bool* complete)
{
    QStringList terms;
    *complete = true;
    for (const QString& part : KeyParts(index.expression)) {
        const QString term = KeyTerm(table, index, part);
        if (term.isEmpty())
            *complete = false;
        else
            terms << term;
    }
    return terms;
}

bool IsTrueWord(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1")
        || t == QLatin1String(".t.") || t == QLatin1String("yes") || t == QLatin1String("y");
}

}  // namespace

QByteArray QuoteIdentifier(const QString& name)
{
    QString doubled = name;
    doubled.replace(u'"', QLatin1String("\"\""));
    return ('"' + doubled + '"').toUtf8();
}

QByteArray QuoteLiteral(const QString& text)
{
    return QuoteSqlText(text).toUtf8();
}

QByteArray DefaultLiteral(const FieldDef& field)
{
    const QString value = field.defaultValue.trimmed();
    if (value.isEmpty())
        return QByteArray();
    switch (field.type) {
    case aftLogical: return IsTrueWord(value) ? "1" : "0";
    case aftInteger:
    case aftDouble:
    case aftMoney: {
        bool ok = false;
        value.toDouble(&ok);
        return ok ? value.toLatin1() : QByteArray();
    }
    case aftDate: {
        const QDate date = QDate::fromString(value, QStringLiteral("M/d/yyyy"));
        return date.isValid() ? QuoteLiteral(date.toString(Qt::ISODate)) : QuoteLiteral(value);
    }
    case aftAutoInc:
    case aftBinary: return QByteArray();
    default: {
        QString text = field.defaultValue;
        while (text.endsWith(u' '))
            text.chop(1);  // text is kept without trailing blanks
        return QuoteLiteral(text);
    }
    }
}

QByteArray ColumnDefinition(const FieldDef& field, bool rowKey)
{
    QByteArray sql = QuoteIdentifier(field.name) + ' ' + StorageType(field.type);
    if (field.type == aftAutoInc && rowKey)
        return sql + " PRIMARY KEY AUTOINCREMENT";
    if (field.type == aftCiCharacter)
        sql += " COLLATE NOCASE";
    const QByteArray def = DefaultLiteral(field);
    if (!def.isEmpty())
        sql += " DEFAULT " + def;
    return sql;
}

QByteArray CreateTableSql(const TableDef& table, const QString& physicalName)
{
    QByteArray sql = "CREATE TABLE " + QuoteIdentifier(physicalName) + " (";
    bool haveRowKey = false;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const FieldDef& field = table.fields[i];
        const bool rowKey = field.type == aftAutoInc && !haveRowKey;
        haveRowKey = haveRowKey || rowKey;
        sql += (i ? ", " : "") + ColumnDefinition(field, rowKey);
    }
    return sql + ")";
}

QByteArray PhysicalIndexName(const QString& table, const QString& index)
{
    return QuoteIdentifier(table.toLower() + QLatin1Char('$') + index.toLower());
}

std::optional<QByteArray> CreateIndexSql(const TableDef& table, const IndexDef& index)
{
    bool complete = false;
    const QStringList terms = KeyTerms(table, index, &complete);
    if (!complete || terms.isEmpty())
        return std::nullopt;
    return QByteArray("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX "
         + PhysicalIndexName(table.name, index.name) + " ON " + QuoteIdentifier(table.name) + " ("
         + terms.join(QLatin1String(", ")).toUtf8() + ")";
}

QString IndexOrderTerms(const TableDef& table, const IndexDef& index)
{
    bool complete = false;
    return KeyTerms(table, index, &complete).join(QLatin1String(", "));
}

}  // namespace qor::db::sqlite
