#pragma once
// UI services for a run without a user: every dialog is written to the log (standard output
// unless a writer is given) and takes its default answer: the default button of a message box,
// the proposed text of an input box; file, folder, font, colour and print dialogs and modal
// forms are cancelled, since nobody can choose for them. Pauses do not wait and run
// no events.
#include "platform/ui/UiServices.h"
#include <functional>

namespace qor {

class BatchUiServices : public UiServices {
public:
    using LogWriter = std::function<void(const QString& line)>;
    explicit BatchUiServices(LogWriter writer = {});

    int MessageBox(const QString& text, const QString& caption, int flags) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                    bool password = false) override;
    bool OpenFile(const FileDialogRequest& request, QString& path) override;
    bool SaveFile(const FileDialogRequest& request, QString& path) override;
    bool SelectFolder(const QString& title, QString& folder) override;
    bool SelectFont(QFont& font, QColor& color, const ColorChooser& chooseColor = {}) override;
    bool SelectColor(QColor& color) override;
    bool PrintDialog(PrintDialogRequest& request) override;
    int ExecModal(QDialog& form) override;
    void BeginBusy() override {}
    void EndBusy() override {}
    void Pause(int milliseconds) override;
    void ProcessMessages() override;
    TDateTime Now() override;
    bool DebuggerAttached() override;
    void ShowEngineError(const QString& text) override;

private:
    void Log(const QString& kind, const QString& caption, const QString& text,
             const QString& answer);
    LogWriter writer_;
};

}  // namespace qor
