#pragma once
// The Payor table: the people who pay for a contract. A payor row is made from a person row and
// keeps its PersonID; its display name and sort name are rebuilt from its own name fields at
// every post. Opening a payor table first brings an older Payor layout up to date.
#include "data/QORTable.h"

class QORPersonTable;
class QWidget;

class QORPayorTable : public QORTable {
    Q_OBJECT
public:
    explicit QORPayorTable(QObject* owner = nullptr);

    // Copies a person (found by ID when it is not 0, else the person table's current row) into
    // the current payor row, left in edit for the caller to post.
    void AddPayor(QORPersonTable* personTable, int personId);

protected:
    void DoAfterInsert() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
};

// Adds the name fields to the Payor table when they are missing, with status lines in the log.
void UpgradePayor(QWidget* log);
