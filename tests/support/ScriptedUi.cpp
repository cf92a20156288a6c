/*
 * Ties the scripted dialogs to GoogleTest: InstallScriptedUi hands the services to SetUi and keeps
 * a plain pointer in installed, through which Script() and the listener reach the same object.
 * After a test the listener turns unused expectations and a nonzero busy depth into failures of
 * that test.
 */
#include "ScriptedUi.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace qor::test {
namespace {

ScriptedUiServices* installed = nullptr;

// Checks after each test that it consumed its script and left no hourglass, then resets.
class ScriptCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // Runs before the fixture's SetUp, so a script made there survives; one made earlier, as
        // in SetUpTestSuite, is dropped.
        if (installed) installed->Reset();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!installed) return;
        for (const QString& pending : installed->PendingExpectations())
            ADD_FAILURE() << "scripted dialog never shown: " << pending.toStdString();
        if (installed->BusyDepth() != 0)
            ADD_FAILURE() << "hourglass still on after the test (depth " << installed->BusyDepth()
                          << ")";
        installed->Reset();
    }
};

}  // namespace

ScriptedUiServices& Script() {
    if (!installed) {
        ADD_FAILURE() << "scripted UI services are not installed";
        std::abort();
    }
    return *installed;
}

std::unique_ptr<UiServices> InstallScriptedUi() {
    auto services = std::make_unique<ScriptedUiServices>(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // Taken before the move below, which leaves services empty.
    installed = services.get();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScriptCheck);
    return SetUi(std::move(services));
}

}  // namespace qor::test
