/*
 * Builds the form that asks for a row and a column: a centred panel with two spin edits above an
 * OK and a Cancel button. The constructor does all the work, and the edits are public members, so
 * the code that opens the form can set and read them directly.
 */
#include "stationery/TSelectCardForm.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include <QLabel>

TSelectCardForm::TSelectCardForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("SelectCardForm"));
    SetCaption(QStringLiteral("Sample Print - Select Card"));
    QFont bold(QStringLiteral("Microsoft Sans Serif"));
    bold.setPixelSize(15);
    bold.setBold(true);
    setFont(bold);
    resize(418, 284);
    Panel = new TAlignedPanel(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    // The children are placed in panel coordinates, so they stay together when the panel is
    // centred. Its width matches the button row: 30 + 90 + 20 + 90 + 30 = 260.
    Panel->resize(260, 150);
    Panel->SetAlignHorz(haCenter);
    Panel->SetAlignVert(vaCenter);
    RowLabel = new QLabel(QStringLiteral("Row: "), Panel);
    RowLabel->setGeometry(16, 20, 80, 24);
    ColumnLabel = new QLabel(QStringLiteral("Column: "), Panel);
    ColumnLabel->setGeometry(16, 56, 80, 24);
    // Both edits share left edge, size and whole-number stepping; only the top differs, and it
    // must match that of the label beside it.
    const auto makeEdit = [this](const char* name, int top) {
        auto* edit = new TwwDBSpinEdit(Panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(110, top, 80, 24);
        edit->setDecimals(0);
        edit->SetIncrement(1.0);
        return edit;
    };
    RowEdit = makeEdit("RowEdit", 20);
    ColEdit = makeEdit("ColEdit", 56);
    OkButton = new BusyButton(Panel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    OkButton->setGeometry(30, 104, 90, 30);
    CancelButton = new BusyButton(Panel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->setGeometry(140, 104, 90, 30);
    // Each call links one pair, so the chain is built from front to back.
    setTabOrder(RowEdit, ColEdit);
    setTabOrder(ColEdit, OkButton);
    setTabOrder(OkButton, CancelButton);
}
