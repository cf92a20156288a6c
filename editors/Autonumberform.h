#pragma once
// The funeral autonumber dialog ("Autonumbering"): shows the current funeral row's case number
// and its at-need and preneed status. OK writes them into the row, which it leaves in edit for
// the caller to post or cancel, and restarts the series the status names from that number (a
// new year's numbers, say). A click on either check box restarts that series at once.
#include "platform/component/TForm.h"

class BusyButton;
class QCheckBox;
class QLineEdit;
class QORFuneralTable;
class QPlainTextEdit;
class QorFormStateIni;

class TAutoNumberEdit : public TForm {
    Q_OBJECT
public:
    // An owner that is not a funeral table leaves the dialog empty and inert.
    explicit TAutoNumberEdit(QObject* owner = nullptr);
    ~TAutoNumberEdit() override;

    void OkButtonClick(QObject* sender);
    void AutonumberAtneedsClick(QObject* sender);

    QPlainTextEdit* Memo = nullptr;
    QLineEdit* FuneralNoEdit = nullptr;
    QCheckBox* AutonumberAtneeds = nullptr;
    QCheckBox* AutonumberPreneeds = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

private:
    void BuildControls();
    void ShowRow();
    void StoreInSeries(const QString& number);

    QORFuneralTable* FuneralTable = nullptr;  // not owned
};
