// Entry point of every test program: a home of its own, which also receives what the program
// writes beside itself, a QApplication for widget tests,
// scripted UI services so that no test waits on a dialog, then GoogleTest.
#include "PrivateHome.h"
#include "ScriptedUi.h"
#include "TestServer.h"
#include "platform/rtl/ProgramFolder.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const qor::test::PrivateHome home;  // before Qt reads the environment
    QApplication app(argc, argv);
    // The files a program writes beside itself (debug notes, form states) go into the test's own
    // home, also from a test without a folder of its own and from what ends after the last test.
    qor::SetProgramWriteFolder(home.Path());
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<qor::UiServices> previous = qor::test::InstallScriptedUi();
    qor::test::DropServerDatabasesAsTestsEnd();
    const int result = RUN_ALL_TESTS();
    // The scripted services go before the application and the run-time clock do.
    qor::SetUi(std::move(previous));
    return result;
}
