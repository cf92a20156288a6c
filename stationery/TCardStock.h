#pragma once
// The card-stock dialog: sheet size, cards per sheet, fold, calendar fold, orientation, the
// panel that carries the text and the four tear-offs. It remembers its last values in a
// card-size file of the Vespra folder.
#include "platform/component/TForm.h"

class QCheckBox;
class QLabel;
class QORRadioGroup;
class QorFormStateIni;
class TBitBtn;
class TwwDBSpinEdit;

class TCardStock : public TForm {
    Q_OBJECT
public:
    explicit TCardStock(QObject* owner = nullptr);

    enum SizeFileResult : int { SizeFileRead = 1, SizeFileMissing = 2 };
    // Fills the controls from the named file of the Vespra folder; a missing file is reported
    // and leaves the controls.
    int LoadSizeFile(const QString& name);
    // Writes the controls into the named file of the Vespra folder.
    int SaveSizeFile(const QString& name);

    QString SizeFileName;

    TwwDBSpinEdit* SheetWidth = nullptr;
    TwwDBSpinEdit* SheetHeight = nullptr;
    TwwDBSpinEdit* CardsWide = nullptr;
    TwwDBSpinEdit* CardsHigh = nullptr;
    QORRadioGroup* CardFold = nullptr;
    QCheckBox* LandscapeCheckBox = nullptr;
    QCheckBox* CalendarFoldCheckBox = nullptr;
    TwwDBSpinEdit* PanelNumber = nullptr;
    TwwDBSpinEdit* LeftTearOff = nullptr;
    TwwDBSpinEdit* RightTearOff = nullptr;
    TwwDBSpinEdit* TopTearOff = nullptr;
    TwwDBSpinEdit* BottomTearOff = nullptr;
    QLabel* CombosHeading = nullptr;
    QLabel* StoredHeading = nullptr;
    QLabel* DataSelection = nullptr;
    QLabel* FontSelection = nullptr;
    QLabel* LayoutSelection = nullptr;
    QLabel* SizeSelection = nullptr;
    QLabel* RtfDataSelection = nullptr;
    QLabel* RtfFontSelection = nullptr;
    QLabel* RtfLayoutSelection = nullptr;
    QLabel* RtfSizeSelection = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

private:
    QLabel* AddLabel(const QString& caption, int left, int top, const char* name = nullptr);
    TwwDBSpinEdit* AddSpinEdit(const char* name, int left, int top, double step, double value);
    void BuildDiagnostics(int top);
};
