// Makes the demo form document of the sample host into an install folder's "Docs":
//   qorhost-makeform <install folder>
// The host ships what it writes (samples/qorhost/install/Docs); run it again after changing the
// layout in DemoFormMaker.cpp. It needs no data: the case form's fields exist without their
// tables being open.
#include "../CaseForm.h"
#include "DemoFormMaker.h"
#include "data/QorAlias.h"
#include "platform/rtl/ProgramFolder.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: qorhost-makeform <install folder>\n", stderr);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString install = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // A program folder of its own, whose local data alias is the install folder: the designer
    // saves into that folder's Docs.
    QTemporaryDir program;
    if (!program.isValid() || !QDir(install).exists()) {
        std::fprintf(stderr, "qorhost-makeform: no folder %s\n", qPrintable(install));
        return 1;
    }
    qor::SetProgramFolder(program.path());
    const auto alias = MakeAliasIni();
    alias->AliasName = QStringLiteral("QorLocal");
    alias->SetConnection(stADS_LOCAL, install, QString());
    if (!alias->SaveAlias(nullptr)) {
        std::fputs("qorhost-makeform: cannot write the alias file\n", stderr);
        return 1;
    }
    CaseForm caseForm(&app);
    QString error;
    if (!MakeDemoCaseForm(caseForm, error)) {
        std::fprintf(stderr, "qorhost-makeform: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("qorhost-makeform: %s\n", qPrintable(QDir(install).filePath(QStringLiteral("Docs/Demo Case.form"))));
    return 0;
}
