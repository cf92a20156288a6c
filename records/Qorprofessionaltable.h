#pragma once
// The address book of the people who serve a case in a professional role (directors,
// embalmers, clergy, ...). Link rows of a case and contracts keep copies of a professional's
// name; this table refreshes them after a name change, moves them when two professionals are
// merged and carries an ID change into the contracts.
#include "records/NewProfData.h"
#include "records/QORAddressBookTable.h"
#include <QString>

class QORDBRichEdit;
class QWidget;

class QORProfessionalTable : public QORAddressBookTable {
    Q_OBJECT
public:
    explicit QORProfessionalTable(QObject* owner = nullptr);

    // Contract directors are refreshed by SqlProfUpdateContract; nothing to do here.
    void UpdatePn(QORTable*, QWidget*) {}
    void UpdateAr(QORTable*, QWidget*) {}
    // By ID when the record has one, else by licence, else the nearest name (then false).
    bool FindProf(const NewProfData& data);
    // Moves to the nearest LastFirstMiddle; always false. The prefix is not part of that name.
    bool FindProf(const QString& prefix, const QString& first, const QString& middle, const QString& last,
                  const QString& suffix);
    // Writes the record's names and address into the current row, without posting.
    void UpdateProf(const NewProfData& data);

protected:
    TField* EntryName() override { return GetLastFirstMiddle(); }
    bool MoveContracts(QORContractTable& contracts, int oldId, QWidget* log) override;
    // Every row of a professional bond, with the name and its prefix; the link table's own
    // filter stays as it is.
    void RefreshLinkRows(QORErTable& links, QWidget* log) override;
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
