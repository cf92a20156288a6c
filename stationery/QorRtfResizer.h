#pragma once
// The group of controls with which the user fits the text of one card by hand: type sizes, the
// gap above the text, the space between sections, picture height, automatic spreading and
// centring, shrinking, manual editing, the on-screen paper colour and a picture navigator whose
// swaps the host does. Every control calls one operation of the bound card.
#include "controls/Qorgroupbox.h"
#include "stationery/QORCard.h"
#include "platform/component/TUpDown.h"
#include <QColor>
#include <QPointer>
#include <functional>

class BusyButton;
class QCheckBox;
class QLabel;
class QORMemoButton;
class QorColorCombo;
class TDataSource;
class TDBNavigator;
class TDBText;
class TWPTextObj;
class TWPValueEdit;
namespace qor {
class WPRichText;
}  // namespace qor

class QorRtfResizer : public QORGroupBox {
    Q_OBJECT
public:
    explicit QorRtfResizer(QObject* owner = nullptr);
    ~QorRtfResizer() override;

    TDataSource* PicSource() const { return picSource_; }
    void SetPicSource(TDataSource* source);
    QORCard* Panel() const { return panel_; }
    // None is ignored: the previous card stays bound.
    void SetPanel(QORCard* card);
    QColor PaperColor() const;
    void SetPaperColor(const QColor& color);

    std::function<void(QObject* sender)> OnSwapPic;
    std::function<void(QObject* sender)> OnSwapArt;
    std::function<void(QObject* sender)> OnDebug;

    void Loaded() {}
    // The focus came into the resizer from elsewhere in its window.
    void DoEnter();
    void InitializeEdits(QObject* sender = nullptr);
    void AlignComponents();

    void AllFontUpDownClick(QObject* sender, TUpDown::TUDBtnType button);
    void VerseUpDownClick(QObject* sender, TUpDown::TUDBtnType button);
    void TopEditChange();
    void SpacerEditChange();
    void PictureEditChange();
    void PictureEditEnter();
    void SpreadButtonClick();
    void CenterButtonClick();
    void AutoShrinkClick();
    void EditorButonClick();
    void DebugButtonClick();
    void SwapPicButtonClick();
    void SwapArtButtonClick();
    void PaperColorComboChange();
    void TextObjectClick(qor::WPRichText& card, TWPTextObj* object);

    void GetSpacerEditValue();
    void GetTopEditValue();
    void GetPictureEditValue();
    void SetAutoShrinkCheckBoxValue(bool value);

    TUpDown* AllFontUpDown = nullptr;
    TUpDown* VerseUpDown = nullptr;
    TWPValueEdit* TopEdit = nullptr;
    TWPValueEdit* SpacerEdit = nullptr;
    TWPValueEdit* PictureEdit = nullptr;
    QLabel* AllFontLabel = nullptr;
    QLabel* VerseLabel = nullptr;
    QLabel* TopLabel = nullptr;
    QLabel* SpacerLabel = nullptr;
    QLabel* PictureLabel = nullptr;
    BusyButton* SpreadButton = nullptr;
    BusyButton* CenterButton = nullptr;
    QCheckBox* AutoShrinkCheckBox = nullptr;
    QORMemoButton* EditorButton = nullptr;
    BusyButton* DebugButton = nullptr;
    QLabel* ColorLabel = nullptr;
    QorColorCombo* PaperColorCombo = nullptr;
    TDBNavigator* PicNavigator = nullptr;
    TDBText* PicOrderText = nullptr;
    BusyButton* SwapPicButton = nullptr;
    BusyButton* SwapArtButton = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void PlaceColorRow();
    // Runs a card operation with the card focused, in edit state and its caret kept; the control
    // that was used takes the focus back.
    void RunOnCard(QWidget* control, const std::function<void()>& operation);
    // The focus goes back where it was: to the control used, unless the user has gone on to
    // another widget; to the control when it was nowhere.
    void GiveFocusBack(QWidget* control, QWidget* focused);
    // Writes into an edit with its change handler detached, so a refresh never acts on the card.
    void SetEditQuietly(TWPValueEdit* edit, int twips);
    bool NeedsCard() const;
    bool TextOnCard() const;
    // Applies the value wanted, or the largest one up to it with which the card still shows
    // all it holds; the value applied.
    int HoldOnCard(int wanted, int before, const std::function<void(int twips)>& apply,
                   const std::function<bool()>& onCard);
    int HoldTextOnCard(int wanted, int before, const std::function<void(int twips)>& apply);
    void SayHeld(TWPValueEdit* edit, const QLabel* label, int wanted, int held);
    TWPTextObj* PicAtCaretOrFirst() const;
    BusyButton* AddButton(const char* name, const QString& caption, const QString& hint);
    TWPValueEdit* AddEdit(const char* name, const QString& hint, int unit);
    QLabel* AddLabel(const char* name, const QString& caption);

    TDataSource* picSource_ = nullptr;
    QPointer<QORCard> panel_;
    bool aligned_ = false;
    bool enteringPicture_ = false;
};
