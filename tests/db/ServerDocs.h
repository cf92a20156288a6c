#pragma once
// What docs/server.md tells the administrator to run, read from the docs themselves, so that the
// tests run what an administrator would and the docs cannot drift from what the tests prove.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qor::db::test {

// The SQL blocks of the section of docs/server.md under the heading.
inline QStringList SectionStatements(const QString& heading)
{
    QFile docs(QStringLiteral(QOR_TEST_DATA "/../docs/server.md"));
    if (!docs.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(docs.readAll());
    const qsizetype from = text.indexOf(heading);
    if (from < 0)
        return {};
    const QString section = text.mid(from, text.indexOf(QLatin1String("\n## "), from + 1) - from);
    QStringList blocks;
    static const QRegularExpression sql(QStringLiteral("```sql\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    for (auto match = sql.globalMatch(section); match.hasNext();)
        blocks << match.next().captured(1);
    return blocks;
}

// The statements of docs/server.md for the administrator, once the IDs are used up: the listing of
// the highest IDs in use, then the statement that puts the counter back.
inline QStringList UsedUpStatements()
{
    return SectionStatements(QStringLiteral("## When the IDs are used up"));
}

// The statement of docs/server.md that ends a session in the way of a structure change, for the
// session of the server process pid (the docs name an example process).
inline QString EndSessionStatement(int pid)
{
    const QStringList blocks = SectionStatements(QStringLiteral("## A session in the way of a structure change"));
    if (blocks.isEmpty())
        return {};
    QString statement = blocks.front().trimmed();
    if (statement.endsWith(QLatin1Char(';')))
        statement.chop(1);
    static const QRegularExpression process(QStringLiteral("\\(\\d+\\)"));
    return statement.replace(process, QStringLiteral("(%1)").arg(pid));
}

}  // namespace qor::db::test
