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
};

struct UpdateStatus {
    UpdateOutcome outcome = UpdateOutcome::NotStarted;
    UpdateGiveUpReason reason = UpdateGiveUpReason::None;
    std::string detail;
    bool finished() const { return outcome == UpdateOutcome::Completed || outcome == UpdateOutcome::GaveUp; }
};

const char* ToString(UpdateOutcome o);
const char* ToString(UpdateGiveUpReason r);

}  // namespace Framework
