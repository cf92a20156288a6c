#pragma once
// The lines of a case's contract to pick from, as the stock list lists its items: each line with
// its date, sale code, description and amount, and New, Edit and Delete through the transaction
// editor. Each change is stored with the contract's tax and totals (CaseContractLines), and the
// list shows them under its lines.
#include "platform/component/TForm.h"

class BusyButton;
class CaseContractLines;
class QLabel;
class TDataSource;
class TwwDBGrid;

class CaseLinesForm : public TForm {
    Q_OBJECT
public:
    explicit CaseLinesForm(CaseContractLines& lines, QObject* owner = nullptr);
    ~CaseLinesForm() override;

    TwwDBGrid* LinesGrid = nullptr;
    QLabel* TotalsText = nullptr;
    BusyButton* NewButton = nullptr;
    BusyButton* EditButton = nullptr;
    BusyButton* DeleteButton = nullptr;
    BusyButton* CloseButton = nullptr;

    void NewButtonClick(QObject* sender);
    void EditButtonClick(QObject* sender);
    void DeleteButtonClick(QObject* sender);

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    // What another workstation stored since the list was read, shown when the person comes back.
    void ShowWhatIsStored();
    // The list and the contract's totals after a change of its lines.
    void FollowChange();
    void ShowTotals();
    // After a delete: the current row is the one at that place in the list (1 the first).
    void StayAt(int place);

    CaseContractLines& lines_;
    TDataSource* source_ = nullptr;
};
