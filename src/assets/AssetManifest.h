#pragma once
// The records of the version file and the asset lists, and the rules for asset paths.
//   version file  "manifest.json"       {"asset_last_update": 7}
//   asset list    "asset-version.json"  {"vers":1,"lastupdate":7,"items":[{"path":..,"version":..,
//                                         "digest":"<sha-256 hex>"}],"signature":"<base64>"}
//   patch list    "asset-version.json"  [{"path":"assets/Lua.zip","version":4}]  (patch folder)
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Framework {

struct AssetItemConfig {
    std::string path;
    int64_t version = 0;
    // Lower-case hex SHA-256 of the asset's bytes as served; empty when the list gives none.
    std::string digest;
    bool operator==(const AssetItemConfig&) const = default;
};

struct AssetConfigModel {
    int64_t vers = 0;
    int64_t lastupdate = 0;
    std::vector<AssetItemConfig> items;
    // Base64 Ed25519 signature over CanonicalItemsText(items); empty when unsigned.
    std::string signature;
};

struct AssetLastUpdateModel {
    int64_t asset_last_update = 0;
};

enum class AssetLoadType { Local = 0, Patch = 1, Remote = 2, LatestLocal = 3 };

// Item objects: "path" (string) and "version" (integer) and, when present, "digest" (string).
// A missing key reads as its default; a key of the wrong type fails the whole document.
void from_json(const nlohmann::json& j, AssetItemConfig& item);
// The patch form: keys "path", "version" in that order, nothing else.
void to_json(nlohmann::json& j, const AssetItemConfig& item);
void from_json(const nlohmann::json& j, AssetConfigModel& model);
void to_json(nlohmann::json& j, const AssetConfigModel& model);
void from_json(const nlohmann::json& j, AssetLastUpdateModel& model);
void to_json(nlohmann::json& j, const AssetLastUpdateModel& model);

// An asset path that may be used in any layer: non-empty, relative, no "." or ".." segment,
// no empty segment, no backslash or control character, not an archive without a name (".zip",
// which would unpack into its folder itself), and not one of the patch folder's own bookkeeping
// names (its list file, the staging folder, the journal and the digests file).
bool IsUsableAssetPath(const std::string& path);

// The text an asset list's signature covers: a header line, then per item in list order the
// compact JSON array [path, version, digest] and a newline. JSON escaping keeps every item on
// its own line, so no two different lists have the same text.
std::string CanonicalItemsText(const std::vector<AssetItemConfig>& items);
inline constexpr const char* kCanonicalHeader = "vantage-asset-list-v1";

}  // namespace Framework
