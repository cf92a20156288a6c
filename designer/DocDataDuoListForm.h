#pragma once
// "Two Column List Properties": the loop table, the font, the five fields with their formats
// and, for a receivables-transaction table, the sale-code classes, the filter and the total.
// The list element fills the controls and reads them back after OK.
#include "controls/Qordbcombobox.h"
#include "platform/component/TForm.h"
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QORFontComboDlg;
class QORGroupBox;
class QPushButton;
class TBitBtn;

// A field combo that tells when its list closes.
class DocListFieldCombo : public QORDBComboBox {
    Q_OBJECT
public:
    explicit DocListFieldCombo(QObject* owner = nullptr) : QORDBComboBox(owner) {}
    std::function<void()> OnCloseUp;
    void CloseUp(bool accept) override;
};

class TDocDataDuoListForm : public TForm {
    Q_OBJECT
public:
    explicit TDocDataDuoListForm(QObject* owner = nullptr);

    // While the element loads the controls, a table change asks nothing.
    bool Loading = false;

    DocListFieldCombo* TableCombo = nullptr;
    QORFontComboDlg* FontCombo = nullptr;
    DocListFieldCombo* Field1Combo = nullptr;
    DocListFieldCombo* Field2Combo = nullptr;
    DocListFieldCombo* Field3Combo = nullptr;
    DocListFieldCombo* Field4Combo = nullptr;
    DocListFieldCombo* RightColFieldCombo = nullptr;
    QLineEdit* Format1Edit = nullptr;
    QLineEdit* Format2Edit = nullptr;
    QLineEdit* Format3Edit = nullptr;
    QLineEdit* Format4Edit = nullptr;
    QLineEdit* RightColFormatEdit = nullptr;
    QCheckBox* ArListCheckBox = nullptr;
    QORGroupBox* ArPnBox = nullptr;
    QCheckBox *PMCheckBox = nullptr, *PYCheckBox = nullptr, *PNCheckBox = nullptr, *SACheckBox = nullptr,
              *CACheckBox = nullptr, *SUCheckBox = nullptr, *SPCheckBox = nullptr, *SSCheckBox = nullptr,
              *MECheckBox = nullptr, *CECheckBox = nullptr, *DICheckBox = nullptr, *ADCheckBox = nullptr,
              *TXCheckBox = nullptr;
    // The lines whose sale code is of none of the classes above.
    QCheckBox* OtherCheckBox = nullptr;
    QCheckBox* TotalCheckBox = nullptr;
    QCheckBox* IncludeListCheckBox = nullptr;
    QCheckBox* IncludeFilterCheckBox = nullptr;
    // Shown, never read.
    QCheckBox* DollarSignCheckBox = nullptr;
    QCheckBox* UseNACheckBox = nullptr;
    // The lines of one sale code as one line with their amount.
    QCheckBox* OneLinePerCodeCheckBox = nullptr;
    QLabel* SalesCodeFilterLabel = nullptr;
    QLineEdit* SalesCodeFilterEdit = nullptr;
    QLabel* TotalLabel = nullptr;
    QLineEdit* TotalLabelEdit = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    QPushButton* RefreshButton = nullptr;

    // The class boxes by their two letters.
    QCheckBox* ClassCheckBox(const QString& letters) const;

    void FormShow();
    void ArListCheckBoxClick();
    void TableComboChange();
    void RefreshButtonClick();
    // A date field chosen with an empty format gets the long date format; any other field
    // empties the format.
    static void FieldComboCloseUp(DocListFieldCombo* combo, QLineEdit* format);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetTransactionControlsVisible(bool visible);
};
