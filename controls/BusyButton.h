#pragma once
// The push button for actions that take time or need authority. A click passes, in order, a
// permission gate (the current user holds one of Permissions, or someone authorises this one
// click through the logon form), a password gate and a confirmation question; the handler then
// runs under the busy cursor, and the current folder and the parent's visibility are put back
// afterwards.
#include "foundation/ScreenCursor.h"
#include "platform/component/TBitBtn.h"
#include "records/QorPermission.h"

class BusyButton : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(int CursorBusy READ CursorBusy WRITE SetCursorBusy)
    Q_PROPERTY(bool TestOnly READ TestOnly WRITE SetTestOnly)
    Q_PROPERTY(bool RestorePath READ RestorePath WRITE SetRestorePath)
    Q_PROPERTY(bool Password READ Password WRITE SetPassword)
    Q_PROPERTY(bool HideParent READ HideParent WRITE SetHideParent)
    Q_PROPERTY(QString ConfirmMessage READ ConfirmMessage WRITE SetConfirmMessage)
    Q_PROPERTY(QString WarningMessage READ WarningMessage WRITE SetWarningMessage)
    Q_PROPERTY(QorPasswordTypeSet PasswordsAllowed READ PasswordsAllowed WRITE SetPasswordsAllowed)
    Q_PROPERTY(QorPermissionSet Permissions READ Permissions WRITE SetPermissions)
public:
    explicit BusyButton(QObject* owner = nullptr);
    BusyButton(QObject* owner, const QString& caption);

    int CursorBusy() const { return cursorBusy_; }
    void SetCursorBusy(int cursor) { cursorBusy_ = TCursor(cursor); }
    bool TestOnly() const { return testOnly_; }
    // Visible unless test-only, and then only while a debugger is attached.
    void SetTestOnly(bool value);
    bool RestorePath() const { return restorePath_; }
    void SetRestorePath(bool value) { restorePath_ = value; }
    bool Password() const { return password_; }
    void SetPassword(bool value) { password_ = value; }
    bool HideParent() const { return hideParent_; }
    void SetHideParent(bool value) { hideParent_ = value; }
    QString ConfirmMessage() const { return confirmMessage_; }
    void SetConfirmMessage(const QString& text) { confirmMessage_ = text; }
    QString WarningMessage() const { return warningMessage_; }
    void SetWarningMessage(const QString& text) { warningMessage_ = text; }
    QorPasswordTypeSet PasswordsAllowed() const { return passwordsAllowed_; }
    void SetPasswordsAllowed(QorPasswordTypeSet kinds) { passwordsAllowed_ = kinds; }
    QorPermissionSet Permissions() const { return permissions_; }
    // Also accepts the user's own password from then on.
    void SetPermissions(QorPermissionSet permissions);

    void Allow(QorPasswordType kind);
    void Allow(QorPermission permission);

    void Loaded() override;
    void Click() override;
    virtual void BeforeClick() {}
    virtual void AfterClick() {}

    QString DebugString() const;
    void DisplayPermissions() const;

protected:
    // Whether the gates let the last click run its handler, for subclasses that act after the
    // base click.
    bool LastClickRan() const { return lastClickRan_; }

private:
    bool PermissionGranted();
    bool PasswordAccepted();
    bool Confirmed() const;
    void RunClick();

    TCursor cursorBusy_ = crHourGlass;
    bool testOnly_ = false;
    bool restorePath_ = true;
    bool password_ = false;
    bool hideParent_ = false;
    QString confirmMessage_;
    QString warningMessage_;
    QorPasswordTypeSet passwordsAllowed_;
    QorPermissionSet permissions_;
    bool lastClickRan_ = false;
};
