#pragma once
// The "Label/List Setup" dialog of the address books: page margins, label margins, the grid of
// columns and rows, the font and the optional contact and phone lines of an address label
// sheet. Print shows the printer dialog (settings kept under "Labels") and prints the sheets
// with the form's own engine; the form stays open for another print.
#include "platform/component/TForm.h"
#include "platform/ui/UiServices.h"

class BusyButton;
class QCheckBox;
class QORFileComboDlg;
class QORFontComboDlg;
class QORGroupBox;
class QORReportSystem;
class QORTable;
class QorFormStateIni;
class TBitBtn;
class TwwDBSpinEdit;

class TLabelSetup : public TForm {
    Q_OBJECT
public:
    explicit TLabelSetup(QObject* owner = nullptr);
    ~TLabelSetup() override;

    // Checks the tables, sets them on the form and shows it. When the form closes with OK, a
    // run under the report name "Location Labels" follows.
    void MakeLabels(QORTable* loopTable, QORTable* addressTable);

    // Handlers.
    void ReportPrint(QObject* sender);
    void PrintButtonClick(QObject* sender);
    void SaveDataButtonClick(QObject* sender);
    void FileComboChange(QObject* sender);

    // Set by the caller before the form is shown; borrowed.
    QORTable* LoopTable = nullptr;
    QORTable* AddressTable = nullptr;

    QORFileComboDlg* FileCombo = nullptr;
    QORFontComboDlg* FontCombo = nullptr;
    QCheckBox* IncludeContact = nullptr;
    QCheckBox* IncludePhone = nullptr;
    QORGroupBox* PageGroupBox = nullptr;
    TwwDBSpinEdit* LeftEdit = nullptr;
    TwwDBSpinEdit* RightEdit = nullptr;
    TwwDBSpinEdit* TopEdit = nullptr;
    TwwDBSpinEdit* BottomEdit = nullptr;
    QORGroupBox* LabelsGroupBox = nullptr;
    TwwDBSpinEdit* ColumnsEdit = nullptr;
    TwwDBSpinEdit* RowsEdit = nullptr;
    TwwDBSpinEdit* LabelLeftEdit = nullptr;
    TwwDBSpinEdit* LabelTopEdit = nullptr;
    BusyButton* PrintButton = nullptr;
    TBitBtn* SaveDataButton = nullptr;
    BusyButton* CloseButton = nullptr;
    QORReportSystem* Report = nullptr;
    // What a save dialog for label settings would ask; no handler shows it.
    qor::FileDialogRequest SaveDialog;
    QorFormStateIni* FormStateIni = nullptr;

private:
    void BuildFileAndFont();
    void BuildPageGroup();
    void BuildLabelsGroup();
    void BuildButtons();
    // The printer dialog under the report name, then the run when it closed with OK; the
    // engine's printer settings are put back in any case.
    void PrintUnder(const QString& reportName);
    // Tells the user which table is missing; false then.
    bool TablesGiven(QORTable* loopTable, QORTable* addressTable) const;
};
