#pragma once
// UI services for tests. Every dialog is recorded and answered from a queue of expectations;
// a dialog that nobody expected, or that differs from what was expected, is reported through
// the failure handler and gets a cancel-like answer. A modal form is shown (non-modally) and
// handed to the script, which types and clicks in it; its result is what the form closed with.
// Pauses return at once and the clock can be set.
#include "platform/ui/ScriptedDialog.h"
#include <deque>
#include <optional>
#include <functional>
#include <vector>

namespace qor {

class ScriptedUiServices : public UiServices {
public:
    using FailureHandler = std::function<void(const QString& message)>;
    explicit ScriptedUiServices(FailureHandler onFailure = {});
    ~ScriptedUiServices() override;

    // Script. Each call queues one expected dialog; they must come in this order.
    ScriptedUiServices& Expect(DialogExpectation expectation);
    ScriptedUiServices& ExpectMessage(const QString& textContains, int button = IDOK);
    ScriptedUiServices& ExpectInput(const QString& answer, const QString& promptContains = {});
    ScriptedUiServices& ExpectOpenFile(const QString& path, const QString& titleContains = {});
    // filter: the file type the user chooses, from 1; 0 leaves the one shown first.
    ScriptedUiServices& ExpectSaveFile(const QString& path, const QString& titleContains = {}, int filter = 0);
    ScriptedUiServices& ExpectFolder(const QString& folder, const QString& titleContains = {});
    ScriptedUiServices& ExpectFont(const QFont& font, const QColor& color = QColor(Qt::black));
    ScriptedUiServices& ExpectColor(const QColor& color);
    ScriptedUiServices& ExpectPrint(std::function<void(PrintDialogRequest&)> edit = {});
    // A modal form whose caption, class name or object name contains textContains; the
    // callback gets the shown form and must close it (click a button, done(), ...).
    ScriptedUiServices& ExpectForm(std::function<void(QDialog&)> callback,
                                   const QString& textContains = {});
    // A modal form closed at once with the given result (no button is clicked).
    ScriptedUiServices& ExpectFormResult(int modalResult, const QString& textContains = {});
    ScriptedUiServices& ExpectEngineError(const QString& textContains = {});
    // The next dialog of this kind is cancelled.
    ScriptedUiServices& ExpectCancel(DialogKind kind, const QString& textContains = {});

    // Message boxes nobody scripted are answered with their default button instead of failing.
    void SetAllowUnscriptedMessages(bool allow) { allowUnscriptedMessages_ = allow; }

    // What was shown, oldest first.
    const std::vector<ShownDialog>& Shown() const { return shown_; }
    QStringList ShownTexts() const;
    // Expectations not yet consumed.
    std::vector<QString> PendingExpectations() const;
    int BusyDepth() const { return busyDepth_; }
    int PausedMilliseconds() const { return pausedMilliseconds_; }

    // The clock: once set, Now() and the run-time clock give this time until ResetClock().
    void SetNow(TDateTime now);
    void ResetClock();
    void SetDebuggerAttached(bool attached) { debuggerAttached_ = attached; }

    // Forgets expectations, the record, the clock, the busy depth and the switches.
    void Reset();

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
    bool DebuggerAttached() override { return debuggerAttached_; }
    void ShowEngineError(const QString& text) override;

private:
    // A dialog answered with a text: input, file and folder dialogs.
    ScriptedUiServices& ExpectValue(DialogKind kind, const QString& textContains, const QString& value);

    // Takes the next expectation when it fits kind and text; otherwise reports and returns none.
    std::optional<DialogExpectation> Take(DialogKind kind, const QString& caption,
                                          const QString& text);
    void Record(DialogKind kind, const QString& caption, const QString& text, int flags,
                const QString& answer);
    bool AnswerPath(DialogKind kind, const QString& title, QString& path, int* filter = nullptr);
    // What a file dialog was opened with, on the dialog just recorded.
    void RecordRequest(const FileDialogRequest& request);
    void Fail(const QString& message);

    FailureHandler onFailure_;
    std::deque<DialogExpectation> script_;
    std::vector<ShownDialog> shown_;
    bool allowUnscriptedMessages_ = false;
    bool debuggerAttached_ = false;
    bool clockSet_ = false;
    TDateTime now_ = 0;
    int busyDepth_ = 0;
    int pausedMilliseconds_ = 0;
};

}  // namespace qor
