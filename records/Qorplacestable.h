#pragma once
// The address book of establishments (funeral homes, churches, cemeteries, ...). Link rows of
// a case and contracts keep copies of a place's name and city; this table refreshes them after
// a rename, moves them when two places are merged and carries an ID change into the contracts.
#include "records/NewPlaceData.h"
#include "records/Qorbondtable.h"
#include <QString>

class QORDBRichEdit;
class QWidget;

class QORPlacesTable : public QORBondTable {
    Q_OBJECT
public:
    explicit QORPlacesTable(QObject* owner = nullptr);

    // The name when editing of the current row began; empty after every post.
    QString NameBeforeEdit;

    // Refreshes the copies in the place's link rows of place bonds, row by row, through a link
    // table of its own or the one given (which must be a QORErTable).
    void UpdateEr(QWidget* log);
    void UpdateEr(QORTable* linkTable, QWidget* log);
    // UpdateEr for every place in the table's current order and filter.
    void UpdateAllEr(QWidget* log);
    // Contract locations are refreshed by SqlPlacesUpdateContract; nothing to do here.
    void UpdateContract(QORTable*, QWidget*) {}
    // Gives the current place a new ID and moves the contracts of the two contract tables with
    // it, all or nothing. The link rows stay on the old ID (see QORErTable::ChangePerson).
    void ChangeId(int newId, QORTable* table, QORTable* firstContracts, QORTable* secondContracts, QWidget* log);
    // By ID when the record has one, otherwise the nearest name (then false).
    bool FindPlace(const NewPlaceData& data);
    // Moves to the nearest name; always false, since a nearest name is no match.
    bool FindPlace(const QString& name);
    // Writes the record's name and address into the current row, without posting.
    void UpdatePlace(const NewPlaceData& data);

protected:
    void DoAfterInsert() override;
    void DoAfterPost() override;
    void DoBeforeEdit() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
};

// Adds the LogoImage field to a places table of an older layout.
void UpgradePlaces(QWidget* log);
// Moves the link rows of place bonds and the bookkeeping rows of the replaced place to the kept
// one (both not 0), then refreshes the copies in the link rows of the kept place, or of every
// place with kept ID 0. All in one transaction: the refreshed count, or -1 with nothing changed.
int SqlPlacesUpdateEr(int keptId, int replacedId);
// The same for contract locations; the count is the at-need and preneed contracts refreshed.
int SqlPlacesUpdateContract(int keptId, int replacedId);
// Deletes the places without an ID or a name; the number deleted, -1 on failure.
int SqlRemoveEmptyPlaces(QWidget* log);
// Packs the table and rebuilds lost places, their bonds and names from the link rows.
void SqlPlacesFromEr(QORDBRichEdit* log);
