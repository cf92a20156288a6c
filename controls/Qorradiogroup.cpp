/*
 * Builds one radio button per item and keeps the choice in itemIndex_, with -1 for none. A user's
 * click arrives through the button group, updates itemIndex_ and goes on to Click, while a choice
 * made from code goes through SetItemIndex and raises no OnClick. Changing the items rebuilds all
 * buttons.
 */
#include "controls/Qorradiogroup.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/ui/UiServices.h"
#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <QVBoxLayout>

QORRadioGroup::QORRadioGroup(QObject* owner) : QGroupBox(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    new QVBoxLayout(this);
    // idClicked is sent for clicks, not for setChecked, so SetItemIndex cannot trigger Click.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        itemIndex_ = id;
        Click();
    });
}

void QORRadioGroup::SetItems(const QStringList& items) {
    items_ = items;
    RebuildButtons();
}

void QORRadioGroup::RebuildButtons() {
    // Deleted buttons drop out of the layout and the button group by themselves.
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(items_[i], this);
        button->installEventFilter(this);
        layout()->addWidget(button);
        // The id is the item's index, which the click handler relies on.
        group_->addButton(button, i);
        buttons_ << button;
    }
    // The choice is kept by position, not by text: index 1 survives a new list of three items,
    // index 4 becomes -1.
    if (itemIndex_ >= items_.size()) itemIndex_ = -1;
    SetItemIndex(itemIndex_);
}

QRadioButton* QORRadioGroup::Button(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

void QORRadioGroup::SetItemIndex(int index) {
    // The range is that of the buttons, so an index set before the items exist is lost and becomes
    // -1.
    itemIndex_ = index >= 0 && index < buttons_.size() ? index : -1;
    // An exclusive group keeps one button checked; it is lifted to clear the choice.
    group_->setExclusive(false);
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(i == itemIndex_);
    group_->setExclusive(true);
}

void QORRadioGroup::SetAlignHorz(QorHorizontalAlignment value) {
    alignHorz_ = value;
    AlignInsideParent(this, alignHorz_, alignVert_);
}

void QORRadioGroup::SetAlignVert(QorVerticalAlignment value) {
    alignVert_ = value;
    AlignInsideParent(this, alignHorz_, alignVert_);
}

void QORRadioGroup::Loaded() {
    // Without TestOnly the visibility is left untouched.
    if (TestOnly) qor::SetVisibleFlag(this, qor::ui().DebuggerAttached());
    qor::Loadable::Loaded();
    HighlightButton();
}

void QORRadioGroup::Click() {
    HighlightButton();
    if (OnClick) OnClick(this);
}

void QORRadioGroup::HighlightButton() {
    // The group's own bold font is the switch; otherwise the buttons' fonts are left as they are.
    if (!font().bold()) return;
    // All buttons are made plain first, since the one chosen before is not remembered.
    for (QRadioButton* button : buttons_) {
        QFont plain = button->font();
        plain.setBold(false);
        button->setFont(plain);
    }
    if (QRadioButton* chosen = Button(itemIndex_)) {
        QFont bold = chosen->font();
        bold.setBold(true);
        chosen->setFont(bold);
    }
}

QString QORRadioGroup::GetItemString() const { return itemIndex_ >= 0 ? items_.value(itemIndex_) : QString(); }

void QORRadioGroup::Next() {
    // With three items, 2 wraps to 0, and no choice (-1) also leads to 0. In an empty group
    // SetItemIndex turns the 0 back into -1.
    int index = itemIndex_ + 1;
    if (index >= items_.size()) index = 0;
    SetItemIndex(index);
}

void QORRadioGroup::Prior() {
    int index = itemIndex_ - 1;
    // Both the first item and no choice lead to the last item.
    if (index < 0) index = int(items_.size()) - 1;
    SetItemIndex(index);
}

void QORRadioGroup::paintEvent(QPaintEvent* event) {
    // Aligning at each paint lets the group follow changes in its parent's size.
    AlignInsideParent(this, alignHorz_, alignVert_);
    QGroupBox::paintEvent(event);
}

// A double click on a button counts as one on the group.
bool QORRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && OnDblClick) OnDblClick(this);
    // The event is passed on, so the button still handles the double click itself.
    return QGroupBox::eventFilter(watched, event);
}

void QORRadioGroup::mouseDoubleClickEvent(QMouseEvent* event) {
    QGroupBox::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick(this);
}

namespace Qorradiogroup {
void Register() { qor::RegisterComponents<QORRadioGroup>(qor::palette::Qor); }
}  // namespace Qorradiogroup
QOR_REGISTER_UNIT(Qorradiogroup::Register);
