#pragma once
// What the player watches while a run goes, for its summary and exit status: errors and warnings
// of the log (of every thread; script errors are those that carry a Lua traceback), the calls
// that reach the native side and the analytics events among them ("zav_error" counted apart),
// and the scenes the run went through. It hooks the log and the Java bridge while it lives.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace app {

class RunMonitor {
public:
    RunMonitor();
    ~RunMonitor();
    RunMonitor(const RunMonitor&) = delete;
    RunMonitor& operator=(const RunMonitor&) = delete;

    // Notes the active scene; call after every frame.
    void AfterFrame();

    int errors() const { return errors_; }
    int scriptErrors() const { return scriptErrors_; }
    int warnings() const { return warnings_; }
    long nativeCalls() const;
    long events() const;
    long errorEvents() const;
    // The scenes in the order they became active (a scene entered again appears again).
    const std::vector<std::string>& scenes() const { return scenes_; }
    bool Visited(const std::string& scene) const;
    // The first error's text, for the summary.
    std::string firstError() const;

    // Called on the logging thread for every error, exception and warning (the terminal show).
    std::function<void(engine::LogType, const std::string&)> onProblem;

private:
    struct Bridge;
    std::shared_ptr<Bridge> bridge_;
    int hook_ = 0;
    std::atomic<int> errors_{0}, scriptErrors_{0}, warnings_{0};
    mutable std::mutex mutex_;
    std::string firstError_;
    std::vector<std::string> scenes_;
};

}  // namespace app
