#pragma once
// Lays the demo case form document out through the designer's own classes and saves it, as
// the designer does, into the installed docs folder of the current installation: "Demo
// Case.form" with its pages "Demo Case 1.page" (the case: names, dates, places, the veteran's
// box, the arranger typed in on opening) and "Demo Case 2.page" (the statement of goods and
// services: the home, the contract's lines by group with their subtotals, the total, the
// payments, the balance and the purchaser's signature). Its data elements bind to the persistent
// fields of the host's case form by name.
#include <QString>

class CaseForm;

// False with the reason when a page or the form file was not written.
bool MakeDemoCaseForm(const CaseForm& caseForm, QString& error);
