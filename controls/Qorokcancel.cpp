/*
 * Builds the whole dialog in its constructor: a scroll area and a bottom bar in a vertical layout,
 * with the three buttons on a panel centred in the bar. Callers put their controls into the scroll
 * area's widget and tell the outcome by the modal result.
 */
#include "controls/Qorokcancel.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "platform/component/TBitBtn.h"
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

template <class Button>
Button* AddButton(TAlignedPanel* panel, const char* name, const QString& caption, int left) {
    // The panel given as parent owns the button. Lefts of 4, 110 and 216 with a width of 90 leave
    // gaps of 16 and end at 306, inside the panel's 310.
    auto* button = new Button(panel);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    button->setGeometry(left, 8, 90, 30);
    return button;
}

}  // namespace

TQorOkCancelForm::TQorOkCancelForm(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("QorOkCancelForm"));
    SetCaption(QStringLiteral("QorOkCancelForm"));
    resize(550, 386);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setWidget(new QWidget);
    // The stretch of 1 gives all spare height to the scroll area, while the bar keeps its fixed
    // 62.
    layout->addWidget(ScrollBox, 1);

    BottomPanel = new TAlignedPanel(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setFixedHeight(62);
    layout->addWidget(BottomPanel);
    ButtonPanel = new TAlignedPanel(BottomPanel);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFrameShape(QFrame::NoFrame);
    ButtonPanel->resize(310, 46);
    ButtonPanel->SetAlignHorz(haCenter);
    ButtonPanel->SetAlignVert(vaCenter);

    OkButton = AddButton<TBitBtn>(ButtonPanel, "OkButton", QStringLiteral("O&K"), 4);
    OkButton->SetKind(bkOK);
    SaveAsButton = AddButton<BusyButton>(ButtonPanel, "SaveAsButton", QStringLiteral("Save As"), 110);
    SaveAsButton->SetModalResult(SaveAsResult);
    SaveAsButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Set after SetKind, so that these calls have the last word on which button is the default:
    // "Save As", not OK.
    OkButton->SetDefault(false);
    SaveAsButton->SetDefault(true);
    CancelButton = AddButton<BusyButton>(ButtonPanel, "CancelButton", QStringLiteral("&Cancel"), 216);
    CancelButton->SetKind(bkCancel);
    CancelButton->setToolTip(QStringLiteral("Cancel Any Changes"));
    // Comes last, when all the child controls exist.
    qor::NotifyLoadedTree(this);
}
