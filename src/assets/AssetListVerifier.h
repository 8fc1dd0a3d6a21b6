#pragma once
// Checks an asset list's Ed25519 signature against the build's public key (the build setting
// VANTAGE_ASSET_PUBLIC_KEY_FILE), or against the PEM file a development run names with the
// option "asset-public-key".
#include <string>

#include "assets/AssetManifest.h"

namespace Framework {

struct AssetListVerifier {
    // The PEM text in force; empty when neither the option nor the build gives one.
    static std::string PublicKey(std::string* error = nullptr);
    // True when the list carries a signature that the key in force verifies over its items.
    static bool Verify(const AssetConfigModel& list, std::string* error);
};

}  // namespace Framework
