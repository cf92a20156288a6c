/*
 * Builds a fixed dialog that offers three ways on and a single button to confirm. There is no
 * Cancel button; the choice is carried by ActionGroup's index alone.
 */
#include "controls/Temporarybackupexistsform.h"
#include "controls/BusyButton.h"
#include "controls/Qorradiogroup.h"
#include "foundation/QorFormStateIni.h"
#include <QLabel>

TTemporaryBackupExists::TTemporaryBackupExists(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("TemporaryBackupExists"));
    SetCaption(QStringLiteral("Temporary Backup"));
    setFixedSize(330, 200);

    Label1 = new QLabel(QStringLiteral("This Version has already been backed up."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 12, 298, 20);
    Label1->setAlignment(Qt::AlignCenter);
    ActionGroup = new QORRadioGroup(this);
    ActionGroup->setObjectName(QStringLiteral("ActionGroup"));
    ActionGroup->setGeometry(40, 40, 250, 100);
    // The order gives the indexes the caller reads, so new choices belong at the end. A doubled
    // ampersand shows as one, a single one marks the shortcut letter.
    ActionGroup->SetItems({QStringLiteral("&Abort"), QStringLiteral("Make &New Backup && Continue"),
                           QStringLiteral("&Continue With Old Backup")});
    // Confirming at once therefore makes a new backup.
    ActionGroup->SetItemIndex(1);
    ActionGroup->SetAlignHorz(haCenter);
    ActionGroup->OnDblClick = [this](QObject* sender) { ActionGroupDblClick(sender); };
    OkButton = new BusyButton(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    OkButton->setGeometry(122, 152, 86, 30);
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
}

void TTemporaryBackupExists::ActionGroupDblClick(QObject* sender) {
    (void)sender;
    // Goes through the button, so a double-click closes the form just as OK does.
    OkButton->click();
}
