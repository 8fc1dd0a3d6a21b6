#include "assets/AssetListVerifier.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FileContents.h"
#include "engine/io/Digest.h"
#include "engine/io/Signature.h"
#include "net/HotUpdateSettings.h"

namespace Framework {

std::string AssetListVerifier::PublicKey(std::string* error) {
    std::string file;
    if (engine::Engine::HasCurrent()) file = engine::Engine::Current().settings().Option("asset-public-key");
    if (!file.empty()) {
        engine::FileContents key = engine::ReadFileContents(file);
        if (!key.ok()) {
            if (error) *error = "cannot read the public key file " + file;
            return "";
        }
        return std::move(key.bytes);
    }
    std::string built = vantage::build::kAssetPublicKey;
    if (built.empty() && error) *error = "no asset public key is configured";
    return built;
}

bool AssetListVerifier::Verify(const AssetConfigModel& list, std::string* error) {
    std::string keyError;
    std::string key = PublicKey(&keyError);
    if (key.empty()) {
        if (error) *error = keyError;
        return false;
    }
    if (!engine::Ed25519::IsPublicKey(key)) {
        if (error) *error = "the asset public key is not an Ed25519 public key";
        return false;
    }
    if (list.signature.empty()) {
        if (error) *error = "the asset list carries no signature";
        return false;
    }
    auto sig = engine::Base64Decode(list.signature);
    // The short circuit keeps an undecodable signature from being dereferenced; both failures
    // share one message.
    if (!sig || !engine::Ed25519::Verify(key, CanonicalItemsText(list.items), *sig)) {
        if (error) *error = "the asset list's signature does not verify";
        return false;
    }
    return true;
}

}  // namespace Framework
