#pragma once
// An edit for passwords that knows which kinds of password it accepts and checks its text
// when it loses the focus. A technician who types the technician password sees the code of the
// day in its place, in clear, to hand on.
#include "records/QorPermission.h"
#include <QLineEdit>

class QorPermissionComponent;

class QorPasswordEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QorPasswordEdit(QObject* owner = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    void AllowPassword(QorPasswordType kind);
    void AllowPasswords(QorPasswordTypeSet kinds);
    // True for an override password (then shown as the code of the day) or, where user
    // passwords are accepted, the current user's own.
    bool CheckPassword();

    virtual void DoEnter() {}
    virtual void DoExit() { CheckPassword(); }

    // Owned by the edit; holds the accepted kinds and whether the text was an override.
    QorPermissionComponent* PasswordCheck = nullptr;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
