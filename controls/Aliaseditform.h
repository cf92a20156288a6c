#pragma once
// The editor of one alias of ads.ini: its connection type and either the dictionary path (a
// local connection) or the server's address and port (remote or Internet). The alias object
// fills it, shows it and takes the values back on OK; the form itself writes no file but its
// window position.
#include "platform/component/TForm.h"

class BusyButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QORDirComboDlg;
class QorFormStateIni;
class TAlignedPanel;

class TQorAliasEdit : public TForm {
    Q_OBJECT
public:
    explicit TQorAliasEdit(QObject* owner = nullptr);

    // Shows the path row for a local connection and the address and port rows otherwise.
    void ConnectionComboChange(QObject* sender);
    // Checks the rows the connection uses and asks before the form closes with OK.
    void SaveButtonClick(QObject* sender);
    // Puts the address and port rows in the place of the path row.
    void FormResize(QObject* sender);

    TAlignedPanel* AlignedPanel1 = nullptr;
    TAlignedPanel* ButtonPanel = nullptr;
    BusyButton* SaveButton = nullptr;
    BusyButton* CloseButton = nullptr;
    TAlignedPanel* EditPanel = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* AliasCombo = nullptr;
    QLabel* ConnectionLabel = nullptr;
    QComboBox* ConnectionCombo = nullptr;
    QLabel* DataPathLabel = nullptr;
    QORDirComboDlg* DataPathCombo = nullptr;
    QLabel* LanIpLabel = nullptr;
    QLineEdit* LanIpEdit = nullptr;
    QLabel* LanPortLabel = nullptr;
    QLineEdit* LanPortEdit = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildButtons();
    void BuildRows();
    // Why the values cannot be saved; empty when they can.
    QString Refusal() const;
};
