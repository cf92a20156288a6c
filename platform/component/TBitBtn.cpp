#include "platform/component/TBitBtn.h"
#include "platform/ui/UiServices.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/component/TForm.h"
#include <QKeyEvent>
#include <QPointer>

namespace {

struct KindTraits {
    const char* caption;
    int modalResult;
};

const KindTraits kButtonKinds[] = {
    {"", mrNone},        {"OK", mrOk},       {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},      {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

bool IsKindCaption(const QString& caption) {
    for (const KindTraits& traits : kButtonKinds)
        if (caption == QLatin1String(traits.caption)) return true;
    return false;
}

}  // namespace

TBitBtn::TBitBtn(QObject* owner) : QPushButton(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    // A dialog would otherwise make its first such button the default when it shows, and any
    // one that took the focus once the default from then on: Enter in a box would click it.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::HandleClicked);
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    if (kind == bkCustom) return;
    const KindTraits& traits = kButtonKinds[kind];
    setDefault(kind == bkOK || kind == bkYes);
    cancel_ = kind == bkCancel || kind == bkNo;
    modalResult_ = traits.modalResult;
    // A caption given by a stream or the caller stays; a standard one follows the kind.
    if (IsKindCaption(text())) setText(QString::fromLatin1(traits.caption));
}

void TBitBtn::Click() {
    TForm* form = qor::ParentForm(this);
    if (kind_ == bkClose && form) {
        form->Close();
        return;
    }
    if (form) form->SetModalResult(modalResult_);
    if (OnClick) OnClick();
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::HandleClicked() {
    QPointer<TForm> form = qor::ParentForm(this);
    // Nothing a click handler raises may reach the event loop: it is shown, as an unhandled
    // error of the application would be.
    if (form) form->BeginClick();
    try {
        Click();
    } catch (const std::exception& error) {
        qor::ui().MessageBox(QString::fromUtf8(error.what()), QString(), MB_OK | MB_ICONERROR);
    }
    if (form) {
        form->EndClick();
        form->CheckModalResult();
    }
}

namespace {
void RegisterTBitBtn() { qor::RegisterClasses<TBitBtn>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTBitBtn);
