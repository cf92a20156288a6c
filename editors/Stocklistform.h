#pragma once
// The funeral home's stock ("Stock List"): numbered merchandise filed under sale codes, listed
// by sale code or stock number, limited to one sale code, edited through the transaction
// editor, and printed as the stock list and the price list. The transaction editor opens it as
// the picker of a transaction's stock number.
#include "platform/component/TForm.h"

class BusyButton;
class QORArXactionTable;
class QORDBLookupCombo;
class QORReportGenerator;
class QORSystemTable;
class QORTable;
class QRadioButton;
class QorFormStateIni;
class TDataSet;
class TDataSource;
class TwwDBGrid;
namespace qor {
class IncrementalSearchBox;
}

class TStockList : public TForm {
    Q_OBJECT
public:
    explicit TStockList(QObject* owner = nullptr);
    ~TStockList() override;

    // Limits the list to one sale code; empty shows every row. The code is quoted, so any text
    // only ever compares with the sale code.
    void SetFilterCode(const QString& code);
    QString FilterCode;

    QORArXactionTable* StockTable = nullptr;
    TDataSource* StockSource = nullptr;
    QORTable* SaleCodes = nullptr;
    QORSystemTable* System = nullptr;
    QORReportGenerator* Report = nullptr;

    QORDBLookupCombo* SalesCodeCombo = nullptr;
    qor::IncrementalSearchBox* SearchBox = nullptr;
    QRadioButton* SaleCodeButton = nullptr;
    QRadioButton* StockNoButton = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* NewButton = nullptr;
    BusyButton* EditButton = nullptr;
    BusyButton* DeleteButton = nullptr;
    BusyButton* PrintButton = nullptr;
    BusyButton* PriceListButton = nullptr;
    BusyButton* CopyButton = nullptr;
    BusyButton* CloseButton = nullptr;
    TwwDBGrid* StockGrid = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    void FormShow(QObject* sender);
    void NewButtonClick(QObject* sender);
    void EditButtonClick(QObject* sender);
    void DeleteButtonClick(QObject* sender);
    void SalesCodeComboCloseUp(QObject* sender);
    void SalesCodeComboChange(QObject* sender);
    void StockTableAfterInsert(TDataSet* dataSet);
    void SaleCodeButtonClick(QObject* sender);
    void StockNoButtonClick(QObject* sender);
    void PrintButtonClick(QObject* sender);
    void PriceListButtonClick(QObject* sender);
    void ReportTitle(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // What each report sets for itself, so that one report never inherits the other's.
    void PrepareReport(const QString& title, float margin, bool marginsGroup, bool ownTitle);
    bool shownOnce_ = false;
    // While the form itself refills the combo, its text changes are no choice of the user.
    bool quietCombo_ = false;
};
