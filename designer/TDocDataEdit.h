#pragma once
// "Data Edit": walks through the entry elements of a page one at a time while the form is
// filled. A data element shows the host case form's controls for its field (or editors of its
// own), a user text an edit of its text; Previous and Next move on, skipping elements that
// would show the same editor again. Borrowed host controls go back when the next element is
// shown and whenever the dialog ends. O&K, Previous and Next store what the element shown holds;
// Escape and the close box drop it.
#include "platform/component/TForm.h"
#include <QLineEdit>
#include <QPointer>
#include <memory>

class BusyButton;
class QCheckBox;
class QLabel;
class QorFormStateIni;
class QorSaveParent;
class TAlignedPanel;
class TDoc;
class TDocData;
class TDocUserText;
class TDocListBox;
class TFont;
class TwwDBComboDlg;

class TDocDataEdit : public TForm {
    Q_OBJECT
public:
    explicit TDocDataEdit(QObject* owner = nullptr);
    ~TDocDataEdit() override;

    QLabel* EditLabel = nullptr;
    TAlignedPanel* OptionsPanel = nullptr;
    QCheckBox* OmitCheckBox = nullptr;
    QLabel* EmptyEditLabel = nullptr;
    QLineEdit* EmptyEdit = nullptr;
    QLabel* FormatEditLabel = nullptr;
    QLineEdit* FormatEdit = nullptr;
    QCheckBox* DefaultCheckBox = nullptr;
    QCheckBox* AutoPromptCheckBox = nullptr;
    QCheckBox* VetOnlyCheckBox = nullptr;
    QCheckBox* VetSpouseCheckBox = nullptr;
    TwwDBComboDlg* FontCombo = nullptr;
    TAlignedPanel* ButtonPanel = nullptr;
    BusyButton* PreviousButton = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* NextButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    // Shows the element at index (the first one for an index out of range); the first call
    // runs the dialog modally. False without a list or with an empty one.
    bool EditElement(TDocListBox* list, int index);
    // Writes the dialog's values back into the element shown and gives back its controls.
    void StoreElement();
    // Gives back the controls of the element shown and drops every change made to it: its data,
    // its text, its options and its font stay as they were when it was shown.
    void DiscardElement();
    void PlaceControl(QWidget* control, const QString& prompt);
    void LayoutControls(QorSaveParent& chain);
    // True when the elements at the two positions would show the same editor.
    bool SameEntry(int a, int b) const;

    void PreviousButtonClick();
    void NextButtonClick();
    void FontComboCustomDlg();

    // The edit of a user text being shown; null otherwise.
    QLineEdit* UserTextEditor() const { return userEditor_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildOptions();
    void BuildButtons();
    void HideOptions();
    void ShowTextElement(TDoc* element);
    void ShowDataElement(TDoc* element);
    void ShowUserText(TDoc* element);
    void StoreDataElement(TDocData* element);
    void StoreUserText(TDocUserText* element);
    void ShowFontInCombo(const TFont& font);
    bool ControlsTaken();
    void LeaveFocusedControl();
    void MoveTo(int step);

    TDocListBox* list_ = nullptr;
    TDoc* shown_ = nullptr;
    QPointer<QLineEdit> userEditor_;
    QString shownText_;
    std::unique_ptr<TFont> shownFont_;
    std::unique_ptr<QorSaveParent> chain_;
    bool running_ = false;
    int refusalsSaid_ = 0;  // the refusals of the controls' writes said when the person last acted
};
