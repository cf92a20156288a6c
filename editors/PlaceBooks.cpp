/*
 * Turns a translation file into rows in memory and decides which rows a copy of accounts passes
 * over. The file is taken whole, so a caller holds either its rows or an error text before
 * changing anything. One list of subclasses serves both the check boxes and the skipping test,
 * which keeps the two in step.
 */
#include "editors/PlaceBooks.h"
#include <QFile>
#include <QFileInfo>

namespace qor {

std::optional<std::vector<TranslationRow>> ReadTranslationFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The translation file ") + QFileInfo(path).fileName() +
                QStringLiteral(" cannot be read: ") + file.errorString();
        return std::nullopt;
    }
    std::vector<TranslationRow> rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        QString line = QString::fromLatin1(raw);
        // Tabs at the end are kept, so a line of tabs alone still gives a row, with an empty sale
        // code.
        while (!line.isEmpty() && (line.back() == QLatin1Char('\r') || line.back() == QLatin1Char(' ')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        TranslationRow row;
        row.saleCode = fields.value(0);
        // Asking for a field past the end gives an empty text, so there are four accounts even for
        // a short line, and callers may index 0 to 3.
        for (int i = 1; i <= 4; ++i)
            row.accounts << fields.value(i);
        rows.push_back(row);
    }
    return rows;
}

const QStringList& DupeSubclasses()
{
    static const QStringList subclasses{QStringLiteral("SS"), QStringLiteral("SA"), QStringLiteral("SU"),
                                        QStringLiteral("SP"), QStringLiteral("ME"), QStringLiteral("CA"),
                                        QStringLiteral("PY"), QStringLiteral("AD"), QStringLiteral("TX"),
                                        QStringLiteral("DI"), QStringLiteral("CE")};
    return subclasses;
}

bool DupeSkipsRow(const QString& saleCode, const std::set<QString>& checkedSubclasses)
{
    // Upper case matches the list, so "ss10" is judged as "SS".
    const QString subclass = saleCode.left(2).toUpper();
    return DupeSubclasses().contains(subclass) && !checkedSubclasses.count(subclass);
}

}  // namespace qor
