#pragma once
// What the at-need and preneed contract editors share: the contract's data source and window
// state, the "Sales Tax Info" controls with their defaults, the Save and Cancel buttons, the
// show step run once when the form first shows, a close by the frame or Escape that cancels as
// the Cancel button does, the controls shown only to a developer, and the way the contract
// table's editor hook opens the form.
#include "platform/component/TForm.h"
#include <QPoint>
#include <QRect>
#include <functional>
#include <initializer_list>
#include <memory>

class BusyButton;
class QLabel;
class QORDBComboBox;
class QORDBComboDlg;
class QORTable;
class QorFormStateIni;
class TDBCheckBox;
class TDBText;
class TDataSet;
class TDataSource;
class TwwDBEdit;

namespace qor {
class ContractDefaults;
}

class TContractEditForm : public TForm {
    Q_OBJECT
public:
    ~TContractEditForm() override;

    // The values a new contract starts from, in the form's own section of FormState.ini.
    void ReadDefaults();
    // A failed write is reported and logged; it never stops a Save.
    void WriteDefaults();

    // Handlers.
    virtual void FormShow(QObject* sender) = 0;
    virtual void SaveButtonClick(QObject* sender) = 0;
    virtual void CancelButtonClick(QObject* sender) = 0;

    TDataSource* ContractSource = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    // Sales tax.
    QORDBComboBox* TaxStateCombo = nullptr;
    TwwDBEdit* Tax1Edit = nullptr;
    TwwDBEdit* Tax2Edit = nullptr;
    TwwDBEdit* Tax3Edit = nullptr;
    TwwDBEdit* TaxExemptEdit = nullptr;
    TwwDBEdit* TaxCapEdit = nullptr;

    BusyButton* SaveButton = nullptr;
    BusyButton* CancelButton = nullptr;

protected:
    // defaultsSection: the section of FormState.ini that keeps the defaults of a new contract.
    TContractEditForm(QObject* owner, const QString& defaultsSection);

    // Ends building: the window state and the loaded step of every component.
    void FinishBuilding();
    // The caption "Sales Tax Info" at origin on parent, and under it the state and the five
    // rates in two rows.
    void BuildSalesTax(QWidget* parent, QPoint origin);
    // Save, the default button, and Cancel, the cancel button, side by side from at.
    void BuildSaveAndCancel(QWidget* parent, QPoint at);
    // Shows the controls only while a debugger is attached.
    static void ShowOnlyToDeveloper(std::initializer_list<QWidget*> controls);
    // The data source holds no contract table of the form's kind: says so and closes the form
    // once its show is over.
    void RefuseContractTable(const TDataSet* data);

    // The form's own keys, around the sales tax that both forms keep.
    virtual void ReadContractDefaults(qor::ContractDefaults& defaults, QORTable& contract) = 0;
    virtual void WriteContractDefaults(qor::ContractDefaults& defaults, QORTable& contract) = 0;
    // keyPrefix + field for each key; roundRates: the three rates are rounded to 3 decimals as
    // they are read, else every number is taken as stored.
    static void ReadTaxDefaults(qor::ContractDefaults& defaults, QORTable& contract, const QString& keyPrefix,
                                bool roundRates);
    static void WriteTaxDefaults(qor::ContractDefaults& defaults, QORTable& contract, const QString& keyPrefix);

    // Controls bound to a field of source, placed on parent.
    static QLabel* Label(QWidget* parent, const QString& caption, const QRect& place);
    static TwwDBEdit* Edit(QWidget* parent, TDataSource* source, const QString& name, const QString& field,
                           const QRect& place);
    static TDBText* Text(QWidget* parent, TDataSource* source, const char* name, const QString& field,
                         const QRect& place);
    static TDBCheckBox* Check(QWidget* parent, TDataSource* source, const char* name, const QString& caption,
                              const QString& field, const QRect& place);
    static QORDBComboDlg* ComboDlg(QWidget* parent, TDataSource* source, const char* name, const QString& field,
                                   const QRect& place);

    // Whether the show step has begun.
    bool HasShown() const { return shown_; }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString defaultsSection_;
    bool shown_ = false;
};

namespace qor {

// Registers the editor hook of a contract table: the form made by make, owned by the table and
// on it, shown modally; an empty table starts a new row first. caption replaces the form's own
// when the form takes one and it is not empty.
void RegisterContractForm(const QString& className,
                          std::function<std::unique_ptr<TContractEditForm>(QORTable& table)> make, bool takesCaption);

}  // namespace qor
