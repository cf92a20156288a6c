#pragma once
// The button beside a rich-text control that prints the control's text under a job title,
// after the print dialog. It does not use the print engine: the control prints itself.
#include "controls/BusyButton.h"
#include <QPointer>

class QORDBRichEdit;
Q_MOC_INCLUDE("foundation/QORDBRichEdit.h")

class QORPrintButton : public BusyButton {
    Q_OBJECT
    Q_PROPERTY(QORDBRichEdit* PrintMemo READ PrintMemo WRITE SetPrintMemo)
    Q_PROPERTY(QString PrintTitle READ PrintTitle WRITE SetPrintTitle)
public:
    explicit QORPrintButton(QObject* owner = nullptr);

    // Not owned.
    QORDBRichEdit* PrintMemo() const { return printMemo_; }
    void SetPrintMemo(QORDBRichEdit* memo) { printMemo_ = memo; }
    // The print job's caption.
    QString PrintTitle() const { return printTitle_; }
    void SetPrintTitle(const QString& title) { printTitle_ = title; }

    // Prints the memo after the print dialog. It replaces the busy button's click: no gate,
    // confirmation, busy cursor or click event applies.
    void Click() override;

private:
    QPointer<QORDBRichEdit> printMemo_;
    QString printTitle_;
};
