#pragma once
// "Temporary Backup": asks what to do when this version has been backed up already. The caller
// shows it modally and reads ActionGroup's ItemIndex: 0 abort, 1 make a new backup and go on,
// 2 go on with the old backup.
#include "platform/component/TForm.h"

class BusyButton;
class QLabel;
class QORRadioGroup;
class QorFormStateIni;

class TTemporaryBackupExists : public TForm {
    Q_OBJECT
public:
    explicit TTemporaryBackupExists(QObject* owner = nullptr);

    // A double-click on a choice confirms it.
    void ActionGroupDblClick(QObject* sender);

    QLabel* Label1 = nullptr;
    QORRadioGroup* ActionGroup = nullptr;
    BusyButton* OkButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;
};
