#pragma once
// The address book of establishments (funeral homes, churches, cemeteries, ...). Link rows of
// a case and contracts keep copies of a place's name and city; this table refreshes them after
// a rename, moves them when two places are merged and carries an ID change into the contracts.
#include "records/NewPlaceData.h"
#include "records/QORAddressBookTable.h"
#include <QString>

class QORDBRichEdit;
class QWidget;

class QORPlacesTable : public QORAddressBookTable {
    Q_OBJECT
public:
    explicit QORPlacesTable(QObject* owner = nullptr);

    // Contract locations are refreshed by SqlPlacesUpdateContract; nothing to do here.
    void UpdateContract(QORTable*, QWidget*) {}
    // By ID when the record has one, otherwise the nearest name (then false).
    bool FindPlace(const NewPlaceData& data);
    // Moves to the nearest name; always false, since a nearest name is no match.
    bool FindPlace(const QString& name);
    // Writes the record's name and address into the current row, without posting.
    void UpdatePlace(const NewPlaceData& data);

protected:
    TField* EntryName() override { return GetFirstMiddleLast(); }
    bool MoveContracts(QORContractTable& contracts, int oldId, QWidget* log) override;
    // Only the rows of place bonds, with the place's name without prefix.
    void RefreshLinkRows(QORErTable& links, QWidget* log) override;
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
