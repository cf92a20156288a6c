/*
 * A masked line edit that carries its own permission component and asks it whether the typed text
 * is an acceptable password. The kinds allowed are stored in that component, and focus changes are
 * passed on to DoEnter and DoExit.
 */
#include "controls/QorPasswordEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "records/QorPermissionComponent.h"
#include <QFocusEvent>

QorPasswordEdit::QorPasswordEdit(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner)) {
    // An owner that is no widget cannot be the Qt parent, so it is recorded separately.
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    setEchoMode(QLineEdit::Password);
    PasswordCheck = new QorPermissionComponent(this);
    PasswordCheck->SetName(QStringLiteral("PasswordCheck"));
}

void QorPasswordEdit::AllowPassword(QorPasswordType kind) {
    PasswordCheck->SetPasswordsAllowed(PasswordCheck->PasswordsAllowed() + QorPasswordTypeSet{kind});
}

// Replaces the whole set, whereas AllowPassword adds to it.
void QorPasswordEdit::AllowPasswords(QorPasswordTypeSet kinds) { PasswordCheck->SetPasswordsAllowed(kinds); }

bool QorPasswordEdit::CheckPassword() {
    // Masks the field again in case an earlier override left it readable.
    setEchoMode(QLineEdit::Password);
    const bool overridden = PasswordCheck->IsOverridePassword(text());
    PasswordCheck->SetOverridden(overridden);
    if (overridden) {
        setEchoMode(QLineEdit::Normal);
        // The typed text is gone after this, so callers should use the result rather than test the
        // text again.
        setText(PasswordCheck->GetDailyPassword());
        return true;
    }
    // A prompt set up for the technician alone must not take a user's own password.
    return PasswordCheck->PasswordsAllowed().Contains(QorUserPassword) && PasswordCheck->IsUserPassword(text());
}

void QorPasswordEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    DoEnter();
}

void QorPasswordEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    DoExit();
}

namespace QorPasswordEditUnit {
void Register() { qor::RegisterComponents<QorPasswordEdit>(qor::palette::Qor); }
}  // namespace QorPasswordEditUnit
QOR_REGISTER_UNIT(QorPasswordEditUnit::Register);
