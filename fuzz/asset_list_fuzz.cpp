// The hot update's documents from the server and the patch folder: the asset list (object
// form), the patch list (array form) and the version file, read as AssetService reads them.
// Oracles: whatever reads without error writes back and reads again to the same records, and
// every path that is called usable stays inside a folder.
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "assets/AssetManifest.h"
#include "assets/JsonUtil.h"

using namespace Framework;
using FPS::Scripts::Utils::JsonUtil;

namespace {
bool StaysInside(const std::string& path) {
    auto base = std::filesystem::path("/base");
    auto joined = (base / path).lexically_normal().string();
    return joined.starts_with("/base/") && joined.size() > 6;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string text(fuzz::Text(data, size));

    if (auto model = JsonUtil::ToObject<AssetConfigModel>(text)) {
        for (const auto& item : model->items) {
            if (IsUsableAssetPath(item.path))
                FUZZ_CHECK(StaysInside(item.path), "a usable asset path leads outside: " + item.path);
        }
        CanonicalItemsText(model->items);
        std::string again = JsonUtil::ToString(*model);
        auto reread = JsonUtil::ToObject<AssetConfigModel>(again);
        FUZZ_CHECK(reread && reread->items == model->items, "the asset list does not read back as written");
    }
    if (auto items = JsonUtil::ToObject<std::vector<AssetItemConfig>>(text)) {
        // The patch form keeps only path and version.
        std::string again = JsonUtil::ToString(*items);
        auto reread = JsonUtil::ToObject<std::vector<AssetItemConfig>>(again);
        FUZZ_CHECK(reread && reread->size() == items->size(), "the patch list does not read back as written");
        for (size_t i = 0; i < items->size(); ++i)
            FUZZ_CHECK((*reread)[i].path == (*items)[i].path && (*reread)[i].version == (*items)[i].version,
                       "a patch list item does not read back as written");
    }
    JsonUtil::ToObject<AssetLastUpdateModel>(text);
    return 0;
}
