#include "CaseEditors.h"
#include "CaseContract.h"
#include "CaseLetters.h"
#include "editors/Personeditform.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "editors/Stocklistform.h"
#include "foundation/QORDBRichEdit.h"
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
    QORArContractTable contracts;
    if (!OpenCaseContractRow(contracts, caseNumber)) {
        if (!contracts.Active()) {
            ShowText(log, QStringLiteral("The contract table did not open"), 0);
            return false;
        }
        ShowText(log, QStringLiteral("No at-need contract to edit"), 0);
        return caseNumber.isEmpty();
    }
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    const bool saved = contracts.FormEdit(QStringLiteral("At-Need Contract %1").arg(number)) == mrOk;
    // A cancelled editor leaves the row as it was.
    if (contracts.State() == dsEdit || contracts.State() == dsInsert) contracts.Cancel();
    ShowText(log, QStringLiteral("At-need contract %1 editor: %2").arg(number, saved ? QStringLiteral("saved") : QStringLiteral("cancelled")), 0);
    return true;
}

bool ShowCaseTransaction(QORDBRichEdit* log, const QString& caseNumber, bool addOne) {
    QORArContractTable contracts;
    if (!OpenCaseContractRow(contracts, caseNumber)) {
        ShowText(log, QStringLiteral("No at-need contract to edit"), 0);
        return false;
    }
    const std::unique_ptr<TDataSource> contract(contracts.MakeDataSource());
    QORArXactionTable lines;
    lines.SetContractType(IsAtneed);
    lines.SetMaster(QStringLiteral("ID"), contract.get(), QStringLiteral("ID"));
    if (!lines.Open()) {
        ShowText(log, QStringLiteral("The contract's transactions did not open"), 0);
        return false;
    }
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    // A new line belongs to the contract from the start: its number and case show at once.
    lines.AfterInsert = [&lines, &contracts](TDataSet*) { lines.UpdateFromContract(&contracts); };
    // The editor's modal result, not whether it ran: a cancelled editor saved nothing.
    const bool saved = (addOne || lines.NoRecords() ? lines.FormInsert(QString()) : lines.FormEdit(QString())) == mrOk;
    if (lines.State() == dsEdit || lines.State() == dsInsert) lines.Cancel();
    ShowText(log, QStringLiteral("Transaction of contract %1: %2").arg(number, saved ? QStringLiteral("saved") : QStringLiteral("cancelled")), 0);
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
