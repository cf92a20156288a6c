#pragma once
// One cursor's use of a table, shared or exclusive, held until the object is destroyed.
#include <QString>
#include <functional>

namespace qor::db {

class TableUse {
public:
    TableUse(QString table, bool exclusive, std::function<void()> release)
        : table_(std::move(table)), exclusive_(exclusive), release_(std::move(release)) {}
    ~TableUse() { if (release_) release_(); }
    TableUse(const TableUse&) = delete;
    TableUse& operator=(const TableUse&) = delete;

    const QString& Table() const { return table_; }
    bool Exclusive() const { return exclusive_; }

private:
    QString table_;
    bool exclusive_ = false;
    std::function<void()> release_;
};

}  // namespace qor::db
