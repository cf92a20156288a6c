// The sample host: drives the libraries the way the funeral-home application does.
//   qorhost [--data <folder>] [--batch [--case] [--card <number>]]
//   qorhost [--data <folder>] --copy-to-server <alias or address> [--folder <folder>]
//   qorhost [--data <folder>] --copy-from-server <alias or address> [--folder <folder>]
// --batch runs without a display or a user: dialogs are logged and take their default answer;
// Ctrl-C or SIGTERM stops it between two steps, with nothing half done, and exit code 128 + the
// signal. A usage error (an unknown option, an argument, --case without --batch) exits 2.
// The host sets its data folder up as an installation (DemoInstallation) with a demo user,
// logs on, runs the start-up checks and lists every table of the dictionary with its records.
// --case then enters one at-need case from intake to its bookkeeping export (DemoCase) and opens
// the address books and the case's contract editor (CaseEditors), then prints the contract
// report (CasePrints), the case's documents on the case form (CaseForm: the demo form
// document, CaseDocument, and the prayer card, CaseCard), and the labels and the envelope
// (CasePrints) into the data folder's Documents.
// The two copies move the installation's data set onto a database server and back (ServerCopy);
// they run without a display, as --batch does, and exit 1 when refused or failed.
// A batch run on a database server ends by telling how many exchanges it made with the server.
// An error the host did not foresee stops it with its message and exit code 1.
#include "CaseCard.h"
#include "CaseDocument.h"
#include "CaseEditors.h"
#include "CaseForm.h"
#include "CasePrints.h"
#include "DemoCase.h"
#include "DemoFolder.h"
#include "DemoInstallation.h"
#include "DemoUser.h"
#include "HostApplication.h"
#include "HostStartup.h"
#include "HostVersion.h"
#include "HostWindow.h"
#include "StopRequest.h"
#include "data/Datapaths.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "maintenance/ServerCopy.h"
#include "platform/db/ServerExchanges.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/UserTempFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include "records/QorPermissionComponent.h"
#include <QColor>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>

namespace {

void Describe(QCommandLineParser& options) {
    options.setApplicationDescription(QStringLiteral("Sample host of the Qor libraries"));
    options.addHelpOption();
    options.addVersionOption();
    options.addOption({QStringLiteral("data"),
                       QStringLiteral("The data folder (created when missing); by default the demo "
                                      "folder, qor-demo in the per-user data folder."),
                       QStringLiteral("folder")});
    options.addOption({QStringLiteral("batch"),
                       QStringLiteral("Run without a display: log every dialog, take its default answer, exit.")});
    options.addOption({QStringLiteral("case"),
                       QStringLiteral("With --batch: enter a demo at-need case and post it to a bookkeeping export.")});
    options.addOption({QStringLiteral("card"),
                       QStringLiteral("With --batch: print the prayer card of the case with that number as its "
                                      "stationery panel keeps it, into the data folder's Documents."),
                       QStringLiteral("number")});
    options.addOption({QStringLiteral("copy-to-server"),
                       QStringLiteral("Copy the data set onto an empty database on a server, named by a remote or "
                                      "Internet alias of ads.ini or by its address (host, host:port or "
                                      "host:port/database), as the administrator role; then exit."),
                       QStringLiteral("server")});
    options.addOption({QStringLiteral("copy-from-server"),
                       QStringLiteral("Copy the data set of a server (an alias or an address) into a folder that "
                                      "holds none; then exit."),
                       QStringLiteral("server")});
    options.addOption({QStringLiteral("folder"),
                       QStringLiteral("With a copy: the folder of the data set (by default the folder of the alias "
                                      "QOR while it is local, else Bin/data of the data folder)."),
                       QStringLiteral("folder")});
}

bool AsksForServerCopy(const QCommandLineParser& options) {
    return options.isSet(QStringLiteral("copy-to-server")) || options.isSet(QStringLiteral("copy-from-server"));
}

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool HasArgument(int argc, char** argv, const char* argument) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], argument) == 0) return true;
    return false;
}

// A display, or a platform that needs none chosen by Qt's own -platform argument.
bool HasDisplay(int argc, char** argv) {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || HasArgument(argc, argv, "-platform");
}

// The offscreen platform of a batch run cannot pass a window's size limits on, and says so on
// every form shown; nobody sees those windows, so the notice is no error of the run.
QtMessageHandler qtMessages = nullptr;

void BatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
    if (qtMessages) qtMessages(type, context, message);
}

// Qt's own settings (the file dialog's last folder) go into the program's write folder, which
// is in the data folder or the per-user state folder, not into the user's configuration.
void KeepQtSettingsWithTheProgram() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, qor::ProgramWriteFolder());
}

// Qt wants a runtime folder that only its user can enter, and warns at every start without one
// (XDG_RUNTIME_DIR is unset outside a desktop session, in a root shell or over ssh): the user's
// own folder in the temporary folder holds one then.
void GiveQtAPrivateRuntimeFolder() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) return;
    try {
        const QString folder = qor::UserTempFolder(QDir::tempPath()) + QStringLiteral("/runtime");
        if (QDir().mkpath(folder) && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    } catch (const std::exception&) {
        // Qt's own default then, with its warning.
    }
}

constexpr int kUsageError = 2;

int UsageError(const QString& problem) {
    std::fprintf(stderr, "qorhost: %s\nTry 'qorhost --help' for the options.\n", qPrintable(problem));
    return kUsageError;
}

// What the options, once parsed, ask that the host cannot do; empty when nothing.
QString UsageProblem(const QCommandLineParser& options) {
    if (!options.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: ") + options.positionalArguments().join(QLatin1Char(' '));
    const bool copy = AsksForServerCopy(options);
    if (options.isSet(QStringLiteral("copy-to-server")) && options.isSet(QStringLiteral("copy-from-server")))
        return QStringLiteral("--copy-to-server and --copy-from-server: one copy at a time");
    if (copy && options.isSet(QStringLiteral("case")))
        return QStringLiteral("--case does not go with a copy");
    if (copy && options.isSet(QStringLiteral("card")))
        return QStringLiteral("--card does not go with a copy");
    if (options.isSet(QStringLiteral("folder")) && !copy)
        return QStringLiteral("--folder goes with --copy-to-server or --copy-from-server");
    if (options.isSet(QStringLiteral("case")) && !options.isSet(QStringLiteral("batch")))
        return QStringLiteral("--case needs --batch; in a window the File menu enters a case");
    if (options.isSet(QStringLiteral("card")) && !options.isSet(QStringLiteral("batch")))
        return QStringLiteral("--card needs --batch; in a window the Print menu prints the prayer card");
    return QString();
}

bool AsksForHelpOrVersion(const QCommandLineParser& options) {
    return options.isSet(QStringLiteral("help")) || options.isSet(QStringLiteral("help-all"))
           || options.isSet(QStringLiteral("version"));
}

void PrintLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The documents of the case, made on the case form and printed into the folder.
bool PrintCaseDocuments(HostWindow& window, const QString& folder, const QString& caseNumber) {
    CaseForm* form = window.OpenCaseForm(caseNumber);
    if (!form || !ShowCaseDocument(*form, window.LogControl(), folder, true)) return false;
    window.FlushEcho();
    CaseCard card(*form, window.LogControl(), folder, true);
    // The card spreads its text over the panel only while it shows; a batch run shows it on
    // the offscreen platform, where nobody sees it.
    form->ShowCardPage();
    form->show();
    const bool printed = (card.Made() || card.Remake()) && card.Print();
    form->hide();
    return printed;
}

// The card as a person prints it from the panel: on a case form opened afresh, without a remake.
bool PrintStoredCard(HostWindow& window, const QString& folder, const QString& caseNumber) {
    CaseForm* form = window.OpenCaseForm(caseNumber);
    if (!form) return false;
    CaseCard card(*form, window.LogControl(), folder, true);
    form->ShowCardPage();
    form->show();
    const bool printed = card.Print();
    form->hide();
    return printed;
}

struct CaseStep {
    const char* what;  // as the interruption names it
    std::function<bool()> run;
};

// A stop before the steps from the one at next: the case is kept, with the steps before it.
void SayWhatWasKept(HostWindow& window, const QString& caseNumber, std::span<const CaseStep> steps, size_t next) {
    QStringList done;
    QStringList skipped;
    for (size_t i = 0; i < steps.size(); ++i) (i < next ? done : skipped) << QLatin1String(steps[i].what);
    window.Log(QStringLiteral("Interrupted: case %1 was kept%2; not done: %3")
                   .arg(caseNumber, done.isEmpty() ? QString() : QStringLiteral(" with ") + done.join(QStringLiteral(", ")),
                        skipped.join(QStringLiteral(", "))));
}

// Each address book and the contract editor once, then the case's prints into the folder,
// each step only when nobody asked to stop. A stop says what of the case was kept and what not.
bool RunCaseEditorsAndPrints(HostWindow& window, const QString& folder, const QString& caseNumber) {
    const CaseStep steps[] = {
        {"the editors", [&] { return ShowCaseEditors(window.LogControl(), caseNumber); }},
        {"the contract report", [&] { return PrintContractReport(window.LogControl(), folder, true, caseNumber); }},
        {"the case form and the prayer card", [&] { return PrintCaseDocuments(window, folder, caseNumber); }},
        {"the labels", [&] { return PrintCaseLabels(window.LogControl(), folder, true, caseNumber); }},
        {"the envelope", [&] { return PrintCaseEnvelope(window.LogControl(), folder, true, caseNumber); }},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (StopRequest::Requested()) {
            SayWhatWasKept(window, caseNumber, steps, i);
            return false;
        }
        const bool passed = steps[i].run();
        window.FlushEcho();
        if (!passed) return false;
    }
    return true;
}

// The batch run after the logon: the checks, the tables, the case when asked; each step only
// when the one before it passed and nobody asked to stop. A run that a signal reached says what
// it kept and exits 128 + the signal, however late the signal came.
int RunBatch(HostWindow& window, const QString& dataFolder, bool enterCase, const QString& cardOf) {
    bool passed = RunStartupChecks(window.LogControl()) && FillSeedTablesBeforeListing(window.LogControl(), &window);
    if (passed) SettleStoppedPostingRuns(window.LogControl());
    window.FlushEcho();
    passed = passed && !StopRequest::Requested() && ListTables(window.LogControl(), &window);
    window.FlushEcho();
    QString caseNumber;
    if (enterCase && StopRequest::Requested())
        window.Log(QStringLiteral("Interrupted before the case: no case was entered"));
    passed = passed && !StopRequest::Requested() &&
             (!enterCase || RunDemoCase(window.LogControl(), dataFolder, &StopRequest::Requested, &caseNumber));
    window.FlushEcho();
    // The prints go where a person's saves start.
    if (passed && enterCase) passed = RunCaseEditorsAndPrints(window, InDocumentsDir(), caseNumber);
    if (passed && !cardOf.isEmpty()) passed = PrintStoredCard(window, InDocumentsDir(), cardOf);
    if (StopRequest::LastLook()) {
        if (passed && enterCase) window.Log(QStringLiteral("Interrupted: case %1 was kept with all its prints").arg(caseNumber));
        window.Log(QStringLiteral("batch run interrupted"));
        return StopRequest::ExitCode();
    }
    // On a database server, what the run cost in waits on the server, whatever the link's delay.
    if (const uint64_t exchanges = qor::db::ServerExchanges(); exchanges > 0)
        window.Log(QStringLiteral("Exchanges with the database server: %1").arg(exchanges));
    window.Log(passed ? QStringLiteral("batch run finished") : QStringLiteral("batch run failed"));
    return passed ? 0 : 1;
}

// A stop asked for during a copy (Ctrl-C, TERM), raised where the copy takes pending events: after
// each table, inside its one transaction, which is then rolled back.
class CopyStopped : public Exception {
public:
    using Exception::Exception;
};

// The batch services of a copy: once a stop was asked for, the next pending-events step ends the
// copy, once; what runs after that (the lines that say so) goes on undisturbed.
class StoppableCopyUi : public qor::BatchUiServices {
public:
    using BatchUiServices::BatchUiServices;
    void ProcessMessages() override {
        BatchUiServices::ProcessMessages();
        if (!StopRequest::Requested() || stopped_) return;
        stopped_ = true;
        throw CopyStopped(QStringLiteral("Stopped by signal %1").arg(StopRequest::Signal()));
    }

private:
    bool stopped_ = false;
};

// Whether the copy's one transaction had begun when a stop came outside it: the log then shows a
// table it copied, or the line that says it copied them all. A stop inside it undoes it, and does
// not come this far.
bool CopyTransactionBegan(const QORDBRichEdit* log) {
    for (int i = 0; i < log->LineCount(); ++i)
        if (log->Line(i).trimmed().startsWith(QStringLiteral("Copied "))) return true;
    return false;
}

// The copy the options ask for, on the folder they name or the installation's data set folder.
// A copy stopped half-way leaves its target as it was, exits 128 + the signal and says so: a
// script that ran it does not go on as if the data set were there. A signal that comes once the
// copy is done ends the program by the signal, however late it comes.
int RunServerCopy(HostWindow& window, const QCommandLineParser& options, const qor::BatchUiServices::LogWriter& batchLog) {
    const bool ontoServer = options.isSet(QStringLiteral("copy-to-server"));
    const QString server = options.value(ontoServer ? QStringLiteral("copy-to-server") : QStringLiteral("copy-from-server"));
    const QString folder = options.isSet(QStringLiteral("folder"))
                               ? QFileInfo(options.value(QStringLiteral("folder"))).absoluteFilePath()
                               : DataSetFolder();
    auto batchUi = qor::SetUi(std::make_unique<StoppableCopyUi>(batchLog));
    bool copied = false;
    QString stopped = QStringLiteral("Interrupted: the copy was undone, nothing was changed");
    try {
        copied = window.CopyDataSetWithServer(ontoServer, server, folder);
    } catch (const CopyStopped&) {
        // Raised outside the copy's transaction: before it (nothing done) or once it had ended.
        copied = CopyTransactionBegan(window.LogControl());
        stopped = QStringLiteral("Interrupted before the copy began: nothing was changed");
    }
    qor::SetUi(std::move(batchUi));
    window.FlushEcho();
    if (StopRequest::LastLook()) {
        window.Log(copied ? QStringLiteral("Interrupted once the copy was done: the copy was kept") : stopped);
        window.Log(QStringLiteral("batch run interrupted"));
        window.FlushEcho();
        return StopRequest::ExitCode();
    }
    return copied ? 0 : 1;
}

int RunHost(int argc, char** argv) {
    QCoreApplication::setApplicationName(QString::fromLatin1(kHostName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kHostVersion));

    // The options come first: help and version need no display. Qt's own arguments (-platform,
    // -style) are unknown here; the application object takes them out before the options are
    // checked for good below.
    QCommandLineParser options;
    Describe(options);
    const bool parsed = options.parse(Arguments(argc, argv));
    if (AsksForHelpOrVersion(options)) {
        QCoreApplication app(argc, argv);
        options.process(app);  // prints and exits
    }
    if (parsed && !UsageProblem(options).isEmpty()) return UsageError(UsageProblem(options));
    const bool batch = options.isSet(QStringLiteral("batch")) || AsksForServerCopy(options);
    if (!HasDisplay(argc, argv)) {
        if (!parsed) return UsageError(options.errorText());
        if (!batch) {
            std::fputs("qorhost: no display; use --batch to run without one\n", stderr);
            return kUsageError;
        }
    }
    // A batch run shows nothing, so it needs no display, not even one that is set but cannot be
    // reached. The platform must be chosen before the application object exists.
    if (batch && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !HasArgument(argc, argv, "-platform"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (batch) qtMessages = qInstallMessageHandler(BatchMessages);
    GiveQtAPrivateRuntimeFolder();
    HostApplication app(argc, argv);
    if (!options.parse(app.arguments())) return UsageError(options.errorText());
    if (!UsageProblem(options).isEmpty()) return UsageError(UsageProblem(options));
    if (batch) StopRequest::Install();

    // The installation the program came with, before the data folder becomes the installation.
    const QString shippedEmptyData = InEmptyDataDir();

    DemoFolder data(options.value(QStringLiteral("data")));
    if (!data.Prepare()) {
        std::fprintf(stderr, "qorhost: %s\n", qPrintable(data.Error()));
        return 1;
    }

    HostWindow window(data.Path());
    window.SetEcho(PrintLine);
    // Dialogs of a batch run are printed in their place among the log lines; the services
    // that print through the window go before the window does.
    struct DefaultUiAtExit {
        ~DefaultUiAtExit() { qor::SetUi(nullptr); }
    } defaultUiAtExit;
    const qor::BatchUiServices::LogWriter batchLog = [&window](const QString& line) {
        window.FlushEcho();
        PrintLine(line);
    };
    if (batch) qor::SetUi(std::make_unique<qor::BatchUiServices>(batchLog));
    const auto log = [&window](const QString& line) { window.Log(line); };
    window.Log(QStringLiteral("%1 %2").arg(QLatin1String(kHostName), QLatin1String(kHostVersion)));
    window.Log(QStringLiteral("data folder: %1").arg(data.Path()));

    DemoInstallation installation(data.Path(), shippedEmptyData);
    if (!installation.Prepare(log)) {
        std::fprintf(stderr, "qorhost: %s\n", qPrintable(installation.Error()));
        return 1;
    }
    window.Log(QStringLiteral("program folder: %1").arg(qor::ProgramFolder()));
    // A batch run has nobody to ask whether an empty data set should take the place of one that
    // went missing: it stops and says where the data was and where its backup is.
    const QString missingData = MissingDataSet();
    if (batch && !missingData.isEmpty()) {
        std::fprintf(stderr, "qorhost: %s\n", qPrintable(missingData));
        return 1;
    }
    KeepQtSettingsWithTheProgram();
    DemoUser user(data.Path());
    if (!user.Prepare(log)) {
        std::fprintf(stderr, "qorhost: %s\n", qPrintable(user.Error()));
        return 1;
    }
    if (!batch) {
        window.show();
        // The logon form, centred on the screen, may cover the log line that tells it.
        if (user.WasMade())
            qor::ui().MessageBox(QStringLiteral("Demo user: Demo\nPassword: %1\n\nShown this once; kept in %2, "
                                                "readable by %3.")
                                     .arg(user.Password(), user.PasswordFile(), user.PasswordReaders()),
                                 QStringLiteral("Demo user"), MB_OK | MB_ICONINFORMATION);
    }
    const bool loggedOn = batch ? LogOnUnattended(&window, user.UserFile(), user.Password())
                                : LogOnInteractively(&window, user.UserFile());
    if (!loggedOn) {
        window.Log(QStringLiteral("Not logged on"));
        return batch ? 1 : 0;
    }
    window.Log(QStringLiteral("Logged on as %1").arg(user.Name()));
    // From now on the gated actions ask for the user's permissions.
    QorPermissionComponent::PermissionChecksEnabled = true;
    if (AsksForServerCopy(options)) return RunServerCopy(window, options, batchLog);
    if (batch) return RunBatch(window, data.Path(), options.isSet(QStringLiteral("case")), options.value(QStringLiteral("card")));
    if (!missingData.isEmpty()) ShowText(window.LogControl(), QColor(Qt::red), missingData, 0);
    // The menus go on with the case they worked on before the last exit, once its tables opened;
    // those that work on a case are offered from then on.
    const bool started = RunStartupChecks(window.LogControl()) && FillSeedTablesBeforeListing(window.LogControl(), &window);
    if (started) SettleStoppedPostingRuns(window.LogControl());
    if (started && ListTables(window.LogControl(), &window))
        window.ResumeCase();
    else
        window.Log(QStringLiteral("The menus that work on a case are not offered: the start-up did not pass"));
    return app.exec();
}

}  // namespace

// A fault the program did not foresee ends the run with its message and exit code 1, never with
// an abort.
int main(int argc, char** argv) {
    try {
        return RunHost(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qorhost: %s\n", error.what());
    } catch (...) {
        std::fputs("qorhost: an error of an unknown kind stopped the program\n", stderr);
    }
    return 1;
}
