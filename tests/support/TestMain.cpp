// Entry point of every test program: a home of its own, a QApplication for widget tests,
// scripted UI services so that no test waits on a dialog, then GoogleTest.
#include "PrivateHome.h"
#include "ScriptedUi.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const qor::test::PrivateHome home;  // before Qt reads the environment
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<qor::UiServices> previous = qor::test::InstallScriptedUi();
    const int result = RUN_ALL_TESTS();
    // The scripted services go before the application and the run-time clock do.
    qor::SetUi(std::move(previous));
    return result;
}
