#pragma once
// "Rich Text Edit": a small editor over one memo field holding rich text. It puts the data set
// into edit mode when shown; OK keeps the edited text in the record, Clear empties the field,
// Cancel puts back the value the field had when the editor was shown. Nothing is posted: the
// data set stays in edit mode for its owner.
#include "platform/component/TForm.h"

class BusyButton;
class QORDBRichEdit;
class QorFormStateIni;
class TAlignedPanel;
class TField;

class TQorRichTextEdit : public TForm {
    Q_OBJECT
public:
    explicit TQorRichTextEdit(QObject* owner = nullptr);

    void FormShow(QObject* sender);
    void ClearButtonClick(QObject* sender);
    void PopupEditorButtonClick(QObject* sender);
    void CancelButtonClick(QObject* sender);

    void done(int result) override;

    QORDBRichEdit* Memo = nullptr;
    TAlignedPanel* BottomPanel = nullptr;
    TAlignedPanel* ButtonPanel = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* ClearButton = nullptr;
    BusyButton* PopupEditorButton = nullptr;
    BusyButton* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The memo's field in its data set; null when the memo is not bound.
    TField* MemoField() const;

    QString originalValue_;
};
