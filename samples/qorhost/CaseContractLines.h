#pragma once
// The lines of a case's at-need contract as the host's windows change them: a new line belongs
// to the contract from the start, a payment is stored as the credit it is (SettleAsPayment), and
// each line is stored or deleted together with the contract's tax lines and totals worked out
// again (CaseLineTable), so that every window and printout of the case agrees with its lines.
// A line whose tax cannot be worked out is not stored: its post fails and says why.
#include "CaseLineTable.h"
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

    // The tax lines and totals worked out again and the contract posted, as after a change of
    // the contract's own tax settings. False when that did not post (the tables said why).
    bool Recalculate();
    // Whether a line was stored or deleted since the lines opened.
    bool Changed() const { return changed_; }

private:
    // Inside the line's transaction: empty when the tax lines and totals were stored.
    QString FollowLines();
    void Undone();

    // In this order, so that the lines go before the contract they follow.
    QORArContractTable contract_;
    std::unique_ptr<TDataSource> contractSource_;
    CaseLineTable lines_;
    // The tax step walks the lines: on a cursor of its own, so that the row the person worked on
    // stays the current row of the lines they see.
    QORArXactionTable taxLines_;
    QString problem_;
    bool changed_ = false;
};
