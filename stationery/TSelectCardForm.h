#pragma once
// "Sample Print - Select Card": the row and column of the one card a sample print puts on
// the sheet, counted from 1.
#include "platform/component/TForm.h"

class BusyButton;
class QLabel;
class TAlignedPanel;
class TwwDBSpinEdit;

class TSelectCardForm : public TForm {
    Q_OBJECT
public:
    explicit TSelectCardForm(QObject* owner = nullptr);

    TAlignedPanel* Panel = nullptr;
    QLabel* RowLabel = nullptr;
    QLabel* ColumnLabel = nullptr;
    TwwDBSpinEdit* RowEdit = nullptr;
    TwwDBSpinEdit* ColEdit = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* CancelButton = nullptr;
};
