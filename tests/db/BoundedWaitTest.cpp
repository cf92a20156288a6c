// A test's wait for a state that never comes ends at its bound and fails the test saying what did
// not come, rather than hang until the run's time limit.
#include "tests/support/BoundedWait.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

TEST(BoundedWait, AStateThatNeverComesFailsTheTestAtTheBound)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;  // only for a wait that would not end by itself
    std::promise<bool> waited;
    std::future<bool> outcome = waited.get_future();
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            std::thread waiting([&] {
                std::unique_lock lock(mutex);
                waited.set_value(qor::test::AwaitState(changed, lock, [&] { return released; },
                                                       "a state that never comes", std::chrono::milliseconds(50)));
            });
            // Far beyond the bound, so that only a wait without one meets it.
            if (outcome.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                ADD_FAILURE() << "the wait went on past its bound";
                const std::lock_guard lock(mutex);
                released = true;
                changed.notify_all();
            }
            waiting.join();
        },
        "gave up after 50 ms waiting for a state that never comes");
    EXPECT_FALSE(outcome.get());
}
