// The sample host: drives the libraries the way the funeral-home application does.
//   qorhost [--data <folder>] [--batch]
// --batch runs without a display or a user: dialogs are logged and take their default answer.
#include "DemoFolder.h"
#include "HostApplication.h"
#include "HostVersion.h"
#include "HostWindow.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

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

bool AsksForHelpOrVersion(const QCommandLineParser& options) {
    return options.isSet(QStringLiteral("help")) || options.isSet(QStringLiteral("help-all"))
           || options.isSet(QStringLiteral("version"));
}

void PrintLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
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
    const bool batch = options.isSet(QStringLiteral("batch"));
    if (!HasDisplay(argc, argv)) {
        if (!parsed) {
            std::fprintf(stderr, "qorhost: %s\n", qPrintable(options.errorText()));
            return 2;
        }
        if (!batch) {
            std::fputs("qorhost: no display; use --batch to run without one\n", stderr);
            return 2;
        }
        // The platform must be chosen before the application object exists.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    HostApplication app(argc, argv);
    options.process(app);

    if (batch) qor::SetUi(std::make_unique<qor::BatchUiServices>(PrintLine));

    DemoFolder data(options.value(QStringLiteral("data")));
    if (!data.Prepare()) {
        std::fprintf(stderr, "qorhost: %s\n", qPrintable(data.Error()));
        return 1;
    }

    HostWindow window(data.Path());
    window.SetEcho(PrintLine);
    window.Log(QStringLiteral("%1 %2").arg(QLatin1String(kHostName), QLatin1String(kHostVersion)));
    window.Log(QStringLiteral("program folder: %1").arg(qor::ProgramFolder()));
    window.Log(QStringLiteral("data folder: %1").arg(data.Path()));
    if (batch) {
        window.Log(QStringLiteral("batch run finished"));
        return 0;
    }
    window.show();
    return app.exec();
}
