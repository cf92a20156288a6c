#pragma once
// The preneed contract: a funeral arranged before the death, with its funding. The record
// filter shows contracts by payment state, funding type and sale-date range; the contract's
// charge, funded amount, balance and latest funding payment are written back from its
// transactions. UpgradePreneed gives the fields of older tables their present names.
#include "records/Qorcontracttable.h"

class QORPnContractTable : public QORContractTable {
    Q_OBJECT
    Q_PROPERTY(QString FundingFilter READ GetFundingFilter WRITE SetFundingFilter)
public:
    explicit QORPnContractTable(QObject* owner = nullptr);

    QString GetFundingFilter() const { return fundingFilter_; }
    // Empty or "All": any funding type. A change closes and reopens an open table so that
    // its rows are filtered again.
    void SetFundingFilter(const QString& value);

    int FormEdit(const QString& caption) override;
    int FormInsert(const QString& caption) override;

    // The record filter, installed as OnFilterRecord; acts only while Filtered is on.
    void PnContractFilter(TDataSet* dataSet, bool& accept);

    QORArXactionTable* LinkXactionTable(QORArXactionTable* xactions) override;
    // Writes the totals of all the contract's transactions into the current row and leaves it
    // in edit state; a closed transaction table is opened first.
    void CalculateTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2) override;
    void CalculateTotals(TDateTime date1, TDateTime date2) override;

    // The funeral's case and imported ID into the current contract, left in edit state.
    void UpdateFrom(QORTable* funeral) override;
    // Finds the contract by key on the current index (inserting one when missing), then
    // UpdateFrom; true when it already existed.
    bool UpdateFrom(QORTable* funeral, int key) override;
    // The professional's current row becomes the contract's director; nothing is posted.
    void SetDirector(QORTable* professionals);

protected:
    void DoAfterInsert() override;
    void DoBeforePost() override;

    // The link row's PersonID and PersonName; the row is posted when this call started the edit.
    void CopyLinkPerson(QORErTable* links, const QString& idField, const QString& nameField) override;
    // By the fields' stored texts.
    QString NamePlusID(const QString& nameField, const QString& idField) override;

private:
    QString fundingFilter_;
    // A missing balance field is reported on the first row of a filter run only.
    bool balancePresent_ = false;
    bool fundingPresent_ = false;
};

// The ways a preneed contract is funded.
class PnFundingTypes {
public:
    PnFundingTypes();

    TStringList Types;
};

// Renames the fields of an older Preneed table (Name, ContractTotal, UnfundedAmount,
// PayorName, CounselorName, CounselorID, LocationName) to their present names, keeping every
// row; the indexes on them follow. Progress and failures go into the log control.
void UpgradePreneed(QWidget* log);
