// The sample host: drives the libraries the way the funeral-home application does.
//   qorhost [--data <folder>] [--batch]
// --batch runs without a display or a user: dialogs are logged and take their default answer.
#include "HostApplication.h"
#include "HostVersion.h"
#include "HostWindow.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <cstring>

namespace {

bool HasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

bool HasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void PrintLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The demo data folder: the one given, else "data" beside the program's own files.
QString DataFolderFrom(const QCommandLineParser& options) {
    const QString given = options.value(QStringLiteral("data"));
    const QString folder = given.isEmpty() ? qor::InProgramWriteFolder(QStringLiteral("data")) : given;
    return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before the application object exists.
    const bool batch = HasFlag(argc, argv, "--batch");
    if (!HasDisplay()) {
        if (!batch) {
            std::fputs("qorhost: no display; use --batch to run without one\n", stderr);
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    HostApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Sample host of the Qor libraries"));
    options.addHelpOption();
    options.addVersionOption();
    options.addOption({QStringLiteral("data"), QStringLiteral("The demo data folder (created when missing)."),
                       QStringLiteral("folder")});
    options.addOption({QStringLiteral("batch"),
                       QStringLiteral("Run without a display: log every dialog, take its default answer, exit.")});
    options.process(app);

    if (batch) qor::SetUi(std::make_unique<qor::BatchUiServices>(PrintLine));

    const QString dataFolder = DataFolderFrom(options);
    if (!QDir().mkpath(dataFolder)) {
        std::fprintf(stderr, "qorhost: cannot create the data folder %s\n",
                     dataFolder.toUtf8().constData());
        return 1;
    }

    HostWindow window(dataFolder);
    if (batch) window.SetEcho(PrintLine);
    window.Log(QStringLiteral("%1 %2").arg(QLatin1String(kHostName), QLatin1String(kHostVersion)));
    window.Log(QStringLiteral("program folder: %1").arg(qor::ProgramFolder()));
    window.Log(QStringLiteral("data folder: %1").arg(dataFolder));
    if (batch) {
        window.Log(QStringLiteral("batch run finished"));
        return 0;
    }
    window.show();
    return app.exec();
}
