/*
 * Prompts for a password in a fixed window and reports whether one was accepted. Authorize runs
 * the form modally; OkButtonClick leaves the check to PasswordEdit and sets mrOk only when it
 * passes, so a wrong entry keeps the window open for another try. Showing the form also adds the
 * current date to its caption.
 */
#include "controls/Techpasswordform.h"
#include "controls/QorPasswordEdit.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordates.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TBitBtn.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/UiServices.h"
#include "records/QorPermissionComponent.h"
#include <QLabel>
#include <QShowEvent>

namespace {

// Sized in pixels, not points, to match the fixed pixel geometry of the controls.
QFont BoldFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

}  // namespace

TTechPassword::TTechPassword(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("TechPassword"));
    SetCaption(QStringLiteral("Password"));
    SetCenteredOnScreen(true);
    setFixedSize(320, 170);
    // Children without a font of their own, such as Label1, take this one from the form.
    setFont(BoldFont(QStringLiteral("MS Sans Serif"), 19));

    WarningLabel = new QLabel(QStringLiteral("Technician Use Only"), this);
    WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
    WarningLabel->setGeometry(8, 8, 304, 22);
    WarningLabel->setAlignment(Qt::AlignCenter);
    WarningLabel->setFont(BoldFont(QStringLiteral("MS Sans Serif"), 16));
    WarningLabel->setStyleSheet(QStringLiteral("color: red"));
    Label1 = new QLabel(QStringLiteral("Enter Technician's Password"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 40, 288, 22);
    PasswordEdit = new QorPasswordEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setGeometry(16, 66, 288, 28);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(16);
    PasswordEdit->setFont(courier);
    OkButton = new TBitBtn(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetCaption(QStringLiteral("&OK"));
    OkButton->setGeometry(56, 120, 90, 30);
    // OK gets a handler and no kind, so that closing the form is left to the password check.
    OkButton->OnClick = [this] { OkButtonClick(OkButton); };
    CancelButton = new TBitBtn(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->SetCaption(QStringLiteral("&Cancel"));
    CancelButton->setGeometry(174, 120, 90, 30);
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
    // Qt remembers the focus request of a window not yet shown, so typing can start as soon as it
    // opens.
    PasswordEdit->setFocus();
}

void TTechPassword::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // FormShow appends to the caption, so a window restored by the system must not run it again or
    // the date would appear twice.
    if (!event->spontaneous()) FormShow(this);
}

void TTechPassword::FormShow(QObject* sender) {
    (void)sender;
    SetCaption(Caption() + QStringLiteral(" - ") + FormatDate(Date(), QStringLiteral("mm/dd/yyyy")));
}

// The message never repeats what was typed; with broken security settings it says why no
// password can pass.
void TTechPassword::OkButtonClick(QObject* sender) {
    (void)sender;
    if (PasswordEdit->CheckPassword()) {
        SetModalResult(mrOk);
        return;
    }
    const QString problem = QorPermissionComponent::SecurityProblem();
    qor::ui().ShowMessage(problem.isEmpty() ? QStringLiteral("Invalid Password") : problem);
    // The next try starts from an empty box.
    PasswordEdit->clear();
}

// Cancel, or closing the window without a valid password, counts as a refusal.
bool TTechPassword::Authorize() { return ShowModal() == mrOk; }

namespace Techpasswordform {
void Register() { qor::RegisterClasses<TTechPassword>(); }
}  // namespace Techpasswordform
QOR_REGISTER_UNIT(Techpasswordform::Register);
