#pragma once
// Marks a maintenance tool as running for its lifetime. The tools let the window process events
// while they work, so the host could start the same tool again from its button: that second
// start is refused with a message instead of working on tables the first run is half way through.
#include <QString>

namespace qor {

class MaintenanceToolRun {
public:
    explicit MaintenanceToolRun(const QString& tool);
    ~MaintenanceToolRun();
    MaintenanceToolRun(const MaintenanceToolRun&) = delete;
    MaintenanceToolRun& operator=(const MaintenanceToolRun&) = delete;

    bool Refused() const { return refused_; }
    // Whether the named tool is running now.
    static bool IsRunning(const QString& tool);

private:
    QString tool_;
    bool refused_ = false;
};

}  // namespace qor
