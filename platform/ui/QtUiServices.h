/*
 * Declares the UI services for a program with a user at the screen. The dialog calls block until
 * the user answers, and report a cancel through their return value while the reference arguments
 * keep what they held.
 */
#pragma once
// The interactive services: real Qt dialogs over the active window.
#include "platform/ui/UiServices.h"

namespace qor {

class QtUiServices : public UiServices {
public:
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
    void BeginBusy() override;
    void EndBusy() override;
    void Pause(int milliseconds) override;
    void ProcessMessages() override;
    TDateTime Now() override;
    bool DebuggerAttached() override;
    void ShowEngineError(const QString& text) override;

private:
    bool RunFileDialog(const FileDialogRequest& request, bool save, QString& path);
    // Number of BeginBusy calls not yet matched by EndBusy; never below zero. Nested jobs each add
    // one, so the wait cursor lasts until the outermost ends.
    int busyDepth_ = 0;
};

}  // namespace qor
