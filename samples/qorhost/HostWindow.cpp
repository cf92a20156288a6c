/*
 * The main window: a read-only log in the middle, and menus that open records, prints, forms and
 * technician's tools. Work on a case goes through OnTheChosenCase, which has CurrentCase look the
 * case up afresh and does nothing if it has gone. The case is held as a number and, once found,
 * its contract's ID; OpenCase sets them and enables the menus that depend on them. Technician's
 * tools pass through RunTechnicianTool, which checks the permission. Each change of the log
 * reaches NoteChange and then Echo, which passes lines on to the echo function.
 */
#include "HostWindow.h"
#include "CaseCard.h"
#include "CaseDocument.h"
#include "CaseEditors.h"
#include "CaseForm.h"
#include "CasePick.h"
#include "CasePrints.h"
#include "DemoCase.h"
#include "HostVersion.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "controls/Logonform.h"
#include "controls/QorPasswordEdit.h"
#include "data/Datapaths.h"
#include "data/QorAdsDictionary.h"
#include "maintenance/Dbfutils.h"
#include "maintenance/IdCounterReset.h"
#include "maintenance/ServerCopy.h"
#include "maintenance/TableFileTools.h"
#include "HostStartup.h"
#include "platform/rtl/TStringList.h"
#include "records/QorPermissionComponent.h"
#include "stationery/QORVespraGroup.h"
#include <QApplication>
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/UiServices.h"
#include <QAction>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

HostWindow::HostWindow(QString dataFolder, QWidget* parent)
    : QMainWindow(parent), dataFolder_(std::move(dataFolder)), log_(new QORDBRichEdit(this)) {
    ShowCaseInTitle(QString(), QString());
    log_->setObjectName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    setCentralWidget(log_);
    // Echoed as it is written, so that a line rewritten in place shows each of its states.
    connect(log_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { NoteChange(position); });
    BuildMenus();
    resize(800, 500);
}

void HostWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("Enter a demo &case"), this, [this] {
        // The number entered comes back through the last argument, and the menus move to that case
        // at once. If the entry fails, they stay on the case they had.
        QString entered;
        if (RunDemoCase(log_, dataFolder_, {}, &entered)) OpenCase(entered);
    });
    WorksOnTheCase(file->addAction(tr("&Open a Case..."), this, &HostWindow::PickCase));
    file->addSeparator();
    file->addAction(tr("E&xit"), this, &QWidget::close);
    QMenu* records = menuBar()->addMenu(tr("&Records"));
    // The people book and the stock list take no case number, so they are offered even before the
    // case is known.
    records->addAction(tr("&People"), this, [this] { ShowPeopleBook(log_); });
    WorksOnTheCase(records->addAction(tr("P&laces"), this, [this] { OnTheCase([this](const QString& number) { ShowPlacesBook(log_, number); }); }));
    WorksOnTheCase(records->addAction(tr("P&rofessionals"), this, [this] { OnTheCase([this](const QString& number) { ShowProfessionalsBook(log_, number); }); }));
    WorksOnTheCase(records->addAction(tr("&At-need Contract"), this, [this] { OnTheCase([this](const QString& number) { ShowCaseContract(log_, number); }); }));
    WorksOnTheCase(records->addAction(tr("&Transaction of the Contract"), this,
                                      [this] { OnTheCase([this](const QString& number) { ShowCaseTransaction(log_, number, false); }); }));
    WorksOnTheCase(records->addAction(tr("A&dd a Transaction"), this, [this] { OnTheCase([this](const QString& number) { ShowCaseTransaction(log_, number, true); }); }));
    records->addAction(tr("&Stock List"), this, [this] { ShowStockList(log_); });
    QMenu* print = menuBar()->addMenu(tr("&Print"));
    // Disabling the menu's own action closes the whole menu, so its entries need no registration
    // of their own.
    WorksOnTheCase(print->menuAction());
    // A print saved to a file is proposed in the documents folder, as the batch run writes it.
    print->addAction(tr("&Contract Report"), this, [this] {
        OnTheCase([this](const QString& number) { PrintContractReport(log_, InDocumentsDir(), false, number); });
    });
    print->addAction(tr("&Labels"), this, [this] {
        OnTheCase([this](const QString& number) { PrintCaseLabels(log_, InDocumentsDir(), false, number); });
    });
    print->addAction(tr("&Envelope"), this, [this] {
        OnTheCase([this](const QString& number) { PrintCaseEnvelope(log_, InDocumentsDir(), false, number); });
    });
    print->addAction(tr("Case &Form"), this, [this] {
        OnTheChosenCase([this](const CaseChoice& choice) {
            // A null form means the case could not be opened, and then nothing is shown.
            if (CaseForm* form = OpenCaseForm(choice)) ShowCaseDocument(*form, log_, InDocumentsDir(), false);
        });
    });
    print->addAction(tr("&Prayer Card"), this, [this] { OnTheChosenCase([this](const CaseChoice& choice) { ShowPrayerCard(choice); }); });
    QMenu* forms = menuBar()->addMenu(tr("F&orms"));
    WorksOnTheCase(forms->menuAction());
    forms->addAction(tr("&Design the Case Form"), this, [this] {
        OnTheChosenCase([this](const CaseChoice& choice) {
            if (CaseForm* form = OpenCaseForm(choice)) DesignCaseDocument(*form, log_);
        });
    });
    QMenu* technician = menuBar()->addMenu(tr("&Technician"));
    technician->addAction(tr("&Record Counts"), this,
                          [this] { RunTechnicianTool([this] { RecordCounts(InDataDir(), log_); }); });
    technician->addAction(tr("&Dictionary Check"), this, [this] {
        RunTechnicianTool([this] {
            QorAdsDictionary dictionary(this);
            if (dictionary.Start(QStringLiteral("QOR"), log_)) dictionary.VerifyTableExistances(nullptr, log_);
        });
    });
    technician->addAction(tr("&Create Missing Tables"), this, [this] {
        RunTechnicianTool([this] { FillSeedTables(log_, this); });
    });
    technician->addAction(tr("&System Table Check"), this, [this] {
        RunTechnicianTool([this] {
            QorAdsDictionary dictionary(this);
            if (dictionary.Start(QStringLiteral("QOR"), log_)) dictionary.CheckSystemTable(nullptr, log_);
        });
    });
    technician->addAction(tr("&Reindex Every Table"), this, [this] { RunTechnicianTool([this] { ReindexTables(); }); });
    technician->addAction(tr("&Next ID Past the Highest"), this,
                          [this] { RunTechnicianTool([this] { ResetNextNumberFast(QorPrompt, log_); }); });
    technician->addAction(tr("Set the &Next ID"), this,
                          [this] { RunTechnicianTool([this] { ResetNextNumber(QorPrompt, log_); }); });
    technician->addAction(tr("&Backup of the Data Folder"), this, [this] {
        RunTechnicianTool([this] {
            QString name = QStringLiteral("Backup");
            BackupDataFiles(name, log_);
        });
    });
    // The permission for the two copies is asked in CopyDataSetWithServer, after the server has
    // been typed in.
    technician->addAction(tr("Copy the Data &onto a Server"), this, [this] { AskAndCopyDataSet(true); });
    technician->addAction(tr("Copy the Data &from a Server"), this, [this] { AskAndCopyDataSet(false); });
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, &HostWindow::ShowAbout);
}

// Until the case the menus work on is known (the pick of the last run, looked up once the data
// set has opened), a menu that works on a case is not offered: it would work on another one.
void HostWindow::WorksOnTheCase(QAction* action) {
    // An action added before OpenCase starts disabled and is enabled there through this list; one
    // added later is enabled from the start.
    action->setEnabled(caseKnown_);
    caseActions_ << action;
}

// Defined here, where CaseForm is a complete type, because the unique_ptr that holds the form has
// to delete it.
HostWindow::~HostWindow() = default;

namespace {

// A number read from the settings file may be anything anyone typed there: the log shows enough
// of it to be recognised, not a page of it.
QString ForTheLog(const QString& value) {
    // A value of 40 characters is shown whole; one of 41 is cut to its first 40 and an ellipsis.
    constexpr int kShown = 40;
    return value.size() <= kShown ? value : value.left(kShown) + QChar(0x2026);
}

}  // namespace

// Also called for its effect alone: the lookup refreshes the title and drops a case that has gone.
QString HostWindow::CaseNumber() {
    bool gone = false;
    return CurrentCase(gone).number;
}

// Looked up at each use: the case chosen may have been given a new number, or been deleted, or a
// later one entered. A case chosen is followed by its contract's ID, which a new number leaves as
// it is; only a case that has really gone gives way to the latest, and that is said.
CaseChoice HostWindow::CurrentCase(bool& gone) {
    gone = false;
    CaseChoice choice;
    if (!chosenId_.isEmpty()) {
        choice = CaseOfContract(chosenId_);
        // Brings chosenCase_ in line with the number just read, so that a renumbered case is not
        // taken for a lost one by the test below.
        if (!choice.id.isEmpty()) FollowNewNumber(choice.number);
    } else {
        choice = CaseOrLatest(chosenCase_);
        // The ID is kept only when the very number asked for was found. With no case chosen none
        // is kept, so the next lookup again takes whichever case is then the latest.
        if (!chosenCase_.isEmpty() && choice.number == chosenCase_) chosenId_ = choice.id;
    }
    // Say 1005 was chosen by number and the lookup gives the latest case, 1012: gone is set, the
    // log says so, the choice is cleared, and 1012 is returned.
    if (!chosenCase_.isEmpty() && choice.number != chosenCase_) {
        gone = true;
        // The lookup by ID does not fall back to the latest case, so that is fetched here; the
        // lookup by number has already done it.
        if (!chosenId_.isEmpty()) choice = CaseOrLatest(QString());
        Log(QStringLiteral("Case %1 was not found; the menus work on the latest case%2")
                .arg(ForTheLog(chosenCase_), choice.number.isEmpty() ? QString() : QStringLiteral(", ") + choice.number));
        // Kept for the message in OnTheChosenCase, since chosenCase_ is cleared on the next line.
        goneCase_ = chosenCase_;
        chosenCase_.clear();
        chosenId_.clear();
        // The stored number is cleared too, or the next start would look for the lost case again.
        StoreCaseNumber(QString());
    }
    ShowCaseInTitle(choice.number, choice.deceased);
    return choice;
}

// The contract of the case chosen was given a new number (on this workstation or another): the
// menus stay on it, and the next start opens it by its new number.
void HostWindow::FollowNewNumber(const QString& number) {
    // Runs at each lookup by ID; with the number unchanged there is nothing to log or to store.
    if (number == chosenCase_) return;
    Log(QStringLiteral("Case %1 is now case %2; the menus stay on it").arg(ForTheLog(chosenCase_), number));
    chosenCase_ = number;
    StoreCaseNumber(number);
}

void HostWindow::OnTheCase(const std::function<void(const QString&)>& work) {
    // Capturing work by reference is enough, because OnTheChosenCase calls it before returning and
    // does not keep it.
    OnTheChosenCase([&work](const CaseChoice& choice) { work(choice.number); });
}

void HostWindow::OnTheChosenCase(const std::function<void(const CaseChoice&)>& work) {
    bool gone = false;
    const CaseChoice choice = CurrentCase(gone);
    // The user picked the entry with the old case in mind, so nothing is opened on another one.
    // The next pick works on the latest case, which CurrentCase has already moved to.
    if (gone) {
        qor::ui().ShowMessage(
            QStringLiteral("Case %1 is no longer there: nothing was opened. The menus now work on %2.")
                .arg(ForTheLog(goneCase_),
                     choice.number.isEmpty() ? QStringLiteral("no case") : QStringLiteral("the latest case, ") + choice.number));
        return;
    }
    // The number is empty when there is no case at all, so work has to cope with that.
    work(choice);
}

void HostWindow::OpenCase(const QString& caseNumber) {
    chosenCase_ = caseNumber.trimmed();
    // The ID belongs to the case before; left in place, it would make the lookup follow that case
    // instead of the new number.
    chosenId_.clear();
    // Finds the contract's ID and sets the title; a number that is not found leaves chosenCase_
    // empty.
    CaseNumber();
    // Compared after the lookup, so a number that was not found is not stored, and resuming the
    // stored case writes nothing.
    if (chosenCase_ != StoredCaseNumber()) StoreCaseNumber(chosenCase_);
    caseKnown_ = true;
    for (QAction* action : caseActions_) action->setEnabled(true);
}

// With nothing stored the number is empty, and the menus work on the latest case.
void HostWindow::ResumeCase() { OpenCase(StoredCaseNumber()); }

void HostWindow::PickCase() {
    // The current case is looked up first, so the list is given a number that is up to date.
    CasePickForm pick(CaseNumber(), this);
    if (pick.Cases().NoRecords()) {
        qor::ui().ShowMessage(QStringLiteral("There is no case yet: File > Enter a demo case enters one."));
        return;
    }
    if (pick.ShowModal() != mrOk) return;
    const CaseChoice chosen = pick.Chosen();
    if (chosen.number.isEmpty()) return;
    OpenCase(chosen.number);
    // Without a name the text would end in a space, which trimmed takes off.
    Log(QStringLiteral("The menus work on case %1 %2").arg(chosen.number, chosen.deceased).trimmed());
}

// With a case the title reads, for example, "qorhost 0.1.0 - Case 1005, Ann Lee"; without a name
// the comma goes too, and without a number only the program and its version remain.
void HostWindow::ShowCaseInTitle(const QString& number, const QString& deceased) {
    QString title = QStringLiteral("%1 %2").arg(QLatin1String(kHostName), QLatin1String(kHostVersion));
    if (!number.isEmpty())
        title += QStringLiteral(" - Case %1%2").arg(number, deceased.isEmpty() ? QString() : QStringLiteral(", ") + deceased);
    setWindowTitle(title);
}

// The form is made at the first use and then reused for later cases. The pointer returned stays
// the window's own and must not be kept: a reindex or a server copy destroys the form.
CaseForm* HostWindow::OpenCaseForm(const QString& caseNumber) {
    if (!caseForm_) caseForm_ = std::make_unique<CaseForm>(QCoreApplication::instance());
    return caseForm_->OpenCase(log_, caseNumber) ? caseForm_.get() : nullptr;
}

CaseForm* HostWindow::OpenCaseForm(const CaseChoice& choice) {
    // No contract at all: the form says so as for a number it cannot find.
    if (choice.number.isEmpty()) return OpenCaseForm(QString());
    if (!caseForm_) caseForm_ = std::make_unique<CaseForm>(QCoreApplication::instance());
    // Passes the deceased's ID as well as the number, so the form opens on the person of this
    // choice.
    return caseForm_->OpenCase(log_, choice.number, choice.deceasedId) ? caseForm_.get() : nullptr;
}

void HostWindow::ShowPrayerCard(const CaseChoice& choice) {
    CaseForm* form = OpenCaseForm(choice);
    if (!form) return;
    // Bound to the form and kept on the stack, so it lives until the modal form has closed.
    CaseCard card(*form, log_, InDocumentsDir(), false);
    form->ShowCardPage();
    form->ShowModal();
    // The deceased's name may have been corrected on the case tab.
    CaseNumber();
}

void HostWindow::RunTechnicianTool(const std::function<void()>& tool) {
    QorPermissionComponent user(this);
    // Read anew for each tool, so a change of user or of permissions counts at once.
    user.ReadPermissions();
    bool granted = user.PermissionMatch(QorPermissionSet{PermitUtilities});
    if (!granted) {
        TLogon logon(this);
        logon.SetCaption(QStringLiteral("  Permission Required"));
        // Either a user's password or the technician's will do, but only for this one run of the
        // tool; the next one asks again if the user still lacks the permission.
        logon.PasswordEdit->AllowPasswords(QorPasswordTypeSet{QorUserPassword, QorTechnicianPassword});
        granted = logon.LogonByPass(QorPermissionSet{PermitUtilities});
    }
    if (granted)
        tool();
    else
        Log(QStringLiteral("The technician's tools need the utilities permission: log on as a user who holds it "
                           "(the demo user does), or type the technician's code of the day on the form that asks"));
}

bool HostWindow::CopyDataSetWithServer(bool ontoServer, const QString& server, const QString& folder) {
    // The case form lets its tables go, so that nothing of this window reads the data set meanwhile.
    caseForm_.reset();
    // Stays false when the permission is refused, since the tool then never runs; the caller sees
    // the same result as for a failed copy.
    bool copied = false;
    RunTechnicianTool([&] {
        copied = ontoServer ? CopyDataSetToServer(folder, server, log_) : CopyDataSetFromServer(server, folder, log_);
    });
    return copied;
}

void HostWindow::AskAndCopyDataSet(bool ontoServer) {
    QString server;
    const QString prompt = QStringLiteral("The server: an alias of ads.ini, or its address (host, host:port or "
                                          "host:port/database)");
    // Cancelling and leaving the field blank both end here, before the case form is closed or a
    // permission asked.
    if (!qor::ui().InputQuery(ontoServer ? tr("Copy the Data onto a Server") : tr("Copy the Data from a Server"),
                              prompt, server) ||
        server.trimmed().isEmpty())
        return;
    CopyDataSetWithServer(ontoServer, server, DataSetFolder());
}

void HostWindow::ReindexTables() {
    // A table is reindexed only while nobody has it open: the case form lets its tables go.
    caseForm_.reset();
    QorAdsDictionary dictionary(this);
    if (!dictionary.Start(QStringLiteral("QOR"), log_)) return;
    for (const QString& table : dictionary.GetTableList()->ToQStringList()) SqlReindexFile(table, log_);
}

void HostWindow::ShowAbout() {
    qor::ui().MessageBox(tr("%1 %2\nProgram folder: %3\nData folder: %4")
                             .arg(QLatin1String(kHostName), QLatin1String(kHostVersion),
                                  qor::ProgramFolder(), dataFolder_),
                         tr("About"), MB_OK | MB_ICONINFORMATION);
}

void HostWindow::Log(const QString& line) { ShowText(log_, line, 0); }

void HostWindow::NoteChange(int position) {
    // Keeps the lowest line touched since the last echo. A position outside the document gives
    // block -1, which Echo raises to 0.
    changedFrom_ = std::min(changedFrom_, log_->document()->findBlock(position).blockNumber());
    Echo(false);
}

// Compares the log with echoed_, the lines as last passed on, and writes the differences. A change
// in the last line is written at once, so progress shows; one further up is held until a line is
// added or settled is true, so its passing states are not written.
void HostWindow::Echo(bool settled) {
    const int lines = log_->LineCount();
    if (echoed_.size() > lines) echoed_.resize(lines);  // the log was cleared
    // Lines are recorded in echoed_ even with no echo function set; one set later receives only
    // what changes after that.
    const auto write = [this](const QString& line) {
        if (echo_) echo_(line);
    };
    const bool grown = lines > echoed_.size();
    // Starts at the count of lines already echoed, which means that no change is held; each change
    // held back lowers it.
    int stillChanged = int(echoed_.size());
    for (int i = std::max(changedFrom_, 0); i < echoed_.size(); ++i) {
        const QString text = log_->Line(i);
        if (text == echoed_[i]) continue;
        if (!settled && !grown && i != lines - 1) {
            stillChanged = std::min(stillChanged, i);
            continue;
        }
        write(text);
        echoed_[i] = text;
    }
    for (int i = int(echoed_.size()); i < lines; ++i) {
        echoed_.append(log_->Line(i));
        write(echoed_.last());
    }
    // The next call starts at the first line held back, so a held change is not lost even if that
    // line is not touched again.
    changedFrom_ = stillChanged;
}
