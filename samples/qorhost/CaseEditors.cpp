#include "CaseEditors.h"
#include "CaseContract.h"
#include "CaseContractLines.h"
#include "CaseLinesForm.h"
#include "CaseLetters.h"
#include "editors/Personeditform.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "editors/Stocklistform.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include "platform/db/TField.h"
#include "platform/db/TDataSource.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include <memory>

namespace {

QString CaseEditorResult(int modalResult) {
    return modalResult == mrOk ? QStringLiteral("closed with OK") : QStringLiteral("cancelled");
}

template <typename Book>
bool ShowCaseEditorBook(QORDBRichEdit* log, const QString& name, Book& book) {
    const int result = book.ShowModal();
    ShowText(log, QStringLiteral("%1 address book: %2").arg(name, CaseEditorResult(result)), 0);
    return true;
}

// For the log, once the contract's totals were worked out again: "; contract now $6,120.28,
// balance $4,620.28", or that they could not be stored.
QString NewTotals(bool stored, QORArContractTable& contract) {
    if (!stored) return QStringLiteral("; its totals could not be saved");
    return QStringLiteral("; contract now %1, balance %2")
        .arg(FormatCurrency(contract.FieldByName("OriginalCharge")->AsCurrency()),
             FormatCurrency(contract.FieldByName("CurrentBalance")->AsCurrency()));
}

// What the transaction editor stored: a cancel after Add Another still stored the lines before
// it, "20 lines stored by Add Another, then cancelled".
QString EditorOutcome(bool saved, const CaseContractLines& lines) {
    if (saved) return QStringLiteral("saved");
    const int stored = lines.StoredLines();
    if (stored == 0) return QStringLiteral("cancelled");
    return (stored == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(stored)) +
           QStringLiteral(" stored by Add Another, then cancelled");
}


}  // namespace

bool ShowPeopleBook(QORDBRichEdit* log) {
    TPersonEdit book;
    return ShowCaseEditorBook(log, QStringLiteral("People"), book);
}

// Their letters are written about the case, to the place or professional chosen in the list.
bool ShowPlacesBook(QORDBRichEdit* log, const QString& caseNumber) {
    CaseLetterTables letterTables;
    letterTables.Open(caseNumber);
    TPlaceEdit book;
    letterTables.Bind(*book.Letter, *book.Places);
    return ShowCaseEditorBook(log, QStringLiteral("Places"), book);
}

bool ShowProfessionalsBook(QORDBRichEdit* log, const QString& caseNumber) {
    CaseLetterTables letterTables;
    letterTables.Open(caseNumber);
    TProfessionalEdit book;
    letterTables.Bind(*book.Letter, *book.Professional);
    return ShowCaseEditorBook(log, QStringLiteral("Professionals"), book);
}

bool ShowCaseContract(QORDBRichEdit* log, const QString& caseNumber) {
    CaseContractLines lines;
    if (!lines.Open(caseNumber)) {
        if (!lines.Contract().Active()) {
            ShowText(log, QStringLiteral("The contract table did not open"), 0);
            return false;
        }
        ShowText(log, lines.Problem(), 0);
        return caseNumber.isEmpty();
    }
    QORArContractTable& contracts = lines.Contract();
    const QString number = lines.ContractNo();
    const bool saved = contracts.FormEdit(QStringLiteral("At-Need Contract %1").arg(number)) == mrOk;
    // A cancelled editor leaves the row as it was. A saved one stored any change of the tax
    // settings with its tax and totals; a new date of sale may have moved lines since.
    if (contracts.State() == dsEdit || contracts.State() == dsInsert) contracts.Cancel();
    const QString totals = saved ? NewTotals(lines.Retotal(), contracts) : QString();
    ShowText(log, QStringLiteral("At-need contract %1 editor: %2%3")
                      .arg(number, saved ? QStringLiteral("saved") : QStringLiteral("cancelled"), totals),
             0);
    return true;
}

bool ShowCaseTransaction(QORDBRichEdit* log, const QString& caseNumber, bool addOne) {
    CaseContractLines lines;
    if (!lines.Open(caseNumber)) {
        ShowText(log, lines.Problem(), 0);
        return false;
    }
    const QString number = lines.ContractNo();
    if (!addOne && !lines.Lines().NoRecords()) {
        // Each line is stored with its tax and the contract's totals, or not at all.
        CaseLinesForm list(lines);
        list.ShowModal();
        const QString result = lines.Changed() ? QStringLiteral("changed") + NewTotals(true, lines.Contract())
                                               : QStringLiteral("unchanged");
        ShowText(log, QStringLiteral("Transactions of contract %1: %2").arg(number, result), 0);
        return true;
    }
    // The editor's modal result, not whether it ran: a cancelled editor saved nothing, though
    // lines that Add Another stored before it stay, and count.
    const bool saved = lines.Lines().FormInsert(QString()) == mrOk;
    if (lines.Lines().IsPostable()) lines.Lines().Cancel();
    const QString totals = lines.Changed() ? NewTotals(true, lines.Contract()) : QString();
    ShowText(log, QStringLiteral("Transaction of contract %1: %2%3").arg(number, EditorOutcome(saved, lines), totals), 0);
    return true;
}

bool ShowStockList(QORDBRichEdit* log) {
    TStockList stock;
    ShowText(log, QStringLiteral("Stock list: ") + CaseEditorResult(stock.ShowModal()), 0);
    return true;
}

bool ShowCaseEditors(QORDBRichEdit* log, const QString& caseNumber) {
    return ShowPeopleBook(log) && ShowPlacesBook(log, caseNumber) && ShowProfessionalsBook(log, caseNumber) && ShowCaseContract(log, caseNumber) &&
           ShowCaseTransaction(log, caseNumber, false);
}
