// One workstation of the funeral home: enters cases, one after the other, through the record
// tables into the data its program folder's alias QOR names, as the case run of the sample host
// enters them. The multi-workstation tests start several at once against one server.
//   qor_workstation <program folder> <cases> [<export folder>]
// Prints "CASE <number>" for each case kept, "FAILED" and the case's log for one that was not,
// "DIALOG ..." for every dialog the record tables showed; exits 0 when every case was kept.
#include "DemoCase.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

namespace {

void Print(const QString& line) {
    std::fputs(qPrintable(line + "\n"), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        Print("usage: qor_workstation <program folder> <cases> [<export folder>]");
        return 2;
    }
    qunsetenv("adsini_path");
    qor::SetProgramFolder(args[1]);
    const int cases = args[2].toInt();
    const QString exports = args.size() > 3 ? args[3] : QDir(args[1]).filePath("Exports");
    qor::SetUi(std::make_unique<qor::BatchUiServices>([](const QString& line) { Print("DIALOG " + line); }));
    int failed = 0;
    for (int i = 0; i < cases; ++i) {
        QORDBRichEdit log;
        QString number;
        if (RunDemoCase(&log, exports, {}, &number)) {
            Print("CASE " + number);
        } else {
            ++failed;
            Print("FAILED\n" + log.toPlainText());
        }
    }
    return failed == 0 ? 0 : 1;
}
