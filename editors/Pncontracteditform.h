#pragma once
// The preneed contract editor ("Preneed Contract"): one row of a preneed contract table on a
// page control: the contract with its counselor, location, fiduciary, funding, status and
// sales tax, and the insurance or trust details its funding type calls for. Every field is
// edited through data-aware controls. Save posts the fiduciary, then gives the contract its
// number and date of sale, and keeps the tax settings as the defaults of the next new
// contract; a write that fails keeps the form open. The contract table's editor hook opens it.
#include "editors/ContractEditForm.h"
#include <QPointer>

class ERPlacesComboDlg;
class QORArXactionTable;
class QORErTable;
class QORPersonTable;
class QORPnContractTable;
class QorPageControl;
class TwwDBDateTimePicker;

class TPnContractEdit : public TContractEditForm {
    Q_OBJECT
public:
    explicit TPnContractEdit(QObject* owner = nullptr);
    ~TPnContractEdit() override;

    // Handlers.
    void FormShow(QObject* sender) override;
    void SaveButtonClick(QObject* sender) override;
    void CancelButtonClick(QObject* sender) override;
    void FundingComboChange(QObject* sender);
    void DirectorComboCustomDlg(QObject* sender);
    void LocationComboCustomDlg(QObject* sender);
    void DeceasedComboCustomDlg(QObject* sender);

    // Data.
    QORPnContractTable* PnContract = nullptr;
    QORErTable* FiduciaryEr = nullptr;
    TDataSource* FiduciaryErSource = nullptr;
    QORPersonTable* Deceased = nullptr;
    QORArXactionTable* PnXaction = nullptr;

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
    QLabel* ContractNoCaption = nullptr;
    TDBText* DBContractNoText = nullptr;
    QLabel* PersonIDLabel = nullptr;
    TDBText* PersonIDText = nullptr;
    QLabel* PreneedIDLabel = nullptr;
    TDBText* IDText = nullptr;
    TDBCheckBox* RevocableCheckBox = nullptr;

protected:
    void ReadContractDefaults(qor::ContractDefaults& defaults, QORTable& contract) override;
    void WriteContractDefaults(qor::ContractDefaults& defaults, QORTable& contract) override;

private:
    void BuildData();
    void BuildContractPage();
    void BuildDetailPages();
    void BuildButtons();
    QORPnContractTable* Contract() const;
};

// For a host that makes the form itself; the hook does not use it.
extern QPointer<TPnContractEdit> PnContractEdit;
