/*
 * Turns dictionary names, index keys and defaults into the SQL text the engines are given. An
 * index expression is split into parts, each part becomes one ORDER BY term or none, and the two
 * public functions differ only in what they do when a part has no term. Derived names are folded
 * before they are measured, cut or hashed, so two spellings of one name give the same result.
 */
#include "platform/db/SchemaSql.h"
#include "platform/db/SqlDialect.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace qor::db {
namespace {

bool IsTextType(TAdsFieldType type)
{
    return type == aftCharacter || type == aftCiCharacter || type == aftMemo;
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
        // Only separators outside brackets split: "SUBSTR(A,1,3);B" gives two parts, as its commas
        // stand at depth 1.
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
    // Matches a call on one field with optional further arguments, which are dropped: "STR(Amount,
    // 10, 2)" gives the function str and the field Amount. A part that is no such call is taken
    // whole as a field name.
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
    // The functions dtos, str, trim and rtrim pass through this chain without a change, so the
    // plain column's order stands for theirs.
    if (function == QLatin1String("upper") || function == QLatin1String("ucase"))
        term = QStringLiteral("upper(%1)").arg(term);
    else if (function == QLatin1String("lower") || function == QLatin1String("lcase"))
        term = QStringLiteral("lower(%1)").arg(term);
    else if (!function.isEmpty() && function != QLatin1String("dtos") && function != QLatin1String("str")
             && function != QLatin1String("trim") && function != QLatin1String("rtrim"))
        return QString();  // a key the engine has no equal for
    // The collation has to come before DESC, as SQL accepts the two in that order only.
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
    // Goes on after a part without a term, so the caller gets the terms that can be written and
    // complete tells whether one was dropped.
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

// The first bytes of a UTF-8 name, no more than limit, never cutting a character in two.
QByteArray CutAtCharacter(const QByteArray& utf8, qsizetype limit)
{
    qsizetype end = std::min(limit, utf8.size());
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where that
    // character starts. "aé" is 61 C3 A9: a limit of 2 would split the é, and the result is "a".
    while (end > 0 && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}

}  // namespace

QString FoldedName(const QString& name)
{
    return name.toLower();
}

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

QByteArray StoredDefault(const FieldDef& field)
{
    const QString value = field.defaultValue.trimmed();
    if (value.isEmpty())
        return QByteArray();
    switch (field.type) {
    case aftLogical: return IsTrueWord(value) ? "1" : "0";
    case aftInteger:
    case aftDouble:
    case aftMoney: {
        // The conversion only tests the text; a number is written as the dictionary spells it, and
        // any other text gives no default.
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
        // Starts from the untrimmed default, so leading blanks of a text are kept.
        QString text = field.defaultValue;
        while (text.endsWith(u' '))
            text.chop(1);  // text is kept without trailing blanks
        return QuoteLiteral(text);
    }
    }
}

QString DerivedName(const QString& table, const QString& part, qsizetype limit)
{
    const QString whole = FoldedName(table) + u'$' + FoldedName(part);
    const QByteArray utf8 = whole.toUtf8();
    if (limit <= 0 || utf8.size() <= limit)
        return whole;
    // "$" and eight hex digits of the whole name's hash end the cut name.
    const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(8);
    // With a limit of 63, the cut name gets 63 - 1 - 8 = 54 bytes at most, and "$" and the hash
    // fill the other 9.
    return QString::fromUtf8(CutAtCharacter(utf8, limit - 1 - hash.size()) + '$' + hash);
}

QByteArray PhysicalIndexName(const QString& table, const QString& index, qsizetype limit)
{
    return QuoteIdentifier(DerivedName(table, index, limit));
}

std::optional<QString> IndexKeyTerms(const TableDef& table, const IndexDef& index)
{
    bool complete = false;
    const QStringList terms = KeyTerms(table, index, &complete);
    // A key with a part left out would sort differently and, if unique, refuse other rows, so
    // nothing is returned then.
    if (!complete || terms.isEmpty())
        return std::nullopt;
    return terms.join(QLatin1String(", "));
}

QString IndexOrderTerms(const TableDef& table, const IndexDef& index)
{
    // Here a partial order is still of use, so complete is ignored; the result is empty when no
    // part has a term.
    bool complete = false;
    return KeyTerms(table, index, &complete).join(QLatin1String(", "));
}

}  // namespace qor::db
