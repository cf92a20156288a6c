#pragma once
// A dialog frame: a scrolling area for the caller's controls above a centred bar of OK,
// "Save As" (modal result 10) and Cancel.
#include "platform/component/TForm.h"

class BusyButton;
class QScrollArea;
class TAlignedPanel;
class TBitBtn;

class TQorOkCancelForm : public TForm {
    Q_OBJECT
public:
    // The "Save As" button's modal result.
    static constexpr int SaveAsResult = 10;

    explicit TQorOkCancelForm(QObject* owner = nullptr);

    QScrollArea* ScrollBox = nullptr;
    TAlignedPanel* BottomPanel = nullptr;
    TAlignedPanel* ButtonPanel = nullptr;
    TBitBtn* OkButton = nullptr;
    BusyButton* SaveAsButton = nullptr;
    BusyButton* CancelButton = nullptr;
};
