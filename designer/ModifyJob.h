#pragma once
// "Modify Job": the name and file name of a form document and whether its data may be edited
// on the form. The document fills the controls and reads them back after OK.
#include "platform/component/TForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TBitBtn;
class TPopupMenu;
class QAction;

class TModifyJobForm : public TForm {
    Q_OBJECT
public:
    explicit TModifyJobForm(QObject* owner = nullptr);

    QLabel* Label2 = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditFileName = nullptr;
    QCheckBox* FormEditCheckBox = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    TPopupMenu* PopupMenuForTDoc = nullptr;
    QAction* Hide1 = nullptr;

    // A file name without an extension gets ".form".
    void OkButtonClick();
};
