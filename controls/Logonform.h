#pragma once
// The logon form: the user files of the local data folder to choose from and the password.
// "Log On" makes the chosen user the current user only once the user's own password, the
// technician password or the code of the day has been accepted; a refused or cancelled logon
// leaves the previous current user as it was.
#include "platform/component/TForm.h"
#include "records/QorPermission.h"

class BusyButton;
class QLabel;
class QORFileCombo;
class QorFormStateIni;
class QorPasswordEdit;

class TLogon : public TForm {
    Q_OBJECT
public:
    explicit TLogon(QObject* owner = nullptr);

    void LogonButtonClick(QObject* sender);
    void FileComboChange(QObject* sender);
    // A one-off authorisation: true when someone logs on who holds one of the requested
    // permissions, or with an override password. The current user is the previous one again
    // afterwards, whatever happened.
    bool LogonByPass(QorPermissionSet request);

    QLabel* Label2 = nullptr;
    QORFileCombo* FileCombo = nullptr;
    QLabel* Label1 = nullptr;
    QorPasswordEdit* PasswordEdit = nullptr;
    BusyButton* LogonButton = nullptr;
    BusyButton* CancelButton = nullptr;
    BusyButton* HelpButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

private:
    bool Accepts(const QString& userName, const QString& password);
    void Refuse(const QString& userFile);

    bool OverrideUsed = false;
};
