#pragma once
// The address book of the people who serve a case in a professional role (directors,
// embalmers, clergy, ...). Link rows of a case and contracts keep copies of a professional's
// name; this table refreshes them after a name change, moves them when two professionals are
// merged and carries an ID change into the contracts.
#include "records/NewProfData.h"
#include "records/Qorbondtable.h"
#include <QString>

class QORDBRichEdit;
class QWidget;

class QORProfessionalTable : public QORBondTable {
    Q_OBJECT
public:
    explicit QORProfessionalTable(QObject* owner = nullptr);

    // LastFirstMiddle when editing of the current row began; empty after every post.
    QString NameBeforeEdit;

    // Refreshes the copies (the name with its prefix) in the professional's link rows of
    // professional bonds, row by row, through a link table of its own or the one given (which
    // must be a QORErTable).
    void UpdateEr(QWidget* log);
    void UpdateEr(QORTable* linkTable, QWidget* log);
    // UpdateEr for every professional in the table's current order and filter.
    void UpdateAllEr(QWidget* log);
    // Contract directors are refreshed by SqlProfUpdateContract; nothing to do here.
    void UpdatePn(QORTable*, QWidget*) {}
    void UpdateAr(QORTable*, QWidget*) {}
    // Gives the current professional a new ID and moves the contracts of the two contract
    // tables with it, all or nothing. The link rows stay on the old ID.
    void ChangeId(int newId, QORTable* table, QORTable* firstContracts, QORTable* secondContracts, QWidget* log);
    // By ID when the record has one, else by licence, else the nearest name (then false).
    bool FindProf(const NewProfData& data);
    // Moves to the nearest LastFirstMiddle; always false. The prefix is not part of that name.
    bool FindProf(const QString& prefix, const QString& first, const QString& middle, const QString& last,
                  const QString& suffix);
    // Writes the record's names and address into the current row, without posting.
    void UpdateProf(const NewProfData& data);

protected:
    void DoAfterInsert() override;
    void DoAfterPost() override;
    void DoBeforeEdit() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
};

// Gives the professional with the old ID the new one; the rows changed, -1 on failure.
int SqlProfessionalChangeId(int newId, int oldId);
// Moves the link rows of professional bonds of the replaced professional to the kept one (both
// not 0), then refreshes the copies in the link rows of the kept professional, or of every
// professional with kept ID 0. All in one transaction: the refreshed count, or -1 with nothing
// changed.
int SqlProfUpdateEr(int keptId, int replacedId);
// The same for contract directors; the count is the at-need and preneed contracts refreshed.
int SqlProfUpdateContract(int keptId, int replacedId);
// Deletes the professionals without an ID or without any name; the number deleted, -1 on failure.
int SqlRemoveEmptyProfessionals(QWidget* log);
// Packs the table and rebuilds lost professionals, their bonds and names from the link rows.
void SqlProfFromEr(QORDBRichEdit* log);
