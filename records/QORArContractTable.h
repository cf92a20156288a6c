#pragma once
// The at-need contract: the receivables account of a funeral sold at the time of death. A new
// contract takes the case and its dates from the funeral row it is inserted under; its charge,
// balance, payments, posting and bad-debt flags are written back from its transactions; the
// record filter shows contracts by payment and posting state, bad debt, billing type and
// sale-date range.
#include "records/Qorcontracttable.h"

class QORArContractTable : public QORContractTable {
    Q_OBJECT
    Q_PROPERTY(bool ShowBadDebt MEMBER ShowBadDebt)
    Q_PROPERTY(bool ShowUnposted MEMBER ShowUnposted)
    Q_PROPERTY(bool AutoNumber MEMBER AutoNumber)
    Q_PROPERTY(QString BillingTypeFilter MEMBER BillingTypeFilter)
public:
    explicit QORArContractTable(QObject* owner = nullptr);

    bool ShowBadDebt = true;    // the filter accepts contracts marked bad debt
    bool ShowUnposted = true;   // the filter accepts contracts that need posting
    bool AutoNumber = false;    // stored with forms only
    QString BillingTypeFilter;  // empty or "All": any billing type

    int FormEdit(const QString& caption) override;
    int FormInsert(const QString& caption) override;

    // The record filter, installed as OnFilterRecord; acts only while Filtered is on.
    void ArContractFilter(TDataSet* dataSet, bool& accept);
    bool FindContract(const QString& contractId);

    QORArXactionTable* LinkXactionTable(QORArXactionTable* xactions) override;
    // Writes the totals of all the contract's transactions into the current row and leaves it
    // in edit state; a closed transaction table is opened first.
    void CalculateTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2) override;
    void CalculateTotals(TDateTime date1, TDateTime date2) override;
    void CalculateInterest() {}
    void CalculateInterest(TDateTime, QORArXactionTable*, bool) {}

    // The funeral's case, dates and imported ID into the current contract, left in edit state.
    virtual void UpdateFromFuneral(QORTable* funeral);
    // Finds the funeral and its contract (inserting one when missing), then UpdateFrom; true
    // when the contract row already existed.
    virtual bool UpdateFromFuneral(QORTable* funeral, int funeralId);
    virtual bool UpdateFromPerson() { return false; }

protected:
    void DoAfterInsert() override;
    void DoBeforePost() override;

    // The link row's person ID and last-first-middle name; the row must be in edit or insert
    // state, nothing is posted.
    void CopyLinkPerson(QORErTable* links, const QString& idField, const QString& nameField) override;
    // By the fields' display texts.
    QString NamePlusID(const QString& nameField, const QString& idField) override;

private:
    void DefaultsFromMaster(TField* saleDate);

    // Whether the fields the filter reads were all found when this filter run began.
    bool filterFieldsPresent_ = false;
};

// The billing arrangements the at-need editor offers, ending with a blank choice.
class ArBillingTypes {
public:
    ArBillingTypes();

    TStringList Types;
};
