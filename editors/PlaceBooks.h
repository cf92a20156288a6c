#pragma once
// The bookkeeping transfer codes of a location apart from their page: the rows of a
// translation file, and which rows "Dupe To:" may overwrite.
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

namespace qor {

// One line of a translation file: the sale code and up to four accounts (price debit, price
// credit, cost debit, cost credit); missing accounts are empty.
struct TranslationRow {
    QString saleCode;
    QStringList accounts;
};

// Every row of a tab-separated translation file, read whole: a line (of any length, the last
// one with or without a line end) cut of trailing blanks; blank lines give no row; fields
// after the fifth are ignored. Nothing when the file cannot be read (the message names it).
std::optional<std::vector<TranslationRow>> ReadTranslationFile(const QString& path, QString& error);

// The subclasses "Dupe To:" offers, in the order their check boxes stand.
const QStringList& DupeSubclasses();
// Whether "Dupe To:" leaves the row alone: a listed subclass whose box is not checked. Rows of
// any other subclass, the "AA" total row among them, take the accounts.
bool DupeSkipsRow(const QString& saleCode, const std::set<QString>& checkedSubclasses);

}  // namespace qor
