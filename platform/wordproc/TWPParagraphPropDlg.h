#pragma once
// The paragraph dialog of a word-processing control: indents, spacing and alignment of the
// selected paragraphs. Execute shows the caret paragraph's values and applies them on OK.
#include "platform/wordproc/TWPValueEdit.h"
#include <QDialog>
#include <QPointer>

class QComboBox;

namespace qor {
class WPRichText;
}

class TWPParagraphPropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TWPParagraphPropDlg(QWidget* parent = nullptr);

    qor::WPRichText* Editor() const { return editor_; }
    void SetEditor(qor::WPRichText* editor) { editor_ = editor; }
    // Runs the dialog through the UI services; true when it was closed with OK.
    bool Execute();

    TWPValueEdit* LeftIndent = nullptr;
    TWPValueEdit* FirstIndent = nullptr;
    TWPValueEdit* RightIndent = nullptr;
    TWPValueEdit* SpaceBefore = nullptr;
    TWPValueEdit* SpaceBetween = nullptr;
    TWPValueEdit* SpaceAfter = nullptr;
    QComboBox* Alignment = nullptr;

private:
    void ShowParagraph();
    void ApplyParagraph();

    QPointer<qor::WPRichText> editor_;
};
