#pragma once
// The button that opens the envelope dialog with the tables it carries: the addressee, the
// tables walked for all addressees and all services, and the return address. The envelope
// settings are read from and, after OK, saved to "report.ini" (Report.ini).
#include "controls/BusyButton.h"
#include <QPointer>

class QORTable;
class TDataSet;
Q_MOC_INCLUDE("data/QORTable.h")
Q_MOC_INCLUDE("platform/db/TDataSet.h")
namespace qor {
struct FileDialogRequest;
}

class QOREnvelopeButton : public BusyButton {
    Q_OBJECT
    Q_PROPERTY(QORTable* AddresseeTable READ AddresseeTable WRITE SetAddresseeTable)
    Q_PROPERTY(QORTable* AddresseeLoopTable READ AddresseeLoopTable WRITE SetAddresseeLoopTable)
    Q_PROPERTY(TDataSet* AddresseeMasterLoop READ AddresseeMasterLoop WRITE SetAddresseeMasterLoop)
    Q_PROPERTY(QORTable* ReturnAddressTable READ ReturnAddressTable WRITE SetReturnAddressTable)
    Q_PROPERTY(bool AllRecordsOption READ AllRecordsOption WRITE SetAllRecordsOption)
    Q_PROPERTY(bool AllRecords READ AllRecords WRITE SetAllRecords)
public:
    explicit QOREnvelopeButton(QObject* owner = nullptr);

    // None of the tables is owned.
    QORTable* AddresseeTable() const { return addresseeTable_; }
    // Also the loop table while none is set.
    void SetAddresseeTable(QORTable* table);
    QORTable* AddresseeLoopTable() const { return addresseeLoopTable_; }
    void SetAddresseeLoopTable(QORTable* table) { addresseeLoopTable_ = table; }
    TDataSet* AddresseeMasterLoop() const { return addresseeMasterLoop_; }
    void SetAddresseeMasterLoop(TDataSet* table) { addresseeMasterLoop_ = table; }
    QORTable* ReturnAddressTable() const { return returnAddressTable_; }
    void SetReturnAddressTable(QORTable* table) { returnAddressTable_ = table; }
    bool AllRecordsOption() const { return allRecordsOption_; }
    void SetAllRecordsOption(bool value) { allRecordsOption_ = value; }
    // The initial check of "Include All Services".
    bool AllRecords() const { return allRecords_; }
    void SetAllRecords(bool value) { allRecords_ = value; }
    // Kept for the form; the button does not use it.
    qor::FileDialogRequest* OpenDialog = nullptr;

    void BeforeClick() override {}
    // The base click first (its gates and the click event, which may bind the tables); the
    // dialog opens only when the gates let the click run.
    void Click() override;

private:
    QPointer<QORTable> addresseeTable_;
    QPointer<QORTable> addresseeLoopTable_;
    QPointer<TDataSet> addresseeMasterLoop_;
    QPointer<QORTable> returnAddressTable_;
    bool allRecordsOption_ = false;
    bool allRecords_ = false;
};
