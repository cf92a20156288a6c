/*
 * Lays out the dialog at fixed pixel positions, with the top edit above, left and right side by
 * side and the bottom one below, like the edges they stand for. The form itself neither loads nor
 * stores margins: the edits start at zero, so the code that shows it has to fill them first and
 * read them afterwards.
 */
#include "stationery/TCardMarginsForm.h"
#include "controls/BusyButton.h"
#include "platform/wordproc/TWPValueEdit.h"
#include <QLabel>

namespace {
constexpr int kMarginsFormButtonTop = 152;
}  // namespace

TCardMarginsForm::TCardMarginsForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("CardMarginsForm"));
    SetCaption(QStringLiteral("Panel Margins"));
    QFont bold(QStringLiteral("MS Sans Serif"));
    // A pixel size, not a point size, keeps the text in step with the fixed pixel coordinates
    // below.
    bold.setPixelSize(15);
    bold.setBold(true);
    setFont(bold);
    resize(316, 200);
    Label1 = AddLabel("Label1", QStringLiteral("Top Margin"), 120, 8);
    MarginTop = AddMarginEdit("MarginTop", 121, 28);
    Label3 = AddLabel("Label3", QStringLiteral("Left Margin"), 31, 44);
    MarginLeft = AddMarginEdit("MarginLeft", 31, 60);
    Label2 = AddLabel("Label2", QStringLiteral("Right Margin"), 198, 44);
    MarginRight = AddMarginEdit("MarginRight", 199, 60);
    Label4 = AddLabel("Label4", QStringLiteral("Bottom Margin"), 120, 92);
    MarginBottom = AddMarginEdit("MarginBottom", 121, 108);
    OkButton = AddButton("OkButton", QStringLiteral("&Ok"), 72);
    OkButton->SetKind(bkOK);
    OkButton->OnClick = [this] { OkButtonClick(); };
    CancelButton = AddButton("CancelButton", QStringLiteral("&Cancel"), 168);
    CancelButton->SetKind(bkCancel);
    CancelButton->OnClick = [this] { CancelButtonClick(); };
    setTabOrder(MarginTop, MarginLeft);
    setTabOrder(MarginLeft, MarginRight);
    setTabOrder(MarginRight, MarginBottom);
    setTabOrder(MarginBottom, OkButton);
    setTabOrder(OkButton, CancelButton);
}

QLabel* TCardMarginsForm::AddLabel(const char* name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    // No layout manages the label, so it has to take its size from its own text.
    label->adjustSize();
    label->move(left, top);
    return label;
}

// The unit changes how a margin is shown, not what it means: 0.5 inch and 36 points both stand for
// 720 twips.
TWPValueEdit* TCardMarginsForm::AddMarginEdit(const char* name, int left, int top) {
    auto* edit = new TWPValueEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, 68, 26);
    edit->SetAvailableUnits({euInch, euCm, euPoint});
    edit->SetUnitType(euInch);
    edit->SetAllowNegative(false);
    edit->SetValue(0);
    return edit;
}

BusyButton* TCardMarginsForm::AddButton(const char* name, const QString& caption, int left) {
    auto* button = new BusyButton(this, caption);
    button->setObjectName(QString::fromLatin1(name));
    button->move(left, kMarginsFormButtonTop);
    button->SetCursorBusy(crHourGlass);
    button->SetRestorePath(true);
    return button;
}
