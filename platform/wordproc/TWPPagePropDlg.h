#pragma once
// The page dialog of a word-processing control: the paper, from the papers the printer
// device offers, and the four page margins (inches, centimetres or points). Execute shows the
// control's page and applies it on OK.
#include "platform/wordproc/TWPValueEdit.h"
#include <QDialog>
#include <QPointer>

class QComboBox;

namespace qor {
class WPRichText;
}

class TWPPagePropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TWPPagePropDlg(QWidget* parent = nullptr);

    qor::WPRichText* Editor() const { return editor_; }
    void SetEditor(qor::WPRichText* editor) { editor_ = editor; }
    // Runs the dialog through the UI services; true when it was closed with OK.
    bool Execute();

    QComboBox* Paper = nullptr;  // the printer's papers, then "Custom"
    TWPValueEdit* PageWidth = nullptr;
    TWPValueEdit* PageHeight = nullptr;
    TWPValueEdit* MarginLeft = nullptr;
    TWPValueEdit* MarginTop = nullptr;
    TWPValueEdit* MarginRight = nullptr;
    TWPValueEdit* MarginBottom = nullptr;

private:
    void FillPapers();
    void PaperChosen(int index);
    void ShowPage();
    void ApplyPage();

    QPointer<qor::WPRichText> editor_;
};
