#pragma once
// The host's main window: a menu and a log area. Later work adds the jobs it drives.
#include <QMainWindow>
#include <functional>

class QPlainTextEdit;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(QString dataFolder, QWidget* parent = nullptr);

    QString DataFolder() const { return dataFolder_; }
    // Appends a line to the log area and hands it to the echo (standard output in batch runs).
    void Log(const QString& line);
    void SetEcho(std::function<void(const QString&)> echo) { echo_ = std::move(echo); }

private:
    void BuildMenus();
    void ShowAbout();

    QString dataFolder_;
    QPlainTextEdit* log_ = nullptr;
    std::function<void(const QString&)> echo_;
};
