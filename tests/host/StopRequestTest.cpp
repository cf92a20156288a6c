#include "StopRequest.h"
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The request as the program's exit code says it: 0 when none came.
[[noreturn]] void ExitWithTheRequest(bool requested) { std::_Exit(requested ? StopRequest::ExitCode() : 0); }

}  // namespace

// A signal before the run's last look is seen there, by the first signal that came; one after
// it ends the program by the signal itself, so that none is lost between the look and the exit.
TEST(StopRequest, ASignalIsSeenAtTheLastLookOrEndsTheProgram) {
    EXPECT_EXIT(
        {
            StopRequest::Install();
            std::raise(SIGINT);
            std::raise(SIGTERM);
            ExitWithTheRequest(StopRequest::LastLook());
        },
        testing::ExitedWithCode(128 + SIGINT), "");
    // A hang-up is a stop as the others are, not the end of the program in the middle of a write.
    EXPECT_EXIT(
        {
            StopRequest::Install();
            std::raise(SIGHUP);
            ExitWithTheRequest(StopRequest::LastLook());
        },
        testing::ExitedWithCode(128 + SIGHUP), "");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                StopRequest::Install();
                if (StopRequest::LastLook()) ExitWithTheRequest(true);
                std::raise(signal);
                ExitWithTheRequest(StopRequest::Requested());
            },
            testing::KilledBySignal(signal), "");
    }
}
