#pragma once
// The host's main window: a menu and the log control that the start-up work writes into.
// Every line of the log is also handed to the echo (standard output) as it is written, and
// again whenever it has been rewritten since: the last line at once (each state of a status
// line), an earlier one (a running count above the last line) once more lines follow or the
// echo is flushed, so that the echo ends with every line's final text.
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class CaseForm;
class QORDBRichEdit;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(QString dataFolder, QWidget* parent = nullptr);
    ~HostWindow() override;

    QString DataFolder() const { return dataFolder_; }
    QORDBRichEdit* LogControl() const { return log_; }
    // Appends a line to the log and echoes it.
    void Log(const QString& line);
    void SetEcho(std::function<void(const QString&)> echo) { echo_ = std::move(echo); }
    // Echoes every line written or rewritten since its last echo.
    void FlushEcho() { Echo(true); }
    // The case form "RoderavAvud", made on first use and owned by the application object,
    // opened on the case with that number (the latest for an empty number); null, said in the
    // log, when there is none.
    CaseForm* OpenCaseForm(const QString& caseNumber);
    // Copies the data set of the folder onto the server named by an alias or address, or the
    // server's into the folder, as the technician's tool it is; true when it was copied.
    bool CopyDataSetWithServer(bool ontoServer, const QString& server, const QString& folder);

private:
    void BuildMenus();
    void ShowAbout();
    void ShowPrayerCard();
    void ReindexTables();
    void AskAndCopyDataSet(bool ontoServer);
    // Runs a technician's tool when the user holds the utilities permission or someone
    // authorises it on the logon form, where the technician's password is accepted.
    void RunTechnicianTool(const std::function<void()>& tool);
    void NoteChange(int position);
    // settled: echo every rewritten line now, not only the last one.
    void Echo(bool settled);

    QString dataFolder_;
    QORDBRichEdit* log_ = nullptr;
    std::unique_ptr<CaseForm> caseForm_;
    QString caseNumber_;  // the case this window entered last; the menus work on it
    std::function<void(const QString&)> echo_;
    QStringList echoed_;  // each line as it was last echoed
    int changedFrom_ = 0;  // no line above it has changed since its echo
};
