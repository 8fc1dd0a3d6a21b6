#pragma once
// What `vantage pack` and `vantage keygen` do (their command lines are in src/app): build a
// server folder for the hot update from a folder of assets, and make the Ed25519 key pair that
// signs its asset list. Both leave nothing behind when they fail.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Zip.h"

namespace vantage::tooling {

struct PackOptions {
    std::filesystem::path input;     // assets; the folder "Lua" inside becomes assets/Lua.zip
    std::filesystem::path output;    // the server folder; the set goes to <output>/<set>/
    std::filesystem::path previous;  // an earlier server folder (may equal output); empty = none
    std::filesystem::path privateKey;
    std::string password;            // archive password; empty = the build's
    std::string set = "0.0.3";
    // The build's packaged lists (manifest.json and asset-version.json, as shipped under
    // Assets/FPS/Res/HotFix/). Stamps and versions form one sequence with the build's: the
    // set continues from the larger of the previous set's stamp and the packaged one. Empty =
    // no packaged lists.
    std::filesystem::path packaged;
    // Also rewrite the packaged lists to describe this set (stamp and item versions), for a
    // build that ships what was just packed.
    bool updatePackaged = false;
    std::optional<int64_t> stamp;    // asset_last_update; default: the sequence's last + 1 when anything changed
    engine::ZipEncryption encryption = engine::ZipEncryption::Aes256;
};

struct PackResult {
    int64_t stamp = 0;
    int assets = 0;
    int changed = 0;
};

// Throws std::invalid_argument for a bad option value (a set name that is not one safe folder
// name) and std::runtime_error with a clear message for bad input.
PackResult PackAssets(const PackOptions& options);

// A set name is one folder name: letters, digits, '.', '-' and '_', not starting with '.'.
bool IsSafeSetName(const std::string& name);

// Writes <prefix>.key (the private key, mode 0600, never printed) and <prefix>.pub, both or
// neither (also with a bare prefix such as "k"). Refuses to replace existing files unless
// `force`.
void GenerateKeyPair(const std::filesystem::path& prefix, bool force);

}  // namespace vantage::tooling
