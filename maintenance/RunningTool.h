#pragma once
// Marks a maintenance tool as running for its lifetime. The long tools process pending events
// between their steps, so the host could start the same tool again from a button: the second
// start is refused with a message instead of working on data that is half way through.
#include <QString>

namespace qor {

class RunningTool {
public:
    // The flag is the tool's own, false while it does not run.
    RunningTool(const QString& tool, bool& running);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    bool Refused() const { return refused_; }

private:
    bool& running_;
    bool refused_ = false;
};

}  // namespace qor
