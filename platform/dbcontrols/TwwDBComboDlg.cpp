/*
 * Shows one field as editable text beside a button that raises an event. A value travels from the
 * field through the link into ShowFieldValue; a text change marks the link modified, and leaving
 * the edit hands the text to WriteControlChange, with OnUpdateData storing it in the field.
 * showingField_ keeps the first path from setting off the second.
 */
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/db/TField.h"
#include <QKeyEvent>
#include <QToolButton>

TwwDBComboDlg::TwwDBComboDlg(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setCursor(Qt::ArrowCursor);
    // Without focus of its own, a click on the button leaves the edit focused, so the click itself
    // does not run focusOutEvent.
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { DropDown(); });
    // textChanged also fires for setText from code, so OnChange runs when a field value is loaded
    // too; only Modified is held back then.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!showingField_ && link_.Field()) link_.Modified();
        if (OnChange) OnChange(this);
    });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] {
        if (!link_.Field()) return;
        qor::RefuseTextLongerThanField(*link_.Field(), text());
        link_.Field()->SetAsString(text());
    };
    PlaceButton();
}

// isHidden reports the button's own setting, where isVisible would be false until the form is
// shown.
bool TwwDBComboDlg::ShowButton() const { return !button_->isHidden(); }

void TwwDBComboDlg::SetShowButton(bool show) {
    button_->setVisible(show);
    PlaceButton();
}

QColor TwwDBComboDlg::Color() const { return palette().color(QPalette::Base); }

void TwwDBComboDlg::SetColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void TwwDBComboDlg::DropDown() {
    if (OnCustomDlg) OnCustomDlg(this);
}

void TwwDBComboDlg::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == 0) return;
    const bool opens = key == Qt::Key_F4 || (key == Qt::Key_Down && (shift & Qt::AltModifier));
    if (opens) {
        DropDown();
        return;
    }
    // The original event carries the typed character; the one built below has no text, so it
    // serves editing keys such as Delete.
    if (currentKey_ && currentKey_->key() == key) {
        QLineEdit::keyPressEvent(currentKey_);
        return;
    }
    QKeyEvent event(QEvent::KeyPress, key, shift);
    QLineEdit::keyPressEvent(&event);
}

// As the combo box: a key handed on as pressed is the edit's only as Qt's line edit takes it,
// which leaves Escape and Enter to the dialog.
void TwwDBComboDlg::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    currentKey_ = event;
    // Accepted first, so that QLineEdit can still ignore the event and pass it to the parent.
    event->accept();
    KeyDown(key, event->modifiers());
    currentKey_ = nullptr;
}

void TwwDBComboDlg::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Taken beforehand so the callback can put the typed text back if the edit shows another by
    // then.
    const QString typed = text();
    qor::WriteControlChange(link_, [this, typed] {
        if (text() != typed) setText(typed);
    });
}

void TwwDBComboDlg::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TwwDBComboDlg::PlaceButton() {
    // The button is a square: at 200 by 24 it starts at x 176, and the text keeps a right margin
    // of 24.
    const int side = height();
    button_->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, button_->isHidden() ? 0 : side, 0);
}

void TwwDBComboDlg::ShowFieldValue() {
    showingField_ = true;
    setText(link_.Field() ? link_.Field()->AsString() : QString());
    showingField_ = false;
}

namespace {
void RegisterTwwDBComboDlg() { qor::RegisterClasses<TwwDBComboDlg>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBComboDlg);
