#pragma once
// The editors a case is kept with: the people, places and professionals address books and the
// at-need contract editor, each opened the way the funeral-home application opens it. In a
// batch run the UI services log each form and cancel it, so that the run shows the forms are
// built on the demo data without anyone at the screen.
#include <QString>

class QORDBRichEdit;

// Each opens its form modally; false when the form could not be opened. The letters of the
// places and professionals books are bound to the case (the latest one for an empty number).
bool ShowPeopleBook(QORDBRichEdit* log);
bool ShowPlacesBook(QORDBRichEdit* log, const QString& caseNumber = QString());
bool ShowProfessionalsBook(QORDBRichEdit* log, const QString& caseNumber = QString());
// The case's contract (the latest one for an empty number) through the contract table's editor
// hook.
bool ShowCaseContract(QORDBRichEdit* log, const QString& caseNumber = QString());

// The transaction editor on the case's contract: on its first line, or on a new one (addOne,
// or a contract without lines).
bool ShowCaseTransaction(QORDBRichEdit* log, const QString& caseNumber, bool addOne);
// The home's stock, edited through the transaction editor.
bool ShowStockList(QORDBRichEdit* log);

// The three books, the contract editor and the transaction editor on the contract's first line,
// in turn, one log line each; true when every form opened.
bool ShowCaseEditors(QORDBRichEdit* log, const QString& caseNumber);
