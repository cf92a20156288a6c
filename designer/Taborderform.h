#pragma once
// "Tab Order": the fill-time entry order of a page's data elements and user texts. The list
// shows them in their current order; the arrows move the selected ones, "Renumber" makes the
// list's order their tab order, "TTY Order" makes it the reading order (top to bottom, then
// left to right), and "Reset" puts back the tab orders they had when the dialog filled the list.
#include "platform/component/TForm.h"

class BusyButton;
class QToolButton;
class TBitBtn;
class TDocListBox;

class TTabOrderForm : public TForm {
    Q_OBJECT
public:
    explicit TTabOrderForm(QObject* owner = nullptr);

    TDocListBox* TabList = nullptr;
    QToolButton* ArOriginalUpButton = nullptr;
    QToolButton* ArOriginalDownButton = nullptr;
    TBitBtn* ResetButton = nullptr;
    TBitBtn* RenumberButton = nullptr;
    BusyButton* TTYOrder = nullptr;
    TBitBtn* OkButton = nullptr;

    // The page's element list; set by the caller before the form is shown.
    TDocListBox* PageList = nullptr;

    // Lists the page's data elements and user texts and remembers their tab orders.
    void PopulateList(TDocListBox* list);
    void ArOriginalUpButtonClick();
    void ArOriginalDownButtonClick();
    void RenumberButtonClick();
    void TTYOrderClick();
    void ResetButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
};
