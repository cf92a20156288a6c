#pragma once
// The base of the address-book tables (places, professionals). Link rows of a case and the
// contracts keep copies of an entry's name; this base remembers the name when an edit begins,
// refreshes the link rows after a rename and carries an ID change into the contracts. What
// differs between the books is given by the derived table: its texts and files in a Kind, the
// name field, the contract field it moves and how it refreshes one entry's link rows.
#include "records/Qorbondtable.h"
#include <QString>

class QORContractTable;
class QORErTable;
class QWidget;

class QORAddressBookTable : public QORBondTable {
    Q_OBJECT
public:
    // The values one address book differs in; the texts are shown or traced as they stand.
    struct Kind {
        const char* tableFile;          // the data file opened when no table name is set
        const char* notStoredMessage;   // refuses the post of a row without a valid ID
        const char* repeatPostTrace;    // traced when the same table posts twice in a row
        const char* postTrace;          // traced before every post
        const char* linkUpdateHeading;  // shown before the link rows are read; null for none
        bool addressFieldsFirst;        // the address fields come before the name fields
        QString* lastPosted;            // the component name of the book's table that posted last
    };

    // The name when editing of the current row began; empty after every post.
    QString NameBeforeEdit;

    // Refreshes the copies in the entry's link rows, row by row, through a link table of its
    // own or the one given (which must be a QORErTable).
    void UpdateEr(QWidget* log);
    void UpdateEr(QORTable* linkTable, QWidget* log);
    // UpdateEr for every entry in the table's current order and filter.
    void UpdateAllEr(QWidget* log);
    // Gives the current entry a new ID and moves the contracts of the two contract tables with
    // it, all or nothing. The link rows stay on the old ID (see QORErTable::ChangePerson).
    void ChangeId(int newId, QORTable* table, QORTable* firstContracts, QORTable* secondContracts, QWidget* log);

protected:
    QORAddressBookTable(const Kind& kind, QObject* owner);

    // The field whose text is the entry's name as the link rows and contracts copy it.
    virtual TField* EntryName() = 0;
    // Moves the contracts of the old ID to the entry's current row; false when a move failed.
    virtual bool MoveContracts(QORContractTable& contracts, int oldId, QWidget* log) = 0;
    // Refreshes the copies in the link rows, already opened on this entry's ID alone.
    virtual void RefreshLinkRows(QORErTable& links, QWidget* log) = 0;

    void DoAfterInsert() override;
    void DoAfterPost() override;
    void DoBeforeEdit() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;

private:
    const Kind& kind_;
};
