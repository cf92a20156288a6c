#pragma once
// Which case the host's Records and Print menus work on. A funeral director picks one from the
// list of the at-need contracts (one per case: its number, the deceased, the sale date); the
// pick is kept in the program's settings file, per user, so that it holds across a restart.
// Without a pick, or when the case picked has gone, the latest case is the one.
#include "platform/component/TForm.h"
#include "records/QORArContractTable.h"
#include <QString>

class BusyButton;
class TDataSource;
class TwwDBGrid;

struct CaseChoice {
    QString number;    // the contract's number; empty when there is no case at all
    QString deceased;  // as the contract names the deceased
    QString id;        // the contract's ID, which a new contract number leaves as it is
    int deceasedId = 0;
};

// The case with that number when its contract is there, else the latest case.
CaseChoice CaseOrLatest(const QString& caseNumber);
// The case whose contract has that ID, under whatever number it now has; empty when it has gone.
CaseChoice CaseOfContract(const QString& contractId);
// The case picked last by this user of the program, as it was stored; empty when none.
QString StoredCaseNumber();
// Stores the pick; false, with a message naming the file, when it could not be written.
bool StoreCaseNumber(const QString& caseNumber);

// The list of cases, opened on the case with that number; after OK, Chosen() is the row picked.
class CasePickForm : public TForm {
    Q_OBJECT
public:
    explicit CasePickForm(const QString& caseNumber, QObject* owner = nullptr);
    ~CasePickForm() override;

    TwwDBGrid* CasesGrid = nullptr;
    BusyButton* OKButton = nullptr;
    BusyButton* CancelButton = nullptr;

    QORArContractTable& Cases() { return cases_; }
    // The case of the current row; empty when the list is empty.
    CaseChoice Chosen();

private:
    QORArContractTable cases_;
    TDataSource* source_ = nullptr;
};
