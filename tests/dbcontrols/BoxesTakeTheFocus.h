#pragma once
// UI services whose message boxes take the focus from the window they show over, as on the
// screen: the control that had the focus is left while the box shows, and gets it back after.
// Installed over the services in use for the life of the object.
#include "platform/ui/UiServices.h"
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace qor::test {

class BoxesTakeTheFocus : public UiServices {
public:
    // Installs the services for the life of the scope; those in use before come back after.
    class Scope {
    public:
        explicit Scope(QWidget& window)
        {
            auto services = std::unique_ptr<BoxesTakeTheFocus>(new BoxesTakeTheFocus(window));
            installed_ = services.get();
            installed_->inner_ = SetUi(std::move(services));
        }
        ~Scope() { SetUi(std::move(installed_->inner_)); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BoxesTakeTheFocus* installed_ = nullptr;
    };

    int MessageBox(const QString& text, const QString& caption, int flags) override
    {
        QPointer<QWidget> had = window_.focusWidget();
        Send(had, QEvent::FocusOut);
        const int answer = inner_->MessageBox(text, caption, flags);
        if (had && window_.focusWidget() == had)
            Send(had, QEvent::FocusIn);
        return answer;
    }
    bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password) override
    {
        return inner_->InputQuery(caption, prompt, value, password);
    }
    bool OpenFile(const FileDialogRequest& request, QString& path) override { return inner_->OpenFile(request, path); }
    bool SaveFile(const FileDialogRequest& request, QString& path) override { return inner_->SaveFile(request, path); }
    bool SelectFolder(const QString& title, QString& folder) override { return inner_->SelectFolder(title, folder); }
    bool SelectFont(QFont& font, QColor& color, const ColorChooser& chooseColor) override
    {
        return inner_->SelectFont(font, color, chooseColor);
    }
    bool SelectColor(QColor& color) override { return inner_->SelectColor(color); }
    bool PrintDialog(PrintDialogRequest& request) override { return inner_->PrintDialog(request); }
    int ExecModal(QDialog& form) override { return inner_->ExecModal(form); }
    void BeginBusy() override { inner_->BeginBusy(); }
    void EndBusy() override { inner_->EndBusy(); }
    void Pause(int milliseconds) override { inner_->Pause(milliseconds); }
    void ProcessMessages() override { inner_->ProcessMessages(); }
    TDateTime Now() override { return inner_->Now(); }
    bool DebuggerAttached() override { return inner_->DebuggerAttached(); }
    void ShowEngineError(const QString& text) override { inner_->ShowEngineError(text); }

private:
    explicit BoxesTakeTheFocus(QWidget& window) : window_(window) {}
    static void Send(QWidget* widget, QEvent::Type type)
    {
        if (!widget)
            return;
        QFocusEvent event(type, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(widget, &event);
    }

    QWidget& window_;
    std::unique_ptr<UiServices> inner_;
};

}  // namespace qor::test
