#pragma once
// Keeps a table's Active and Exclusive settings for one scope: whatever the scope does to them
// (close, reopen exclusively, open a closed table), they are as before when it ends, also when
// an exception ends it.
#include <QString>

class QORTable;

enum QorOpenClose { QorOpen, QorClose, QorAsIs };

class SaveActive {
public:
    SaveActive(QORTable* table, QorOpenClose mode);
    ~SaveActive();
    SaveActive(const SaveActive&) = delete;
    SaveActive& operator=(const SaveActive&) = delete;

    // Makes the table active; when it stays closed, reports "<context>: Unable to open
    // <owner>-><name>". False without a table.
    bool Open(const QString& context);

private:
    bool wasActive_ = false;
    bool wasExclusive_ = false;
    QORTable* table_ = nullptr;
};
