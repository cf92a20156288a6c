#pragma once
// "Modify Page": a page's title, file, background picture, paper, orientation, size in dots and
// PCL options. The page fills the controls and reads them back after OK.
#include "platform/component/TForm.h"

class BusyButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TBitBtn;
class TwwDBComboDlg;

class TModifyPageForm : public TForm {
    Q_OBJECT
public:
    // The page that runs the dialog is its owner.
    explicit TModifyPageForm(QObject* owner = nullptr);

    QLabel* Label3 = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QLabel* Label5 = nullptr;
    TwwDBComboDlg* ImageCombo = nullptr;
    QComboBox* PaperSizeCombo = nullptr;
    QComboBox* OrientationCombo = nullptr;
    // The height and width in dots; each edit carries its own up-down arrows (to 10000).
    QLabel* Label1 = nullptr;
    QSpinBox* HeightEdit = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* WidthEdit = nullptr;
    QCheckBox* OverlayMacro = nullptr;
    QCheckBox* MarginControls = nullptr;
    BusyButton* FlipButton = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;

    // The picture chooser's title and filter.
    static inline const QString OpenImageTitle = QStringLiteral("Open Image");
    static inline const QString OpenImageFilter = QStringLiteral("*.bmp|*.bmp;|.pdf|*.pdf");

    // The file name always ends in ".page".
    void OkButtonClick();
    // A picture that is neither ".bmp" nor ".pdf" (in any case) becomes ".bmp".
    void ImageComboExit();
    // Chooses the picture; only its file name is kept.
    void ImageComboCustomDlg();
    // Swaps height and width.
    void FlipButtonClick();
    // Letter and legal paper set the page size in dots.
    void PaperSizeComboChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
