/*
 * Runs a dialog whose modal result decides when it closes. Setting a result during ShowModal
 * queues a check, and CheckModalResult ends the dialog through done, where accept, reject and the
 * Escape key also arrive. The fields inModal_ and modalResult_ tie these steps together, and
 * clicksRunning_ holds the queued check back while a button's click is in progress.
 */
#include "platform/component/TForm.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TBitBtn.h"
#include "platform/component/TComponent.h"
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QPointer>

TForm::TForm(QObject* owner) : QDialog(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result == mrNone || !inModal_) return;
    // Deferred, so that a click handler still running may take the result back; a click that
    // runs events before it does (a message box) leaves the check to its button.
    QMetaObject::invokeMethod(
        this, [this] { if (clicksRunning_ == 0) CheckModalResult(); }, Qt::QueuedConnection);
}

void TForm::CheckModalResult() {
    // The visibility test makes a late queued check harmless once done has hidden the form.
    if (inModal_ && modalResult_ != mrNone && isVisible()) done(modalResult_);
}

int TForm::ShowModal() {
    // Cleared first, or a result left from an earlier run would close the form at the first check.
    modalResult_ = mrNone;
    inModal_ = true;
    const int result = qor::ui().ExecModal(*this);
    inModal_ = false;
    modalResult_ = result;
    return result;
}

void TForm::Close() {
    if (inModal_) {
        SetModalResult(mrCancel);
        // Closes at once instead of waiting for the queued check.
        CheckModalResult();
    } else {
        close();
    }
}

QList<QObject*> TForm::Components() const { return qor::OwnedComponents(this); }

QObject* TForm::FindComponent(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (QObject* component : Components())
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) return component;
    return nullptr;
}

void TForm::done(int result) {
    // Stored before the base call, which hides the dialog and emits its signals, so that handlers
    // already see the result.
    modalResult_ = result;
    QDialog::done(result);
}

void TForm::accept() { done(mrOk); }

void TForm::reject() { done(mrCancel); }

// True means a button was clicked, even if its handler kept the form open; Escape then does not
// reject as well.
bool TForm::ClickCancelButton() {
    for (TBitBtn* button : findChildren<TBitBtn*>()) {
        if (button->Cancel() && button->isVisible() && button->isEnabled()
            && qor::ParentForm(button) == this) {
            button->click();
            return true;
        }
    }
    return false;
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (!ClickCancelButton()) reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent* event) {
    // Before the window reaches the screen, so that it never shows at its old place.
    if (centeredOnScreen_) CenterOnScreen();
    QDialog::showEvent(event);
}

void TForm::CenterOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    // The frame includes the title bar, and move places the frame's corner: an 800 by 600 frame in
    // a 1920 by 1040 area at 0, 0 goes to 560, 220.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

namespace qor {

// Follows visual parents, not recorded owners, starting with the control itself, so a form yields
// itself. A non-widget on the way ends the search with null.
TForm* ParentForm(const QObject* control) {
    for (const QObject* object = control; object; object = object->parent()) {
        if (!object->isWidgetType()) return nullptr;
        if (auto* form = qobject_cast<TForm*>(const_cast<QObject*>(object))) return form;
    }
    return nullptr;
}

}  // namespace qor

namespace {
void RegisterTForm() { qor::RegisterClasses<TForm>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTForm);
