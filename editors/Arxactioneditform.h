#pragma once
// The editor of one transaction line ("Transaction Edit") of an at-need, preneed or standard
// service contract, or of a stock item: sale code with its descriptions, price and cost, stock
// number, vendor and tax flags. The transaction table's FormEdit and FormInsert open it on the
// calling table; it picks vendors from the places book.
#include "platform/component/TForm.h"

class BusyButton;
class QLabel;
class QORArXactionTable;
class QORDBComboDlg;
class QORDBLookupCombo;
class QORTable;
class QorFormStateIni;
class TDBCheckBox;
class TDataSet;
class TDataSource;
class TwwDBDateTimePicker;
class TwwDBEdit;

class TArXactionEdit : public TForm {
    Q_OBJECT
public:
    explicit TArXactionEdit(QObject* owner = nullptr);
    ~TArXactionEdit() override;

    bool ResetOnSaleCodeChange = true;
    bool AllowAddAnother = true;

    TDataSource* ArSource = nullptr;
    QORArXactionTable* ArTable = nullptr;   // the form's own, never opened
    QORTable* SaleCodes = nullptr;
    TDataSource* SaleCodesSource = nullptr;

    QLabel* ContractNoLabel = nullptr;
    TwwDBEdit* ContractNoEdit = nullptr;
    QLabel* DateLabel = nullptr;
    TwwDBDateTimePicker* DateEdit = nullptr;
    QLabel* SalesCodeLabel = nullptr;
    QORDBLookupCombo* SalesCodeCombo = nullptr;
    QLabel* StockNoLabel = nullptr;
    QORDBComboDlg* StockNoCombo = nullptr;
    TwwDBEdit* Description1Edit = nullptr;
    TwwDBEdit* Description2Edit = nullptr;
    TwwDBEdit* Description3Edit = nullptr;
    TwwDBEdit* Description4Edit = nullptr;
    TwwDBEdit* AmountEdit = nullptr;
    TwwDBEdit* CostEdit = nullptr;
    TDBCheckBox* Taxable1CheckBox = nullptr;
    TDBCheckBox* Taxable2CheckBox = nullptr;
    TDBCheckBox* OnContractCheckBox = nullptr;
    TDBCheckBox* PostedCheckBox = nullptr;
    // Shown while Posted is unticked on a line sent to bookkeeping.
    QLabel* PostedNoteLabel = nullptr;
    // Shown when Edit found the line changed at another workstation since it was listed.
    QLabel* ChangedNoteLabel = nullptr;
    TwwDBEdit* DetailEdit = nullptr;
    QORDBComboDlg* VendorCombo = nullptr;
    TwwDBEdit* VendorIdEdit = nullptr;
    TwwDBEdit* SerialNoEdit = nullptr;
    TDBCheckBox* PostAsNonInventoryCheckBox = nullptr;
    QLabel* SortOrderLabel = nullptr;
    TwwDBEdit* SortOrderEdit = nullptr;
    BusyButton* SaveButton = nullptr;
    BusyButton* SaveAndAddButton = nullptr;
    BusyButton* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    void EnableTaxabilityCheckBoxes();
    void FormShow(QObject* sender);
    void FormClose(QObject* sender);
    void SalesCodeComboCloseUp(QObject* sender, bool modified);
    void SaveButtonClick(QObject* sender);
    void SaveAndAddButtonClick(QObject* sender);
    void CancelButtonClick(QObject* sender);
    void StockNoComboCustomDlg(QObject* sender);
    void VendorComboCustomDlg(QObject* sender);
    void VendorComboKeyDown(QObject* sender, int& key);
    void SaleCodesFilterRecord(TDataSet* dataSet, bool& accept);

    // The transaction table the form edits; null when its source is on anything else.
    QORArXactionTable* Transactions() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPostedNote();
    void ShowChangedMeanwhile();
    void BuildControls();
    TwwDBEdit* Edit(const char* name, const QString& label, const QString& field, int x, int y, int width);
    // Posts after the date and sale-code checks; false (form kept open) when any stops it.
    bool Save();
    // Whether the row has an amount, or the person chose to save it without one.
    bool AmountAccepted(QORArXactionTable& table);
    // Whether the combo holds another code than the row: leaving it on the row's own code (as
    // Add Another leaves it) chooses nothing.
    bool SaleCodeChosen() const;
    void TakeTypedSaleCode();
    QString ListedSaleCode(const QString& typed) const;
    bool shownOnce_ = false;
    bool typedCodeTaken_ = false;  // a code typed in full has filled the row since the combo was entered
    bool closing_ = false;
};
