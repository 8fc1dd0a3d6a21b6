// The content folder's JSON assets read from outside input: the addressable catalog, data assets
// (and the SDK configuration records made from them), materials, sprites and sprite atlases.
// Oracle: every reader answers with its asset or a ContentError.
#include <string>

#include "FuzzSupport.h"
#include "engine/core/ContentError.h"
#include "engine/resources/AddressablesCatalog.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/ContentFiles.h"
#include "engine/resources/DataAsset.h"
#include "sdk/Integration/NativeAdConfig.h"
#include "sdk/Integration/NativeInitConfig.h"
#include "sdk/Utils/JsonRecord.h"

namespace fs = std::filesystem;
namespace cfg = ZavSDK::Scripts::Integration::SDKConfig;

namespace {

// Only JSON errors, such as a member of the wrong type, are an accepted answer here. A
// ContentError passes on to the caller's handler, and any other exception leaves the target and
// ends the run as a finding.
template <class T>
void ReadRecordAs(const engine::DataAsset& asset) {
    try {
        T record;
        ZavSDK::Scripts::Utils::ReadRecord(asset.data(), record);
    } catch (const nlohmann::json::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedEngine();
    // Built once per process and reused; each input only overwrites the four fuzz files in it. The
    // copied white.png gives a texture path that exists below this root.
    static const fs::path root = [] {
        fs::path dir = fuzz::FreshDir("content-json");
        fs::create_directories(dir / "Textures");
        fs::copy_file(fs::path(VANTAGE_CONTENT_DIR) / "resources/Textures/white.png", dir / "Textures/white.png");
        return dir;
    }();
    std::string text(fuzz::Text(data, size));
    // Has its own try block, so that a text refused as a catalog still reaches the asset readers
    // below.
    try {
        engine::AddressablesCatalog::Parse(engine::ParseContentJson(text, "catalog.json"), "catalog.json");
    } catch (const engine::ContentError&) {
    }

    auto& db = engine::AssetDatabase::Instance();
    db.SetContentRoot(root);
    for (const char* file : {"fuzz.asset", "fuzz.mat", "fuzz.sprite", "fuzz.spriteatlas"}) {
        fuzz::WriteFile(root / file, text);
        try {
            auto rec = db.Load(file, "Object");
            if (auto* asset = dynamic_cast<engine::DataAsset*>(rec->object())) {
                ReadRecordAs<cfg::NativeInitConfig>(*asset);
                ReadRecordAs<cfg::NativeAdConfig>(*asset);
            }
        } catch (const engine::ContentError&) {
        }
        // Runs after a refused file too, because the next input reuses these names and must not
        // meet an asset loaded from this one.
        db.Clear();
    }
    db.SetContentRoot(std::nullopt);
    return 0;
}
