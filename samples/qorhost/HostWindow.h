#pragma once
// The host's main window: a menu and the log control that the start-up work writes into.
// Every line of the log is also handed to the echo (standard output), the last line again
// whenever it has been rewritten since.
#include <QMainWindow>
#include <functional>

class QORDBRichEdit;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(QString dataFolder, QWidget* parent = nullptr);

    QString DataFolder() const { return dataFolder_; }
    QORDBRichEdit* LogControl() const { return log_; }
    // Appends a line to the log and echoes it.
    void Log(const QString& line);
    void SetEcho(std::function<void(const QString&)> echo) { echo_ = std::move(echo); }
    // Echoes what was written into the log since the last echo; runs on every change of it.
    void FlushEcho();

private:
    void BuildMenus();
    void ShowAbout();

    QString dataFolder_;
    QORDBRichEdit* log_ = nullptr;
    std::function<void(const QString&)> echo_;
    int echoedLines_ = 0;
    QString lastEchoed_;
};
