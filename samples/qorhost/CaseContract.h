#pragma once
// The at-need contract a case is printed and edited by. A run names its case by number, so
// that it works on the case it entered whatever other runs entered since; an empty number takes
// the latest contract (a window's menu before it entered a case).
#include "platform/rtl/TDateTime.h"
#include <QString>

class QORArContractTable;
class QORArXactionTable;

// Opens the at-need contracts on the case's contract; false when there is none.
bool OpenCaseContractRow(QORArContractTable& contracts, const QString& caseNumber);
// The same for a look at the case that never changes its number: the contracts opened on that
// number alone, so that the opening's one read finds the row (without a number, the latest case,
// as above).
bool OpenCaseContractAlone(QORArContractTable& contracts, const QString& caseNumber);

// A payment's line, or a charge's added after the contract was sold, on the contract and the
// case's statement: its date as the lines above it are dated, and its wording as the family
// entered it, "03/02/2026  Payment, thank you".
QString CaseContractPaymentLabel(QORArXactionTable& payments);

// A payment ("PY", in either letter case) settles the contract: it is stored apart from what the
// contract charges, so that it moves the balance and never the charge, with the sign it counts
// with; a payment whose "On Contract?" box is ticked is told so as its box is cleared. Typed
// negative it is a payment received, stored as typed. Typed positive, as a new amount, the person
// is asked: money received from the family is stored negative, lowering the balance; money paid
// back to the family (a refund) is stored as typed and raises it. The default answer keeps what
// the line already is: a refund as stored stays one, anything else is a payment. False when the
// person backs out of the question (Cancel, Escape, the close box): the line is then left as
// typed, not to be stored. Any other line is left as it is. The line must be in edit or insert
// state.
bool SettleAsPayment(QORArXactionTable& line);

// The contract's sales tax worked out again from its lines (new tax lines dated taxDate), and
// its totals written into its row, which is left in edit for the caller to post. False when the
// tax could not be worked out (the tables said why); the row is then as it was.
bool WorkOutCaseContractTotals(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate);
// The contract's totals worked out again from its lines as they are stored, its tax lines among
// them, and the row posted; false, said by the tables, when it did not post (it then waits in
// edit, PostFailed). For lines whose dates moved, not their amounts: their tax is still right.
bool RetotalCaseContract(QORArContractTable& contract, QORArXactionTable& lines);
// The contract's sales tax worked out again from its lines (new tax lines dated taxDate), then
// its totals, and the contract row posted. False when the tax could not be worked out (the
// tables said why; the contract row is then left as it was stored) or when the row did not post
// (it then waits in edit, PostFailed, as the tables leave a refused row).
// Says nothing itself, for callers that tell the person in their own words.
bool StoreCaseContractTotals(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate);
// StoreCaseContractTotals, and when the tax could not be worked out a message saying the totals
// were not stored. The lines are the contract's own, linked to it as its detail.
bool RecalculateCaseContract(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate);
