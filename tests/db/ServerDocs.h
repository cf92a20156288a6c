#pragma once
// What docs/server.md tells the administrator to run, read from the docs themselves, so that the
// tests run what an administrator would and the docs cannot drift from what the tests prove.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qor::db::test {

// The statements of docs/server.md for the administrator, once the IDs are used up: the listing of
// the highest IDs in use, then the statement that puts the counter back.
inline QStringList UsedUpStatements()
{
    QFile docs(QStringLiteral(QOR_TEST_DATA "/../docs/server.md"));
    if (!docs.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(docs.readAll());
    const qsizetype from = text.indexOf(QLatin1String("## When the IDs are used up"));
    const QString section = text.mid(from, text.indexOf(QLatin1String("\n## "), from + 1) - from);
    QStringList blocks;
    static const QRegularExpression sql(QStringLiteral("```sql\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    for (auto match = sql.globalMatch(section); match.hasNext();)
        blocks << match.next().captured(1);
    return blocks;
}

}  // namespace qor::db::test
