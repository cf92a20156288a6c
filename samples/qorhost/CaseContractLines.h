#pragma once
// The lines of a case's at-need contract as the host's windows change them: a new line belongs
// to the contract from the start, a payment is stored as the credit it is (SettleAsPayment), and
// once lines have been stored or deleted the contract's tax lines and totals are worked out
// again and stored, so that every window and printout of the case agrees with its lines.
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include <QString>
#include <memory>

class TDataSource;

class CaseContractLines {
public:
    CaseContractLines();
    ~CaseContractLines();
    CaseContractLines(const CaseContractLines&) = delete;
    CaseContractLines& operator=(const CaseContractLines&) = delete;

    // The contract of the case with that number (the latest for an empty one) and its lines;
    // false when there is none or its lines did not open, with the reason in Problem().
    bool Open(const QString& caseNumber);
    QString Problem() const { return problem_; }

    QORArContractTable& Contract() { return contract_; }
    QORArXactionTable& Lines() { return lines_; }
    QString ContractNo() const;

    // When a line was stored or deleted since the last call: Recalculate.
    bool SettleChanges();
    // The tax lines and totals worked out again and the contract posted, as after a change of
    // the contract's own tax settings. False when that did not post (the tables said why).
    bool Recalculate();
    bool Changed() const { return changed_; }
    // Whether any change was settled since the lines opened.
    bool EverSettled() const { return everSettled_; }

private:
    // In this order, so that the lines go before the contract they follow.
    QORArContractTable contract_;
    std::unique_ptr<TDataSource> contractSource_;
    QORArXactionTable lines_;
    QString problem_;
    bool changed_ = false;
    bool everSettled_ = false;
};
