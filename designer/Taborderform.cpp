/*
 * Lets the user rearrange the tab order of a page's elements. Showing the form copies the elements
 * that have a tab caption from PageList into TabList and stores each one's present order in the
 * element itself. The arrows and the TTY sort only rearrange the list; RenumberButtonClick writes
 * the positions to the elements, and ResetButtonClick writes the stored orders back.
 */
#include "designer/Taborderform.h"
#include "controls/BusyButton.h"
#include "designer/TDoc.h"
#include "designer/TDocListBox.h"
#include "platform/component/TBitBtn.h"
#include <QToolButton>

namespace {

QToolButton* MakeTabOrderArrow(TTabOrderForm* form, const char* name, Qt::ArrowType arrow, const QString& hint,
                               int top) {
    auto* button = new QToolButton(form);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setToolTip(hint);
    button->setGeometry(16, top, 32, 32);
    return button;
}

TBitBtn* MakeTabOrderButton(TTabOrderForm* form, const char* name, const QString& caption, int top) {
    auto* button = new TBitBtn(form);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    button->setGeometry(16, top, 105, 28);
    return button;
}

}  // namespace

TTabOrderForm::TTabOrderForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("TabOrderForm"));
    SetCaption(QStringLiteral("Tab Order"));
    setFixedSize(420, 292);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);

    TabList = new TDocListBox(this);
    TabList->setObjectName(QStringLiteral("TabList"));
    TabList->setGeometry(420 - 280, 0, 280, 292);
    TabList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    ArOriginalUpButton = MakeTabOrderArrow(this, "ArOriginalUpButton", Qt::UpArrow,
                                           QStringLiteral("Move Selected Transaction Up"), 16);
    ArOriginalDownButton = MakeTabOrderArrow(this, "ArOriginalDownButton", Qt::DownArrow,
                                             QStringLiteral("Move Selected Transaction Down"), 56);
    ResetButton = MakeTabOrderButton(this, "ResetButton", QStringLiteral("Reset"), 104);
    // Escape therefore resets the orders rather than closing the dialog, and Enter renumbers.
    ResetButton->SetCancel(true);
    RenumberButton = MakeTabOrderButton(this, "RenumberButton", QStringLiteral("Renumber"), 140);
    RenumberButton->SetDefault(true);
    TTYOrder = new BusyButton(this, QStringLiteral("TTY Order"));
    TTYOrder->setObjectName(QStringLiteral("TTYOrder"));
    TTYOrder->setGeometry(16, 176, 105, 28);
    OkButton = MakeTabOrderButton(this, "OkButton", QString(), 248);
    OkButton->SetKind(bkOK);

    connect(ArOriginalUpButton, &QToolButton::clicked, this, [this] { ArOriginalUpButtonClick(); });
    connect(ArOriginalDownButton, &QToolButton::clicked, this, [this] { ArOriginalDownButtonClick(); });
    ResetButton->OnClick = [this] { ResetButtonClick(); };
    RenumberButton->OnClick = [this] { RenumberButtonClick(); };
    TTYOrder->OnClick = [this] { TTYOrderClick(); };
}

void TTabOrderForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    PopulateList(PageList);
}

// Adds to TabList without emptying it, which is why ResetButtonClick clears the list first.
void TTabOrderForm::PopulateList(TDocListBox* list) {
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        TDoc* element = list->GetObjectA(i);
        // The test is for a missing caption, not an empty one: an element whose caption is an
        // empty string is still listed.
        if (!element || !element->TabListCaption()) continue;
        TabList->Add(element);
        element->SavedTabOrder = element->TabOrder();
    }
}

// The list is sorted by its texts; the arrows move entries against that order until the
// next renumbering writes the texts again.
void TTabOrderForm::ArOriginalUpButtonClick() {
    TabList->SetSorted(false);
    TabList->MoveSelectedUp();
}

void TTabOrderForm::ArOriginalDownButtonClick() {
    TabList->SetSorted(false);
    TabList->MoveSelectedDown();
}

void TTabOrderForm::RenumberButtonClick() {
    // Each entry's index becomes its tab order, so three elements get 0, 1 and 2 from the top.
    // MakeTabOrder runs afterwards because it works from the new numbers.
    for (int i = 0; i < TabList->GetCount(); ++i)
        if (TDoc* element = TabList->GetObjectA(i)) element->SetTabOrder(i);
    TabList->MakeTabOrder();
}

void TTabOrderForm::TTYOrderClick() {
    // Sorting changes the list alone; the renumbering that follows makes the new sequence the
    // elements' tab order.
    TabList->MakeTtyOrder();
    RenumberButtonClick();
}

void TTabOrderForm::ResetButtonClick() {
    // The orders are restored before the list is cleared, since the list is how the elements are
    // reached. PopulateList then stores these same values again, so Reset can be repeated.
    for (int i = 0; i < TabList->GetCount(); ++i)
        if (TDoc* element = TabList->GetObjectA(i)) element->SetTabOrder(element->SavedTabOrder);
    TabList->clear();
    // The arrows may have switched sorting off; it must be on again for the refilled list to
    // follow the restored orders.
    TabList->SetSorted(true);
    PopulateList(PageList);
}
