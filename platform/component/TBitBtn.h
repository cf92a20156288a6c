#pragma once
// The push button of forms. Its Kind gives it a caption, a modal result and the default or
// cancel key role. A click sets the form's ModalResult to the button's and then runs OnClick;
// derived buttons override Click() and call TBitBtn::Click() for that step. Enter clicks the
// button that has the focus, else the form's default button, and only one declared so (Default,
// or an OK or Yes kind): a button never becomes the default by coming first or by having had
// the focus once.
#include "platform/component/Loadable.h"
#include "platform/ui/UiServices.h"
#include <QPushButton>
#include <functional>

class TBitBtn : public QPushButton, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TBitBtnKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    enum TBitBtnKind : int { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
                       bkIgnore, bkAll };
    Q_ENUM(TBitBtnKind)

    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TBitBtn(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    TBitBtnKind Kind() const { return kind_; }
    // Sets the kind's modal result and key role, and its caption unless one was given.
    void SetKind(TBitBtnKind kind);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool value) { setDefault(value); }
    // Escape on the form clicks the cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Sets the parent form's ModalResult, then runs OnClick; a Close button closes its form
    // instead.
    virtual void Click();

    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HandleClicked();

    TBitBtnKind kind_ = bkCustom;
    int modalResult_ = mrNone;
    bool cancel_ = false;
    int tag_ = 0;
};

using TBitBtnKind = TBitBtn::TBitBtnKind;
using enum TBitBtn::TBitBtnKind;
