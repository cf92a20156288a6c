/*
 * Builds a dialog with one group of radio choices and OK and Cancel buttons. It has no handlers of
 * its own: the choice is simply the item index left in PicRadioGroup.
 */
#include "controls/Pictureselector.h"
#include "controls/Qorradiogroup.h"
#include "foundation/QorFormStateIni.h"
#include "platform/component/TBitBtn.h"

TPictureSelectionForm::TPictureSelectionForm(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("PictureSelectionForm"));
    SetCaption(QStringLiteral("Picture Selection"));
    setProperty("HelpContext", 41);
    resize(266, 217);

    PicRadioGroup = new QORRadioGroup(this);
    PicRadioGroup->setObjectName(QStringLiteral("PicRadioGroup"));
    PicRadioGroup->setGeometry(8, 8, 250, 160);
    // A choice is known by its position, from 0 for None to 5 for Contract Location. An entry put
    // in the middle would renumber those after it.
    PicRadioGroup->SetItems({QStringLiteral("None"), QStringLiteral("Deceased"), QStringLiteral("Art"),
                             QStringLiteral("FH Logo"), QStringLiteral("Svc Place Logo"),
                             QStringLiteral("Contract Location")});
    PicRadioGroup->SetItemIndex(0);
    OkButton = new TBitBtn(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    // The pair is centred: 40 pixels on the left, and 266 - (141 + 85) = 40 on the right.
    OkButton->setGeometry(40, 178, 85, 30);
    CancelButton = new TBitBtn(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->setGeometry(141, 178, 85, 30);
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
}
