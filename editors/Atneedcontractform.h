#pragma once
// The at-need contract editor: one row of an at-need (or standard-service) contract table with
// its deceased, number and date of sale, location and director, billing and interest terms,
// sales tax, flags and lists. It also shows the deceased's case number and date of death, which
// live in the funeral and person rows, and can draw the next at-need case number. Save checks
// the row and writes, in order, the contract, the contract defaults, the number and date of
// sale, the funeral row and the date of death, stopping at the first write that fails so that
// the form stays open with the user's values. The contract table's editor hook opens it.
#include "editors/ContractEditForm.h"
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QORArContractTable;
class QORErTable;
class QORFuneralTable;
class QORPersonTable;
class QorRichTextButton;
class TAlignedPanel;
class TwwDBDateTimePicker;
class TwwDBSpinEdit;

class TAtNeedContractEdit : public TContractEditForm {
    Q_OBJECT
public:
    explicit TAtNeedContractEdit(QObject* owner = nullptr);
    ~TAtNeedContractEdit() override;

    // Handlers.
    void FormShow(QObject* sender) override;
    void SaveButtonClick(QObject* sender) override;
    void CancelButtonClick(QObject* sender) override;
    void GraceDaysEditChange(QObject* sender);
    void DefaultDateOfSaleComboChange(QObject* sender);
    void AutonumberAtneedsClick(QObject* sender);
    void DirectorComboCustomDlg(QObject* sender);
    void LocationComboCustomDlg(QObject* sender);
    void DeceasedComboBeforeCustomDlg(QObject* sender);
    void DeceasedComboCustomDlg(QObject* sender);

    // Data.
    QORArContractTable* ContractTable = nullptr;
    QORFuneralTable* Funeral = nullptr;
    QORPersonTable* Deceased = nullptr;
    TDataSource* DeceasedSource = nullptr;
    QORTable* Service = nullptr;
    QORTable* Disposition = nullptr;
    QORErTable* InformantEr = nullptr;
    TDataSource* InformantErSource = nullptr;

    // Header.
    TAlignedPanel* HeaderPanel = nullptr;
    QLabel* DeceasedNameLabel = nullptr;
    QORDBComboDlg* DeceasedCombo = nullptr;
    TwwDBEdit* DeceasedNameEdit = nullptr;
    QLabel* ContractNoLabel = nullptr;
    QLineEdit* ContractNoEdit = nullptr;
    QLabel* DateOfSaleLabel = nullptr;
    TwwDBDateTimePicker* DateOfSaleEdit = nullptr;
    QLabel* DefaultDateOfSaleLabel = nullptr;
    QORDBComboBox* DefaultDateOfSaleCombo = nullptr;
    QLabel* DirectorLabel = nullptr;
    QORDBComboDlg* DirectorCombo = nullptr;
    QLabel* LocationLabel = nullptr;
    QORDBComboDlg* LocationCombo = nullptr;
    TDBText* LocationNoText = nullptr;
    TDBText* DirectorIDText = nullptr;
    TDBText* LocationIDText = nullptr;
    TDBText* DeceasedPersonIDText = nullptr;

    // Amounts.
    TDBText* OriginalChargeText = nullptr;
    TDBText* LastPaymentDateText = nullptr;
    TDBText* LastPaymentAmountText = nullptr;
    TDBText* CurrentBalanceText = nullptr;
    TDBText* FinalPaymentDateText = nullptr;

    // Billing.
    QORDBComboBox* BillingCombo = nullptr;
    TwwDBEdit* InterestRateEdit = nullptr;
    TwwDBSpinEdit* GraceDaysEdit = nullptr;
    TwwDBDateTimePicker* EndOfGraceEdit = nullptr;
    TDBCheckBox* AccrualCheckBox = nullptr;
    TDBCheckBox* CompoundingCheckBox = nullptr;

    // Flags.
    TDBCheckBox* PostingCheckBox = nullptr;
    TDBCheckBox* WasPreneedCheckBox = nullptr;
    TDBCheckBox* BadDebtCheckBox = nullptr;

    // Funeral.
    QLabel* FuneralNoLabel = nullptr;
    QLineEdit* FuneralNoEdit = nullptr;
    QLabel* DoDLabel = nullptr;
    TwwDBDateTimePicker* DoDEdit = nullptr;
    QCheckBox* AutonumberAtneeds = nullptr;

    // Lists.
    TwwDBEdit* EmbalmingEdit1 = nullptr;
    TwwDBEdit* EmbalmingEdit2 = nullptr;
    TwwDBEdit* EmbalmingEdit3 = nullptr;
    TwwDBEdit* RequiredEdit1 = nullptr;
    TwwDBEdit* RequiredEdit2 = nullptr;
    TwwDBEdit* RequiredEdit3 = nullptr;
    TwwDBEdit* Terms1Edit = nullptr;
    TwwDBEdit* Terms2Edit = nullptr;
    TwwDBEdit* Terms3Edit = nullptr;

    // Bottom row.
    QLabel* ContractNoCaption = nullptr;
    TDBText* DBContractNoText = nullptr;
    QorRichTextButton* NotesButton = nullptr;
    QLabel* PersonIDLabel = nullptr;
    TDBText* PersonIDText = nullptr;
    QLabel* ContractIDLabel = nullptr;
    TDBText* ContractIDText = nullptr;

protected:
    void ReadContractDefaults(qor::ContractDefaults& defaults, QORTable& contract) override;
    void WriteContractDefaults(qor::ContractDefaults& defaults, QORTable& contract) override;

private:
    void BuildData();
    void BuildHeader();
    void BuildAmountsAndBilling();
    void BuildTaxAndFlags();
    void BuildFuneralAndLists();
    void BuildBottomRow();
    void CopyStoredValues();
    void ApplyStandardServiceLayout(bool standardService);
    void FillMissingDeceased();
    // The item index of the default-date combo; -1 for a text that names no item.
    int DefaultDateIndex() const;
    bool SaveChecksPass();
    bool SaveWrites();
    bool WriteFuneralRow();
    bool WriteDateOfDeath();
    void KeepOpen();

    QORArContractTable* CurrentContract = nullptr;  // not owned; found at show
    bool Autonumbered = false;
    QString drawnFuneralNo_;  // the number the autonumber box drew, handed to the funeral row
};

// For a host that makes the form itself; the hook does not use it.
extern QPointer<TAtNeedContractEdit> AtNeedContractEdit;
