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
struct CaseChoice;
class QAction;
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
    // The same on a case the menus have just looked up, without reading its contract again.
    CaseForm* OpenCaseForm(const CaseChoice& choice);
    // The case the Records and Print menus work on: the one chosen, under its contract's number of
    // the moment, while its contract is there, else the latest case; the title names it. Empty
    // when there is no case.
    QString CaseNumber();
    // Makes the case with that number the one the menus work on, kept for the next start; an
    // empty number, or a case that has gone, stands for the latest case.
    void OpenCase(const QString& caseNumber);
    // The case chosen before the last exit, or the latest: once the data set is open. The menus
    // that work on a case are offered from then on, or once a case is entered or chosen.
    void ResumeCase();
    // File > Open a Case: the list of cases, opened on the current one.
    void PickCase();
    // Copies the data set of the folder onto the server named by an alias or address, or the
    // server's into the folder, as the technician's tool it is; true when it was copied.
    bool CopyDataSetWithServer(bool ontoServer, const QString& server, const QString& folder);

private:
    void BuildMenus();
    void WorksOnTheCase(QAction* action);
    // The case as CaseNumber() gives it; gone is set when the case chosen has gone since.
    CaseChoice CurrentCase(bool& gone);
    void FollowNewNumber(const QString& number);
    // Runs a menu's work on the case; when the case chosen has gone, says so and runs nothing,
    // so that no menu opens another family's case unasked.
    void OnTheCase(const std::function<void(const QString&)>& work);
    void OnTheChosenCase(const std::function<void(const CaseChoice&)>& work);
    void ShowAbout();
    void ShowPrayerCard(const CaseChoice& choice);
    void ReindexTables();
    void AskAndCopyDataSet(bool ontoServer);
    // Runs a technician's tool when the user holds the utilities permission or someone
    // authorises it on the logon form, where the technician's password is accepted.
    void RunTechnicianTool(const std::function<void()>& tool);
    void NoteChange(int position);
    // The title with the case the menus work on.
    void ShowCaseInTitle(const QString& number, const QString& deceased);
    // settled: echo every rewritten line now, not only the last one.
    void Echo(bool settled);

    QString dataFolder_;
    QORDBRichEdit* log_ = nullptr;
    std::unique_ptr<CaseForm> caseForm_;
    QString chosenCase_;  // the case chosen or entered last; empty for the latest
    QString chosenId_;    // its contract's ID, once looked up
    QString goneCase_;    // the case chosen last found gone
    bool caseKnown_ = false;  // the pick of the last run looked up, or a case chosen since
    QList<QAction*> caseActions_;
    std::function<void(const QString&)> echo_;
    QStringList echoed_;  // each line as it was last echoed
    int changedFrom_ = 0;  // no line above it has changed since its echo
};
