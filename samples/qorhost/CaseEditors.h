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
// hook; once it is saved, its tax and totals are worked out again from its lines.
bool ShowCaseContract(QORDBRichEdit* log, const QString& caseNumber = QString());

// The lines of the case's contract in a list to change and delete them, or the transaction
// editor on a new line (addOne, or a contract without lines). Whatever lines were stored or
// deleted, the contract's tax and totals follow them.
bool ShowCaseTransaction(QORDBRichEdit* log, const QString& caseNumber, bool addOne);
// The home's stock, edited through the transaction editor.
bool ShowStockList(QORDBRichEdit* log);

// The three books, the contract editor and the contract's lines, in turn, one log line each;
// true when every form opened.
bool ShowCaseEditors(QORDBRichEdit* log, const QString& caseNumber);
