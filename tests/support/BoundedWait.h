#pragma once
// A test waits for the state it needs, never for a pause, and never without end: should the state
// not come (a fault of the code under test, or of the test's own stand-in, a listener that never
// listened, a thread that died), the wait gives up after a bound far beyond what a loaded machine
// takes and fails the test saying what did not come, rather than hang until the run's time limit.
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>

namespace qor::test {

inline constexpr std::chrono::seconds kStateBound{300};

// A bound as a test's failure names it.
inline std::string BoundText(std::chrono::milliseconds bound)
{
    return bound.count() % 1000 == 0 ? std::to_string(bound.count() / 1000) + " s" : std::to_string(bound.count()) + " ms";
}

// Waits, with the lock held, until reached() holds; false, with the test failed, after the bound.
template <class Reached>
bool AwaitState(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Reached reached,
                const std::string& what, std::chrono::milliseconds bound = kStateBound)
{
    if (changed.wait_for(lock, bound, reached)) return true;
    ADD_FAILURE() << "gave up after " << BoundText(bound) << " waiting for " << what;
    return false;
}

}  // namespace qor::test
