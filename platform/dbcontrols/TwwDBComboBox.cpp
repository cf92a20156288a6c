#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/db/TField.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

TwwDBComboBox::TwwDBComboBox(QObject* owner) : QComboBox(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] { WriteFieldValue(); };
    connect(this, &QComboBox::currentTextChanged, this, [this] { Change(); });
    connect(this, &QComboBox::activated, this, [this] { if (closing_) picked_ = true; });
}

// A text that is no item leaves no item current, as in the list style. The change is told once:
// going through "no item" first would report an empty text in between.
void TwwDBComboBox::SetText(const QString& text) {
    const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!isEditable()) {
        setCurrentIndex(index);
        return;
    }
    const QString before = currentText();
    const int indexBefore = currentIndex();
    {
        const QSignalBlocker quiet(this);
        if (index != indexBefore) setCurrentIndex(index);
        setEditText(text);
    }
    if (currentIndex() != indexBefore) emit currentIndexChanged(currentIndex());
    if (currentText() != before) emit currentTextChanged(currentText());
}

void TwwDBComboBox::SetSorted(bool value) {
    sorted_ = value;
    if (value) model()->sort(0);
}

QObject* TwwDBComboBox::ItemObject(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return itemData(index).value<QObject*>();
}

int TwwDBComboBox::AddItem(const QString& text, QObject* object) {
    addItem(text, QVariant::fromValue(object));
    if (sorted_) model()->sort(0);
    return findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

QStringList TwwDBComboBox::ItemTexts() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i) texts << itemText(i);
    return texts;
}

void TwwDBComboBox::SetItemTexts(const QStringList& texts) {
    const QString text = Text();
    clear();
    for (const QString& item : texts) AddItem(item);
    if (isEditable()) setEditText(text);
}

int TwwDBComboBox::IndexOfObject(const QObject* object) const {
    for (int i = 0; i < count(); ++i)
        if (ItemObject(i) == object) return i;
    return -1;
}

void TwwDBComboBox::DropDown() { QComboBox::showPopup(); }

void TwwDBComboBox::Change() {
    if (!showingField_ && link_.Field()) link_.Modified();
    if (OnChange) OnChange(this);
}

void TwwDBComboBox::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == 0) return;
    if (currentKey_ && currentKey_->key() == key) {
        QComboBox::keyPressEvent(currentKey_);
        return;
    }
    QKeyEvent event(QEvent::KeyPress, key, shift);
    QComboBox::keyPressEvent(&event);
}

void TwwDBComboBox::showPopup() {
    // The popup may be asked for again while DropDown runs.
    if (inDropDown_) return;
    inDropDown_ = true;
    DropDown();
    inDropDown_ = false;
}

// Qt hides the list before it reports the pick, so the close-up is told once both are done.
void TwwDBComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (closing_) return;
    closing_ = true;
    picked_ = false;
    QMetaObject::invokeMethod(this, &TwwDBComboBox::FinishCloseUp, Qt::QueuedConnection);
}

void TwwDBComboBox::FinishCloseUp() {
    const bool accept = picked_;
    closing_ = false;
    picked_ = false;
    // Runs from the event loop, which no exception may reach.
    try {
        CloseUp(accept);
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
}

// A key KeyDown takes or turns into another is the combo's; a key it hands on as pressed is the
// combo's only as Qt's combo box takes it, which leaves Escape and Enter to the dialog (Escape
// while the list is open goes to the list, which closes).
void TwwDBComboBox::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    currentKey_ = event;
    event->accept();
    KeyDown(key, event->modifiers());
    currentKey_ = nullptr;
}

void TwwDBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    const QString typed = Text();
    qor::WriteControlChange(link_, [this, typed] {
        if (Text() != typed) SetText(typed);
    });
}

void TwwDBComboBox::ShowFieldValue() {
    if (!link_.Field()) return;
    const QString stored = link_.Field()->AsString();
    if (listsStoredText_ && !isEditable() && !stored.isEmpty()
        && findText(stored, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        const QSignalBlocker quiet(this);
        AddItem(stored);
    }
    showingField_ = true;
    SetText(stored);
    showingField_ = false;
}

void TwwDBComboBox::WriteFieldValue() {
    if (!link_.Field()) return;
    qor::RefuseTextLongerThanField(*link_.Field(), Text());
    link_.Field()->SetAsString(Text());
}

namespace {
void RegisterTwwDBComboBox() { qor::RegisterClasses<TwwDBComboBox>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBComboBox);
