/*
 * Runs a modal logon in which a user file is picked and a password typed, and leaves the chosen
 * user current when the password passes. The Log On button hands both texts to Accepts, which
 * switches the application-wide current user for the test; success ends the form with mrOk,
 * failure goes to Refuse, which reports it and empties the password. LogonByPass wraps the same
 * dialog for a single authorisation and then puts the earlier user and digest back. The current
 * user and digest are static state of QorPermissionComponent, so each path that changes them for a
 * while saves them first.
 */
#include "controls/Logonform.h"
#include "controls/BusyButton.h"
#include "controls/Qorfilecombo.h"
#include "controls/QorPasswordEdit.h"
#include "data/Datapaths.h"
#include "foundation/QorFormStateIni.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"
#include "records/QorPermissionComponent.h"
#include <QLabel>

namespace {

QLabel* MakeLabel(QWidget* form, const char* name, const QString& caption, int top) {
    auto* label = new QLabel(caption, form);
    label->setObjectName(QLatin1String(name));
    label->move(16, top);
    return label;
}

// The three buttons are 90 wide at 16, 120 and 224, so the last ends at 314, level with the right
// edge of the fields (16 + 298).
BusyButton* MakeLogonButton(QWidget* form, const char* name, const QString& caption, int left) {
    auto* button = new BusyButton(form, caption);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 150, 90, 30);
    button->SetCursorBusy(crHourGlass);
    button->SetRestorePath(true);
    return button;
}

}  // namespace

TLogon::TLogon(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("Logon"));
    SetCaption(QStringLiteral("Log On"));
    setFixedSize(330, 196);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(19);
    font.setBold(true);
    setFont(font);

    Label2 = MakeLabel(this, "Label2", QStringLiteral("User"), 8);
    FileCombo = new QORFileCombo(this);
    FileCombo->setObjectName(QStringLiteral("FileCombo"));
    FileCombo->setGeometry(16, 32, 298, 28);
    FileCombo->SetMask(QStringLiteral("*.user"));
    FileCombo->SetDropDownCount(8);
    FileCombo->OnChange = [this](QObject* sender) { FileComboChange(sender); };
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Password"), 70);
    PasswordEdit = new QorPasswordEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setGeometry(16, 94, 298, 28);
    LogonButton = MakeLogonButton(this, "LogonButton", QStringLiteral("&Log On"), 16);
    LogonButton->OnClick = [this] { LogonButtonClick(LogonButton); };
    CancelButton = MakeLogonButton(this, "CancelButton", QStringLiteral("&Cancel"), 120);
    CancelButton->SetKind(bkCancel);
    HelpButton = MakeLogonButton(this, "HelpButton", QStringLiteral("&Help"), 224);
    HelpButton->SetKind(bkHelp);
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));

    // Set only now because FileComboChange clears PasswordEdit, which must exist before the list
    // can report a change.
    FileCombo->SetPath(InLocalDataDir());
    // Each call adds a kind to the set the field accepts. Without QorUserPassword in it, Accepts
    // would turn down a user's own password.
    PasswordEdit->AllowPassword(QorTechnicianPassword);
    PasswordEdit->AllowPassword(QorUserPassword);
    OverrideUsed = false;
    qor::NotifyLoadedTree(this);
    FileCombo->setFocus();
}

void TLogon::LogonButtonClick(QObject* sender) {
    (void)sender;
    const QString userName = FileCombo->Text();
    if (Accepts(userName, PasswordEdit->Text())) {
        SetModalResult(mrOk);
        return;
    }
    // Accepts has already put the previous user back, so the name for the message is worked out
    // from the combo's text.
    Refuse(QorPermissionComponent::UserFileNameOf(userName));
}

// The chosen user becomes current for the test; a refusal puts the previous one back, with
// the previous digest, so that a wrong password never changes who is logged on.
bool TLogon::Accepts(const QString& userName, const QString& password) {
    QorPermissionComponent* check = PasswordEdit->PasswordCheck;
    const QString previousFile = QorPermissionComponent::GetUserLogonFile();
    const QString previousDigest = QorPermissionComponent::UserPasswordMangled;
    check->SetUserLogonFile(userName);
    // Judged by what the component kept of the name, not by the text typed.
    const bool named = !check->GetUserLogonFile().isEmpty();
    const bool known = named && QorPermissionComponent::UserFileExists();
    check->ReadPermissions();
    // Held in a member because LogonByPass still needs it after the dialog has closed.
    OverrideUsed = check->IsOverridePassword(password);
    // The form shown for one button takes only the kinds of password that button accepts.
    const bool userPassword = check->PasswordsAllowed().Contains(QorUserPassword) && check->IsUserPassword(password);
    // With a name, its user file must exist even for an override password; with no name, only an
    // override password passes. So an override with a name that has no file is refused, while the
    // same password with an empty name is accepted.
    const bool accepted = named ? known && (OverrideUsed || userPassword) : OverrideUsed;
    if (accepted) return true;
    OverrideUsed = false;
    // ReadPermissions has loaded the refused user's rights into this component, so they are
    // emptied again.
    check->SetPermissions(QorPermissionSet());
    QorPermissionComponent::SetUserLogonFile(previousFile);
    QorPermissionComponent::UserPasswordMangled = previousDigest;
    return false;
}

// The message names the user but never repeats what was typed. When the installation's
// security settings are broken no password can pass, and the message says why.
void TLogon::Refuse(const QString& userFile) {
    const QString problem = QorPermissionComponent::SecurityProblem();
    // For "ann.user" the text is "user: ann.user" with "Invalid Password" on the next line.
    qor::ui().ShowMessage(problem.isEmpty() ? QStringLiteral("user: ") + userFile + QStringLiteral("\nInvalid Password")
                                            : problem);
    PasswordEdit->clear();
    PasswordEdit->setFocus();
}

// A password typed for one user is dropped when another is chosen, so it is not tried on the wrong
// name.
void TLogon::FileComboChange(QObject* sender) {
    (void)sender;
    PasswordEdit->clear();
}

bool TLogon::LogonByPass(QorPermissionSet request) {
    const QString savedFile = QorPermissionComponent::GetUserLogonFile();
    const QString savedDigest = QorPermissionComponent::UserPasswordMangled;
    // Must run before the restore below, while the user who logged on is still current. A
    // cancelled dialog skips the permission test; a user who logs on without a requested
    // permission gives false here.
    const bool granted = ShowModal() == mrOk && PasswordEdit->PasswordCheck->PermissionMatch(request);
    QorPermissionComponent::SetUserLogonFile(savedFile);
    QorPermissionComponent::UserPasswordMangled = savedDigest;
    return granted || OverrideUsed;
}

namespace Logonform {
void Register() { qor::RegisterClasses<TLogon>(); }
}  // namespace Logonform
QOR_REGISTER_UNIT(Logonform::Register);
