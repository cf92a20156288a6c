#pragma once
// Marks a table's import, copy or update as running for its lifetime. Those tools process
// pending events between records, so the host could start one again from a button: the second
// run is refused with a message instead of working on a table that is half way through.
#include <QString>

class QORTable;

class QorBulkToolRun {
public:
    QorBulkToolRun(QORTable& table, const QString& tool);
    ~QorBulkToolRun();
    QorBulkToolRun(const QorBulkToolRun&) = delete;
    QorBulkToolRun& operator=(const QorBulkToolRun&) = delete;

    bool Refused() const { return refused_; }

private:
    QORTable& table_;
    bool refused_ = false;
};
