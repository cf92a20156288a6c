#pragma once
// "Edit Memo": a word-processing editor over one memo field of rich text, with a toolbar, a
// ruler and the paragraph and page dialogs. It puts the data set into edit mode when shown;
// OK keeps the edited text in the record, Clear (also Escape) empties the field and leaves the
// dialog open, Cancel puts back the text the field had when the dialog was shown. Nothing is
// posted: the data set stays in edit mode for the caller.
#include "platform/component/TForm.h"

class BusyButton;
class QORDBWPRichText;
class QORFontComboDlg;
class QScrollArea;
class QorFormStateIni;
class TAlignedPanel;
class TBitBtn;
class TDataSource;
class TField;
class TPanel;
class TPopupMenu;
class TWPPagePropDlg;
class TWPParagraphPropDlg;
class TWPRuler;
class TWPToolBar;

class TMemoEdit : public TForm {
    Q_OBJECT
public:
    explicit TMemoEdit(QObject* owner = nullptr);
    ~TMemoEdit() override;

    // A new empty memo starts in this font, centred; none: the editor's own font.
    QORFontComboDlg* FontDialog = nullptr;

    void FormShow(QObject* sender);
    void OkButtonClick(QObject* sender);
    void CancelButtonClick(QObject* sender);
    void ClearButtonClick(QObject* sender);
    void TestButtonClick(QObject* sender);
    void PagePropertiesClick(QObject* sender);
    void ParagraphPropertiesClick(QObject* sender);

    void done(int result) override;

    TWPToolBar* WPToolBar1 = nullptr;
    TWPRuler* WPRuler1 = nullptr;
    QORDBWPRichText* Memo = nullptr;
    // The memo scrolls in it both ways when the card is larger than the window.
    QScrollArea* MemoBox = nullptr;
    TPanel* Panel1 = nullptr;
    BusyButton* TestButton = nullptr;
    TAlignedPanel* AlignedPanel1 = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    TBitBtn* ClearButton = nullptr;
    TDataSource* DataSource = nullptr;
    TWPParagraphPropDlg* ParagraphPropDlg = nullptr;
    TWPPagePropDlg* PagePropDlg = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildButtons();
    void BuildPopupMenu();
    void OpenAtCardSize();
    // The memo's field in the editor's data set; null when the memo is not bound.
    TField* MemoField() const;

    QString savedText_;
};
