#pragma once
// The "Panel Margins" dialog: the four margins of a card panel, edited in inches (or
// centimetres or points); negative margins are refused. The edits hold twips.
#include "platform/component/TForm.h"

class BusyButton;
class QLabel;
class TWPValueEdit;

class TCardMarginsForm : public TForm {
    Q_OBJECT
public:
    explicit TCardMarginsForm(QObject* owner = nullptr);

    QLabel* Label1 = nullptr;
    TWPValueEdit* MarginTop = nullptr;
    QLabel* Label3 = nullptr;
    TWPValueEdit* MarginLeft = nullptr;
    QLabel* Label2 = nullptr;
    TWPValueEdit* MarginRight = nullptr;
    QLabel* Label4 = nullptr;
    TWPValueEdit* MarginBottom = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* CancelButton = nullptr;

    // The buttons' kinds give the result; nothing more happens on their clicks.
    void OkButtonClick() {}
    void CancelButtonClick() {}

private:
    QLabel* AddLabel(const char* name, const QString& caption, int left, int top);
    TWPValueEdit* AddMarginEdit(const char* name, int left, int top);
    BusyButton* AddButton(const char* name, const QString& caption, int left);
};
