#pragma once
// The lines of a case's at-need contract as the host's windows change them: a new line belongs
// to the contract from the start, a payment is stored as the credit it is (SettleAsPayment), and
// each line is stored or deleted together with the contract's tax lines and totals worked out
// again (CaseLineTable), and so is a change of the contract's tax settings (CaseContractTable),
// so that every window and printout of the case agrees with its lines. A line or a setting whose
// tax cannot be worked out is not stored: its post fails and says why.
#include "CaseContractTable.h"
#include "CaseLineTable.h"
#include "records/QORArXactionTable.h"
#include <QString>
#include <QStringList>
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

    // The contract's editor opens on it, and its save stores a change of the tax settings with
    // the tax and totals that follow from it, or nothing.
    QORArContractTable& Contract() { return contract_; }
    QORArXactionTable& Lines() { return lines_; }
    QString ContractNo() const;

    // The tax lines and totals worked out again and the contract posted, as after a change of
    // the contract's own tax settings. False when that did not post (the tables said why).
    bool Recalculate();
    // The totals worked out again from the stored lines and the contract posted, as after its
    // editor's save, which may have moved the lines to a new date of sale. False when that did
    // not post (the tables said why).
    bool Retotal();
    // Whether a line was stored or deleted since the lines opened.
    bool Changed() const { return changed_; }
    // How many times a line was stored since the lines opened.
    int StoredLines() const { return storedLines_; }

private:
    // Inside the line's transaction: empty when the tax lines and totals were stored.
    QString FollowLines();
    void Undone();
    // Inside the contract's transaction, before its row is written: empty when the tax lines
    // were stored and the totals are in the row.
    QString TaxOfSettings();

    // In this order, so that the lines go before the contract they follow.
    CaseContractTable contract_;
    std::unique_ptr<TDataSource> contractSource_;
    CaseLineTable lines_;
    // The tax step walks the lines: on a cursor of its own, so that the row the person worked on
    // stays the current row of the lines they see.
    QORArXactionTable taxLines_;
    QString problem_;
    // Why the tax step refused, as it handed it over, for the one refusal the person is told.
    QString taxRefusal_;
    bool changed_ = false;
    int storedLines_ = 0;
    // While the tax step stores the contract itself, its post must not set off the step again.
    bool workingOutTax_ = false;
};
