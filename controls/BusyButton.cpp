/*
 * Runs a button's handler only after up to three checks, and puts the surroundings back when it
 * returns. Click asks PermissionGranted, PasswordAccepted and Confirmed in turn and stops at the
 * first refusal; RunClick then does the work. The permission logon and the password prompt share
 * passwordsAllowed_, so a kind added for one is accepted by the other.
 */
#include "controls/BusyButton.h"
#include "controls/Logonform.h"
#include "controls/QorPasswordEdit.h"
#include "controls/Techpasswordform.h"
#include "foundation/QORDebugTimer.h"
#include "foundation/Qorlayout.h"
#include "foundation/SwapCursor.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"
#include "records/QorPermissionComponent.h"
#include <QDir>
#include <QStackedWidget>
#include <QLabel>
#include <QPointer>
#include <memory>

BusyButton::BusyButton(QObject* owner) : TBitBtn(owner) {}

BusyButton::BusyButton(QObject* owner, const QString& caption) : BusyButton(owner) { SetCaption(caption); }

void BusyButton::SetTestOnly(bool value) {
    testOnly_ = value;
    qor::SetVisibleFlag(this, !value || qor::ui().DebuggerAttached());
}

void BusyButton::SetPermissions(QorPermissionSet permissions) {
    permissions_ = permissions;
    // A later SetPasswordsAllowed replaces the whole set and can drop this kind again, so the
    // order of the two calls matters.
    passwordsAllowed_.Include(QorUserPassword);
}

void BusyButton::Allow(QorPasswordType kind) { passwordsAllowed_.Include(kind); }

void BusyButton::Allow(QorPermission permission) { SetPermissions(permissions_ + QorPermissionSet{permission}); }

void BusyButton::Loaded() {
    // An ordinary button is left alone here, so one that was hidden on purpose stays hidden.
    if (testOnly_) qor::SetVisibleFlag(this, qor::ui().DebuggerAttached());
    TBitBtn::Loaded();
}

void BusyButton::Click() {
    // Cleared first so that a refused click does not leave the answer of an earlier one. It is set
    // before RunClick because the handler may free the button.
    lastClickRan_ = false;
    if (!PermissionGranted()) {
        qor::ui().ShowMessage(QStringLiteral("You have not been given access to this feature."));
        return;
    }
    if (password_ && !PasswordAccepted()) return;
    if (!Confirmed()) return;
    lastClickRan_ = true;
    RunClick();
}

// Every gated click reads the user file again, so that changed permissions apply at once.
bool BusyButton::PermissionGranted() {
    if (permissions_.IsEmpty() || !QorPermissionComponent::PermissionChecksEnabled) return true;
    QORDebugTimer timer(Name() + QStringLiteral(" button permissions"));
    auto check = std::make_unique<QorPermissionComponent>(this);
    check->ReadPermissions();
    // The current user's own permissions count only if the user password is among the allowed
    // kinds; otherwise the logon form is shown even to a user who holds them.
    bool granted = passwordsAllowed_.Contains(QorUserPassword) && check->PermissionMatch(permissions_);
    if (!granted) {
        auto logon = std::make_unique<TLogon>(this);
        logon->SetCaption(QStringLiteral("  Permission Required"));
        logon->PasswordEdit->AllowPasswords(passwordsAllowed_);
        granted = logon->LogonByPass(permissions_);
    }
    return granted;
}

bool BusyButton::PasswordAccepted() {
    auto prompt = std::make_unique<TTechPassword>(this);
    if (!warningMessage_.isEmpty()) prompt->WarningLabel->setText(warningMessage_);
    prompt->PasswordEdit->AllowPasswords(passwordsAllowed_);
    return prompt->Authorize();
}

bool BusyButton::Confirmed() const {
    if (confirmMessage_.isEmpty()) return true;
    return qor::ui().MessageBox(confirmMessage_, QStringLiteral("WARNING"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

namespace {
// A page of a page control is hidden by the page control when another page is turned to; the
// handler has not hidden it, and showing it again would lay two pages over each other.
bool IsStackedPage(const QWidget* widget) { return qobject_cast<const QStackedWidget*>(widget->parentWidget()); }
}  // namespace

void BusyButton::RunClick() {
    // Swapped in only after the gates and held until the function returns, the early return
    // included.
    const SwapCursor busy(cursorBusy_);
    QPointer<QWidget> parent = parentWidget();
    const bool parentVisible = parent && qor::VisibleFlag(parent);
    setFocus();
    // Paints at once, since a long handler keeps the event loop from doing it.
    repaint();
    BeforeClick();
    // Read after BeforeClick, so a folder chosen there is the one restored.
    const QString folder = QDir::currentPath();
    QPointer<BusyButton> self(this);
    TBitBtn::Click();
    // The handler may have closed and freed the form the button sits on.
    if (!self) return;
    if (restorePath_) QDir::setCurrent(folder);
    AfterClick();
    // Compared after AfterClick, so a change of visibility made there is undone as well.
    if (parent && !IsStackedPage(parent) && qor::VisibleFlag(parent) != parentVisible)
        qor::SetVisibleFlag(parent, parentVisible);
}

QString BusyButton::DebugString() const {
    return Name() + QStringLiteral(" Requires\n") + PasswordTypeDescription(passwordsAllowed_) + QLatin1Char('\n')
           + PermissionDescription(permissions_);
}

void BusyButton::DisplayPermissions() const { qor::ui().ShowMessage(DebugString()); }

namespace BusyButtonUnit {
void Register() { qor::RegisterComponents<BusyButton>(qor::palette::Qor); }
}  // namespace BusyButtonUnit
QOR_REGISTER_UNIT(BusyButtonUnit::Register);
