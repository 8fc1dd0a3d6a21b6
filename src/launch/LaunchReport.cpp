#include "launch/LaunchReport.h"
#include "util/ProcessWide.h"

LaunchReport& LaunchReport::Current() {
    static LaunchReport report;
    return report;
}

void LaunchReport::Reset() { Current() = LaunchReport{}; }

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("LaunchReport", &LaunchReport::Reset);
}  // namespace
