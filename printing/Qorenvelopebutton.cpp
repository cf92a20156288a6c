/*
 * Opens the envelope dialog after the button's ordinary click handling has run, hands it the
 * button's tables, and saves the settings only when the dialog closes with OK.
 */
#include "printing/Qorenvelopebutton.h"
#include "data/QORTable.h"
#include "foundation/Qorlayout.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "printing/Envelopeform.h"
#include <QCheckBox>
#include <memory>

namespace {
// The envelope settings file as the button has always named it; file names compare without
// regard to case, so it is Report.ini.
const QString kEnvelopeButtonSettings = QStringLiteral("report.ini");
}  // namespace

QOREnvelopeButton::QOREnvelopeButton(QObject* owner) : BusyButton(owner) {}

void QOREnvelopeButton::SetAddresseeTable(QORTable* table)
{
    addresseeTable_ = table;
    // The first addressee table also becomes the loop table; a later one leaves the loop table as
    // it is.
    if (!addresseeLoopTable_)
        addresseeLoopTable_ = table;
}

void QOREnvelopeButton::Click()
{
    // The click handling may delete this button, so the guard is tested before any member is
    // touched.
    QPointer<QOREnvelopeButton> self(this);
    BusyButton::Click();
    if (!self || !LastClickRan())
        return;
    auto form = std::make_unique<TEnvelopeSetup>(this);
    form->ReadData(kEnvelopeButtonSettings);
    form->AddresseeMasterLoop = addresseeMasterLoop_.data();
    form->AddresseeLoopTable = addresseeLoopTable_.data();
    form->AddresseeTable = addresseeTable_.data();
    form->ReturnAddressTable = returnAddressTable_.data();
    // Set after ReadData so that the button's own flag decides the check box, not the settings
    // file.
    form->AllServicesCheckBox->setChecked(allRecords_);
    qor::SetVisibleFlag(form->AllServicesCheckBox, addresseeMasterLoop_ != nullptr);
    if (form->ShowModal() == mrOk)
        form->SaveData(kEnvelopeButtonSettings);
}

namespace Qorenvelopebutton {
void Register() { qor::RegisterComponents<QOREnvelopeButton>(qor::palette::Qor); }
}  // namespace Qorenvelopebutton
QOR_REGISTER_UNIT(Qorenvelopebutton::Register);
