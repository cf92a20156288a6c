#pragma once
// The preneed contract editor ("Preneed Contract"): one row of a preneed contract table on a
// page control: the contract with its counselor, location, fiduciary, funding, status and
// sales tax, and the insurance or trust details its funding type calls for. Every field is
// edited through data-aware controls. Save posts the fiduciary, then gives the contract its
// number and date of sale, and keeps the tax settings as the defaults of the next new
// contract; a write that fails keeps the form open. The contract table's editor hook opens it.
#include "platform/component/TForm.h"
#include <QPointer>

class BusyButton;
class ERPlacesComboDlg;
class QLabel;
class QORArXactionTable;
class QORDBComboBox;
class QORDBComboDlg;
class QORErTable;
class QORPersonTable;
class QORPnContractTable;
class QORTable;
class QorFormStateIni;
class QorPageControl;
class TDBCheckBox;
class TDBText;
class TDataSource;
class TwwDBDateTimePicker;
class TwwDBEdit;

class TPnContractEdit : public TForm {
    Q_OBJECT
public:
    explicit TPnContractEdit(QObject* owner = nullptr);
    ~TPnContractEdit() override;

    void ReadDefaults();
    void WriteDefaults();

    // Handlers.
    void FormShow(QObject* sender);
    void SaveButtonClick(QObject* sender);
    void CancelButtonClick(QObject* sender);
    void FundingComboChange(QObject* sender);
    void DirectorComboCustomDlg(QObject* sender);
    void LocationComboCustomDlg(QObject* sender);
    void DeceasedComboCustomDlg(QObject* sender);

    // Data.
    TDataSource* ContractSource = nullptr;
    QORPnContractTable* PnContract = nullptr;
    QORErTable* FiduciaryEr = nullptr;
    TDataSource* FiduciaryErSource = nullptr;
    QORPersonTable* Deceased = nullptr;
    QORArXactionTable* PnXaction = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    QorPageControl* Pages = nullptr;
    QWidget* ContractPage = nullptr;
    QWidget* InsurancePage = nullptr;
    QWidget* TrustPage = nullptr;
    QWidget* DetailsPage = nullptr;

    // Contract page.
    TwwDBEdit* ContractNoEdit = nullptr;
    TwwDBDateTimePicker* ContractDateEdit = nullptr;
    QORDBComboDlg* DeceasedCombo = nullptr;
    QORDBComboDlg* DirectorCombo = nullptr;
    TDBText* DirectorIDText = nullptr;
    QORDBComboDlg* LocationCombo = nullptr;
    TDBText* LocationNoText = nullptr;
    // Picks a place of the bond "Fiduciary" by itself, on the fiduciary row.
    ERPlacesComboDlg* FiduciaryCombo = nullptr;
    QORDBComboBox* FundingCombo = nullptr;
    QORDBComboBox* TaxCombo = nullptr;
    QORDBComboBox* StatusCombo = nullptr;
    TwwDBDateTimePicker* TransferDatePicker = nullptr;
    QORDBComboBox* TaxStateCombo = nullptr;
    TwwDBEdit* Tax1Edit = nullptr;
    TwwDBEdit* Tax2Edit = nullptr;
    TwwDBEdit* Tax3Edit = nullptr;
    TwwDBEdit* TaxExemptEdit = nullptr;
    TwwDBEdit* TaxCapEdit = nullptr;
    QLabel* ContractNoCaption = nullptr;
    TDBText* DBContractNoText = nullptr;
    QLabel* PersonIDLabel = nullptr;
    TDBText* PersonIDText = nullptr;
    QLabel* PreneedIDLabel = nullptr;
    TDBText* IDText = nullptr;
    TDBCheckBox* RevocableCheckBox = nullptr;

    BusyButton* SaveButton = nullptr;
    BusyButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildData();
    void BuildContractPage();
    void BuildDetailPages();
    void BuildButtons();
    QORPnContractTable* Contract() const;
    void WritePnDefaults(QORTable& contract);

    bool shown_ = false;
};

// For a host that makes the form itself; the hook does not use it.
extern QPointer<TPnContractEdit> PnContractEdit;
