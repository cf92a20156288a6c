#pragma once
// What the table upgrades share: the status colours and a table opened on the administrator
// connection whose failure to open is written into the log in red.
#include <QColor>
#include <QString>
#include <memory>

class QORTable;
class QWidget;

namespace qor::upgrade {

inline const QColor Navy(0, 0, 128);
inline const QColor Red(255, 0, 0);

struct UpgradeOpen {
    QString indexName;
    bool exclusive = false;
};

// The table on the administrator connection, open; null after "Unable to open <name>: <why>"
// went into the log in red.
std::unique_ptr<QORTable> OpenForUpgrade(const QString& tableName, QWidget* log, const UpgradeOpen& how = {});

// Whether the stored field is fixed-width text (character or case-insensitive character) of
// that size.
bool IsTextOfSize(QORTable& table, const QString& field, int size);

}  // namespace qor::upgrade
