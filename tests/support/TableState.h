#pragma once
// The table framework keeps process-wide state: the two shared connections, the debug
// switches, the name of the last table that posted and the edit start that person tables
// share. A test that makes tables holds a
// TableStateGuard so that it starts as a fresh process would and leaves nothing behind; the
// current folder (which every connect moves to the program folder) comes back too. The tables
// of the test must be gone before the guard ends.
#include <QDir>
#include <QString>

namespace qor::test {

void ResetTableState();

class TableStateGuard {
public:
    TableStateGuard() { ResetTableState(); }
    ~TableStateGuard() {
        ResetTableState();
        QDir::setCurrent(savedFolder_);
    }
    TableStateGuard(const TableStateGuard&) = delete;
    TableStateGuard& operator=(const TableStateGuard&) = delete;

private:
    QString savedFolder_ = QDir::currentPath();
};

}  // namespace qor::test
