#pragma once
// The form: a dialog with a modal result. ShowModal runs it through the UI services and returns
// the result it closed with. A button's kind sets ModalResult before its click handler runs; a
// handler may set it back to mrNone to keep the form open. The close box and Escape (when no
// cancel button takes it) give mrCancel.
#include "platform/component/Loadable.h"
#include "platform/ui/UiServices.h"
#include <QDialog>
#include <QList>

class TForm : public QDialog, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult STORED false)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TForm(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ModalResult() const { return modalResult_; }
    // While the form runs modally, a result other than mrNone closes it once the current
    // event (a click handler, say) is done.
    void SetModalResult(int result);
    int ShowModal();
    bool InModal() const { return inModal_; }
    // Closes the form: with mrCancel when it runs modally, else it hides.
    void Close();
    // Closes a modal form now when its result is set; buttons call it after their click.
    void CheckModalResult();
    // A button's click runs between these two: while it runs, a result set is only checked when
    // the click is done, even when the click runs events (a message box) in between.
    void BeginClick() { ++clicksRunning_; }
    void EndClick() { --clicksRunning_; }

    // A form centred on the screen is put in the middle of its screen's free area each time it
    // is shown, whatever position it was given or had restored; its size is kept.
    bool CenteredOnScreen() const { return centeredOnScreen_; }
    void SetCenteredOnScreen(bool centered) { centeredOnScreen_ = centered; }

    QList<QObject*> Components() const;
    int ComponentCount() const { return Components().size(); }
    QObject* FindComponent(const QString& name) const;  // case-insensitive

    void done(int result) override;
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool ClickCancelButton();
    void CenterOnScreen();

    int modalResult_ = mrNone;
    int clicksRunning_ = 0;
    int tag_ = 0;
    bool inModal_ = false;
    bool centeredOnScreen_ = false;
};

namespace qor {
// The form a control is placed on: the nearest TForm among its visual parents, or itself.
TForm* ParentForm(const QObject* control);
}  // namespace qor
