#pragma once
// "Picture Selection": which picture a picture picker stands for, as a list of radio choices.
#include "platform/component/TForm.h"

class QORRadioGroup;
class QorFormStateIni;
class TBitBtn;

class TPictureSelectionForm : public TForm {
    Q_OBJECT
public:
    explicit TPictureSelectionForm(QObject* owner = nullptr);

    QORRadioGroup* PicRadioGroup = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;
};
