/*
 * Turns the result of an update run into text: enumerator names through ToString, and one line
 * through Summary, which uses the reason's name when the run gave up.
 */
#include "assets/UpdateStatus.h"

namespace Framework {

const char* ToString(UpdateOutcome o) {
    switch (o) {
        case UpdateOutcome::NotStarted: return "NotStarted";
        case UpdateOutcome::Running: return "Running";
        case UpdateOutcome::Completed: return "Completed";
        case UpdateOutcome::GaveUp: return "GaveUp";
    }
    // Reached just for a value outside the enumerators, such as a cast integer. With no default
    // case, a compiler can warn when a new enumerator lacks its name.
    return "?";
}

const char* ToString(UpdateGiveUpReason r) {
    switch (r) {
        case UpdateGiveUpReason::None: return "None";
        case UpdateGiveUpReason::VersionFileInvalid: return "VersionFileInvalid";
        case UpdateGiveUpReason::AssetListUnavailable: return "AssetListUnavailable";
        case UpdateGiveUpReason::AssetListInvalid: return "AssetListInvalid";
        case UpdateGiveUpReason::SignatureInvalid: return "SignatureInvalid";
        case UpdateGiveUpReason::RetriesExhausted: return "RetriesExhausted";
        case UpdateGiveUpReason::IntegrityCheckFailed: return "IntegrityCheckFailed";
        case UpdateGiveUpReason::UnpackFailed: return "UnpackFailed";
        case UpdateGiveUpReason::SaveFailed: return "SaveFailed";
        case UpdateGiveUpReason::Cancelled: return "Cancelled";
    }
    return "?";
}

std::string UpdateStatus::Summary() const {
    std::string line;
    switch (outcome) {
        case UpdateOutcome::NotStarted: line = "not started"; break;
        case UpdateOutcome::Running: line = "still running"; break;
        case UpdateOutcome::Completed: line = "completed: " + detail; break;
        case UpdateOutcome::GaveUp: line = std::string("gave up (") + ToString(reason) + "): " + detail; break;
    }
    // Appended whatever the outcome is, since a failed check does not end the run: detail "0
    // assets saved" with error "timeout" gives "completed: 0 assets saved; update check failed:
    // timeout, running the installed set".
    if (!versionCheckError.empty()) line += "; update check failed: " + versionCheckError + ", running the installed set";
    return line;
}

}  // namespace Framework
