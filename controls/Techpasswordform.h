#pragma once
// The password prompt of a button's password gate ("Technician Use Only"). The kinds of
// password it accepts are set by whoever shows it.
#include "platform/component/TForm.h"

class QLabel;
class QorFormStateIni;
class QorPasswordEdit;
class TBitBtn;

class TTechPassword : public TForm {
    Q_OBJECT
public:
    explicit TTechPassword(QObject* owner = nullptr);

    void FormShow(QObject* sender);
    void OkButtonClick(QObject* sender);
    // Shows the prompt; true when it closed with a valid password.
    bool Authorize();

    QLabel* WarningLabel = nullptr;
    QLabel* Label1 = nullptr;
    QorPasswordEdit* PasswordEdit = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
