#pragma once
// How the last update check ended, so the launch can go on with what it has instead of
// waiting for a progress of 1 that a run which gave up never reports.
#include <string>

namespace Framework {

enum class UpdateOutcome { NotStarted, Running, Completed, GaveUp };

enum class UpdateGiveUpReason {
    None,
    VersionFileInvalid,    // the server's version file is not valid JSON
    AssetListUnavailable,  // a newer version was announced but the asset list could not be fetched
    AssetListInvalid,      // the asset list is not valid JSON
    SignatureInvalid,      // the asset list's signature does not verify (or no key is configured)
    RetriesExhausted,      // an asset failed all of its attempts
    IntegrityCheckFailed,  // a downloaded asset's digest is missing (archives) or does not match
    UnpackFailed,          // an archive could not be unpacked (damaged, wrong password)
    SaveFailed,            // the batch could not be written (a full disk, a read-only folder)
    Cancelled,             // the run's requests ended before they did (the request host destroyed, a quit)
};

struct UpdateStatus {
    UpdateOutcome outcome = UpdateOutcome::NotStarted;
    UpdateGiveUpReason reason = UpdateGiveUpReason::None;
    std::string detail;
    // Why the server's version file could not be had (unreachable, an HTTP error); empty when
    // the check reached the server. The run then goes on with the installed set and what the
    // cached asset list still has pending.
    std::string versionCheckError;
    bool finished() const { return outcome == UpdateOutcome::Completed || outcome == UpdateOutcome::GaveUp; }
    // One line saying what happened: "completed: 3 assets saved", "gave up (RetriesExhausted):
    // ...", each followed by "; update check failed: REASON, running the installed set" when
    // the server could not be asked.
    std::string Summary() const;
};

const char* ToString(UpdateOutcome o);
const char* ToString(UpdateGiveUpReason r);

}  // namespace Framework
