/*
 * Holds the process's single report; Reset overwrites it in place, so references stay valid.
 */
#include "launch/LaunchReport.h"

LaunchReport& LaunchReport::Current() {
    static LaunchReport report;
    return report;
}

void LaunchReport::Reset() { Current() = LaunchReport{}; }
